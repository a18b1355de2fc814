"""The argument sweep of test_arguments.py.

calls.py      a valid call of everything, and what is done with whatever a call makes
hostile.py    what is put in place of each argument, and of each item inside one
stage.py      the objects that calls are made with
routines.py   ways to the values that are no argument: what a script returns, what a namespace holds
places.py     where calls are made: on a chart, in a strategy step, in a dry run, on a canvas

tables.py reads the first two, runner.py makes the calls, and jobs.py keeps a crash from ending the sweep.
"""
