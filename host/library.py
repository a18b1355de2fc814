"""Loads the library and binds its exports."""
import ctypes
import os

from host.signatures import CONSTANTS, SIGNATURES, NewText

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


class Library(object):
    """The exports and the constants, as attributes."""

    def __init__(self):
        self.path = os.environ.get('MORVANE_LIBRARY') or os.path.join(ROOT, 'build', '_morvane.so')
        # A PyDLL keeps the interpreter lock during a call, and raises the error that an export has set.
        self.dll = ctypes.PyDLL(self.path)
        for name in CONSTANTS:
            setattr(self, name, ctypes.c_int.in_dll(self.dll, name).value)
        for name in SIGNATURES:
            setattr(self, name, self.bind(self.dll, name))

    def bind(self, dll, name):
        """The export `name` of `dll`, with its declared types."""
        function = dll[name]
        function.restype, function.argtypes = SIGNATURES[name]
        if function.restype is NewText:
            function.errcheck = self._take_text
        return function

    def _take_text(self, pointer, *_):
        text = ctypes.string_at(pointer)
        # The empty text is a constant. Any other goes back through the `delete[]` that the library itself
        # would call: the process's, if it has one.
        if text:
            (getattr(ctypes.pythonapi, '_ZdaPv', None) or self.dll._ZdaPv)(pointer)
        return text
