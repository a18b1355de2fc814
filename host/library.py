"""Loads the library and binds its exports."""
import ctypes
import os

from host.signatures import CONSTANTS, SIGNATURES, NewText

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
RTLD_LAZY = 1


class Library(object):
    """The exports and the constants, as attributes that are bound at their first use."""

    def __init__(self):
        self.path = os.environ.get('MORVANE_LIBRARY') or os.path.join(ROOT, 'build', '_morvane.so')
        # A PyDLL keeps the interpreter lock during a call, and raises the error that an export has set.
        self.dll = ctypes.PyDLL(self.path, RTLD_LAZY)

    def __getattr__(self, name):
        if name in CONSTANTS:
            value = ctypes.c_int.in_dll(self.dll, name).value
        elif name in SIGNATURES:
            value = self.bind(self.dll, name)
        else:
            raise AttributeError('the library has no export %s' % name)
        setattr(self, name, value)
        return value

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
