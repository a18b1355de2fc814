"""Reads the tables of calls.py and hostile.py."""
import collections
import contextlib
import re

import backtests
from host import lib
from host.signatures import OBJECT, SIGNATURES
from sweep import calls, hostile, routines, stage
from sweep.places import plainly

# `owner` is the type of which `name` is a member, or None for a function. `listed`: calls.py has the row.
Row = collections.namedtuple('Row', 'owner name arguments places listed')

NAMES = dict(vars(backtests), **vars(stage))
NAMES.update(vars(lib), proxy=hostile.proxy, subclassed=hostile.subclassed,
             pack=lambda *args, **keywords: (args, keywords))
_compiled = {}


def prepare():
    """Makes the constants that the expressions use. Writes into the current folder."""
    stage.write_files()
    NAMES.update(routines.constants(), **hostile.constants())


def evaluate(expression, on_stage):
    if expression not in _compiled:
        _compiled[expression] = compile(expression, expression, 'eval')
    return eval(_compiled[expression], NAMES, on_stage)


def evaluate_alone(expression):
    with contextlib.closing(routines.Routines()) as own_stage:
        return evaluate(expression, own_stage)


def expressions(*texts):
    """The expressions of tables, in which semicolons and line ends outside of brackets separate them."""
    found, open_brackets = [], 0
    for piece in filter(None, map(str.strip, re.split('[;\n]', ';'.join(texts)))):
        found.append(found.pop() + ' ' + piece if open_brackets else piece)
        open_brackets += sum(map(piece.count, '([{')) - sum(map(piece.count, ')]}'))
    return found


def _by_type(text):
    parts = re.split(r'(?m)^    (\w+): ', text)
    return collections.OrderedDict(zip(parts[1::2], map(expressions, parts[2::2])))


SPECIMENS, USES = _by_type(calls.SPECIMENS), _by_type(calls.USES)
NEARLY_RIGHT = set(expressions(*hostile.VARIANTS.values()))


def rows():
    """Those of calls.py, and one for each export and each member of a type that has none there."""
    listed = [Row(*re.match(r'(?:(\w+)\.)?(\w+)\((.*)\)$', call).groups(), places=places, listed=True)
              for places, text in calls.CALLS for call in expressions(text)]
    others = [Row(None, name, '', (plainly,), False) for name in sorted(SIGNATURES)]
    for owner, specimens in SPECIMENS.items():
        for name, member in sorted(vars(type(evaluate_alone(specimens[0]))).items()):
            if name in calls.OPERANDS:
                others += [Row(owner, name, calls.OPERANDS[name], (plainly,), False)]
            elif callable(member):
                others += [Row(owner, name, '', calls.PLACES.get(owner, (plainly,)), False)]
    covered = {(row.owner, row.name) for row in listed}
    return listed + [row for row in others if (row.owner, row.name) not in covered]


# A path leads into the pair (positional arguments, keywords), by indices, by keys, and by this step:
FIRST_KEY = '<first key>'


def _items_in(value, path=()):
    """(path, item) of everything inside `value`. The first item of a list stands for all, except of ints."""
    inner = []
    if type(value) is dict:
        inner = sorted(value.items()) + [(FIRST_KEY, key) for key in sorted(value)[:1]]
    elif type(value) in (list, tuple):
        inner = enumerate(value if type(value) is tuple or set(map(type, value)) == {int} else value[:1])
    for step, item in inner:
        yield path + (step,), item
        for found in _items_in(item, path + (step,)):
            yield found


def replaced(value, path, replace):
    """A copy of `value` in which the item at `path` has given way to `replace(item)`."""
    if not path:
        return replace(value)
    step, copy = path[0], dict(value) if type(value) is dict else list(value)
    if step is FIRST_KEY:
        copy[replaced(min(value), path[1:], replace)] = copy.pop(min(value))
    else:
        copy[step] = replaced(value[step], path[1:], replace)
    return type(value)(copy)


def _hostile_values(row, path, valid):
    is_export = not row.owner and row.name in SIGNATURES
    if len(path) == 1:
        return ['valid[:-1]', 'valid * 2'] if path == (0,) and valid and not is_export else []
    is_parameter = len(path) == 2 and path[1] is not FIRST_KEY
    declared = is_export and is_parameter and SIGNATURES[row.name][1][path[1]]
    if declared and declared is not OBJECT:
        return expressions(hostile.SCALARS[declared])

    found = expressions(hostile.OBJECTS, hostile.VARIANTS.get(type(valid), ''), hostile.TURNCOATS)
    for owner, specimens in SPECIMENS.items():
        if owner == type(valid).__name__ or is_parameter and owner in calls.OPERAND_TYPES:
            found += specimens
    return found + ['NULL'] if declared else found


def changes(row):
    """(path, expression of a hostile value) for all that is tried in the arguments of a row."""
    with contextlib.closing(routines.Routines()) as own_stage:
        return [(path, value) for path, valid in _items_in(evaluate('pack(%s)' % row.arguments, own_stage))
                for value in _hostile_values(row, path, valid)]
