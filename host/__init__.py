"""A stand-in for the host application: what it takes to drive `_morvane` from Python 2.7.

    from host import lib
    monday = lib.NewTime(20010108, 0, None)
    five_minutes = lib.NewTimeFrame(lib._TU_MINUTE, 5)
"""
from host.library import Library

lib = Library()
