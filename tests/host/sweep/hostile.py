"""Expressions for what is put in place of `valid`, an argument or an item inside one."""
import gc
import weakref

from host import lib, signatures
from sweep.stage import NULL, raised_by

# The edges of the C types; of days, seconds and series; and time frames of no unit, no count and all counts.
INTEGERS = '''0; -1; 1; 2; MAX_INT; MAX_INT - 1; -MAX_INT - 1; 2 ** 32 - 2; 2 ** 63 - 1; -2 ** 63; 10 ** 400
    9998; 10000; 86400; 10 ** 6; 10 ** 9; 15000001; 24999999; 20101399
    0x70001; 0x30000; 0x6FFFF; 0x3FFFF; 0xFFFF; 0x60001'''
REALS = '0.0; -1.0; 5e-324; 1e-9; 1e15; 1e38; 1.7e308; -1.7e308; INF; -INF; NAN'
# No text has a slash: as a path, it stays in the current folder.
TEXTS = r"""None; ''; '.'; '\0'; '\xff%s%n'; 'x' * 100000; '9' * 31; '9' * 31 + '%'; '0$'; 'a.bar'; 'a.tic'"""
OBJECTS = r'''None; True; -1; 10 ** 400; NAN; 'x'; u'\u20ac'; object(); int; (); []; {}; at(0); cleared
    (None,) * 10; [None] * 7; CYCLIC_LIST; CYCLIC_DICT; DEEP_LIST; DEEP_TUPLE; DEEP_DICT; BRANCHING_DICT'''
# What is nearly right, by the type of the valid value.
VARIANTS = {int: INTEGERS + '; 1L; 1.0', float: REALS + '; 0; 2 ** 63 - 1', str: TEXTS,
            tuple: 'valid[:-1]; valid * 2; list(valid)', list: 'valid[:-1]; valid[::-1] * 2; tuple(valid)'}
# Values that behave as the valid one does, but do mischief whenever the library runs code of theirs.
TURNCOATS = '''proxy(valid, wreck); proxy(valid, call_again); proxy(valid, interrupt)
    subclassed(valid, wreck); subclassed(valid, interrupt)'''

# By C type, what a parameter that is no object gets.
SCALARS = {signatures.INT: INTEGERS, signatures.UINT: INTEGERS, signatures.USHORT: INTEGERS,
           signatures.DOUBLE: REALS, signatures.FLOAT: REALS, signatures.TEXT: TEXTS,
           signatures.BOOL: 'not valid'}


def _nested(depth, innermost, wrap):
    return reduce(lambda inner, _: wrap(inner), xrange(depth), innermost)


def constants():
    cyclic_list, cyclic_dict = [], {}
    cyclic_list.append(cyclic_list)
    cyclic_dict[0] = cyclic_dict
    return dict(CYCLIC_LIST=cyclic_list, CYCLIC_DICT=cyclic_dict,
                DEEP_LIST=_nested(100000, [], lambda inner: [inner]),
                DEEP_DICT=_nested(100000, {}, lambda inner: {0: inner}),
                # Much deeper, and the interpreter's own hash function overflows the stack.
                DEEP_TUPLE=_nested(20000, (), lambda inner: (inner,)),
                BRANCHING_DICT=_nested(60, {}, lambda inner: {0: inner, 1: inner}))


_HOOKS = {'__float__': float, '__int__': int, '__hash__': hash, '__iter__': iter, '__len__': len,
          '__nonzero__': bool, '__repr__': repr, '__getattr__': getattr, '__del__': id,
          '__eq__': lambda valid, other: valid == other, '__lt__': lambda valid, other: valid < other,
          '__gt__': lambda valid, other: valid > other, '__getitem__': lambda valid, key: valid[key],
          '__sub__': lambda valid, other: valid - other, '__rsub__': lambda valid, other: other - valid,
          '__call__': lambda valid, *args: valid(*args) if callable(valid) else valid}


def _turncoat_type(base):
    def hook(behave):
        def method(self, *args):
            self.mischief()
            return behave(self.valid, *args)
        return method

    return type('Turncoat', (base,), {name: hook(behave) for name, behave in _HOOKS.items()})


_TURNCOAT_TYPES = {base: _turncoat_type(base)
                   for base in (object, int, float, str, tuple, list, dict, ValueError)}


def _turncoat(instance, valid, mischief):
    vars(instance).update(valid=valid, mischief=mischief)
    return instance


def proxy(valid, mischief):
    return _turncoat(_TURNCOAT_TYPES[object](), valid, mischief)


def subclassed(valid, mischief):
    if type(valid) not in _TURNCOAT_TYPES:
        return valid
    return _turncoat(_TURNCOAT_TYPES[type(valid)](valid), valid, mischief)


def wreck(stage, arguments):
    """Takes away all that a call in progress may be relying on."""
    for take_away in lib.PyPopGetter, lib.ClearIndicResults, lib.ClearCalledScripts:
        raised_by(take_away)
    lib.SetGetRawIndic(NULL)
    lib.SetGetNewSaveObject(NULL)
    left = [arguments, vars(stage).values()]
    while left:
        item = left.pop()
        kind = type(item).__name__
        if kind in ('list', 'tuple'):
            left.extend(item)
            raised_by(lambda: item.__delslice__(0, len(item)))
        elif kind == 'dict':
            left.extend(value for value in item.values() if value is not __builtins__)
            item.clear()
        elif kind == 'CSimulation':
            item.Clear()
        elif kind == 'IBarGetter':
            raised_by(item.__exit__)
            lib.ClearBarGetter(item)
        elif kind == 'CTime':
            item.SetRange(lib.NewTime(0, 0, None).Range)


class Collections(object):
    """In its block every new container starts a garbage collection. Number `due` does `mischief`.

    If `due` is None, the block is like any other.
    """

    def __init__(self, due, mischief):
        self.due, self.mischief = due, mischief

    def __enter__(self):
        self.thresholds = gc.get_threshold()
        if self.due is None:
            return
        gc.collect(0)
        # The interpreter does not count the containers that it takes from its stock of freed ones.
        self.stock = [(0,) * size for size in (1, 2, 3, 4, 6) * 2000], [([], {}) for _ in xrange(100)]
        self.leave_garbage()
        gc.set_threshold(1, 10 ** 9)

    def __exit__(self, *_):
        gc.set_threshold(*self.thresholds)
        self.watch = self.stock = None

    def leave_garbage(self):
        garbage = Collections(None, None)
        garbage.itself = garbage
        self.watch = weakref.ref(garbage, self.collected)
        # More new containers than a collection frees, so that the very next one is over the threshold.
        self.stock = self.stock, Collections(None, None), Collections(None, None), Collections(None, None)

    def collected(self, _):
        self.due -= 1
        if self.due:
            self.leave_garbage()
        else:
            gc.set_threshold(*self.thresholds)
            self.mischief()
