"""Makes the calls, and judges how they end."""
import collections
import ctypes
import functools
import traceback

from sweep import calls, hostile, tables
from sweep.jobs import announce, fail
from sweep.places import on_canvas
from sweep.routines import Routines
from sweep.stage import raised_by, write_files
from sweep.tables import evaluate

# The valid call on `specimen`, but with `value` at `path`, or wrecked by garbage collection `collection`.
Case = collections.namedtuple('Case', 'specimen path value collection')
COLLECTIONS = range(1, 25) + [30, 45, 70, 110, 170, 260]


def attempt(function, args=(), keywords={}):
    """[the result], or [] if the call raises as it may."""
    try:
        result = function(*args, **keywords)
    except Exception as error:
        # So say the interpreter and ctypes when a call fails without setting an error.
        if type(error) is SystemError or error.args == ('PyObject is NULL',):
            fail(traceback.format_exc())
        return []
    if raised_by(ctypes.pythonapi.Py_IsInitialized):
        fail('the call has succeeded and left an error pending')
    return [result]


def use(stage, item):
    """Returns the uses that were refused."""
    stage.it = item
    return [text for text in tables.USES.get(type(item).__name__, ()) if not attempt(evaluate, (text, stage))]


def _interrupt():
    raise KeyError('interrupted')


class Sweep(object):
    """All the calls of one row in one place. They share a stage until one of them spoils it."""

    def __init__(self, row, place):
        self.row, self.place = row, place
        self.cases = self.all_cases()
        self.case = next(self.cases)
        self.accepted = False  # The valid call has succeeded.
        self.armed = None  # The case whose mischief may happen now, once.

    def all_cases(self):
        specimens, changes = tables.SPECIMENS.get(self.row.owner, [None]), tables.changes(self.row)
        for specimen in specimens:
            yield Case(specimen, None, None, None)
            if str(specimen).startswith('LONGEST'):
                continue  # Each of their calls takes as long as a hundred others.
            for path, value in changes:
                if specimen == specimens[0] or self.row.listed and value in tables.NEARLY_RIGHT:
                    yield Case(specimen, path, value, None)
            for collection in COLLECTIONS:
                yield Case(specimen, None, None, collection)
                if not self.did_mischief:
                    break

    def run(self):
        while self.case:
            self.stage = Routines()
            self.place(self.stage, self.go_on)
            if not self.stage.spoilt:
                fail('the place was not reached')
            self.stage.close()
        return self.accepted

    def go_on(self):
        try:
            while self.case and not self.stage.spoilt:
                self.make_call(self.stage, self.row, self.case)
                self.case = next(self.cases, None)
        except Exception:
            fail(traceback.format_exc())
        self.stage.spoilt = True

    def mischief(self, do):
        def if_armed(case=self.case):
            if self.armed is case:
                self.armed = None
                self.did_mischief = self.stage.spoilt = True
                do()
        return if_armed

    def make_call(self, stage, row, case):
        def valid_arguments():
            return evaluate('pack(%s)' % row.arguments, stage)

        def hostile_value(valid):
            stage.valid = valid
            return evaluate(case.value, stage)

        announce('%s(%s), %s, %s' % (row.name, row.arguments, self.place.__name__, case))
        if row.owner:
            if case.specimen not in stage.specimens:
                stage.specimens[case.specimen] = evaluate(case.specimen, stage)
            specimen = stage.specimens[case.specimen]
            function = functools.partial(getattr(type(specimen), row.name), specimen)
        else:
            specimen, function = None, evaluate(row.name, stage)

        stage.wreck = self.mischief(lambda: hostile.wreck(stage, arguments))
        stage.call_again = self.mischief(lambda: attempt(function, *valid_arguments()))
        stage.interrupt = self.mischief(_interrupt)
        arguments = valid_arguments()
        if case.path:
            try:
                arguments = tables.replaced(arguments, case.path, hostile_value)
            except TypeError as error:
                if 'unhashable' in str(error):  # It cannot be a key.
                    return
                raise

        self.armed, self.did_mischief = case, False
        with hostile.Collections(case.collection, stage.wreck):
            outcome = attempt(function, *arguments)
        if self.place is on_canvas:
            if stage.gl.glGetError():
                fail('an OpenGL error, or a primitive left open')
        elif outcome:
            # A call that answers nothing has changed something.
            changed = outcome[0] is None or row.name == 'SetTickerId'
            stage.spoilt |= changed
            use(stage, specimen if changed else outcome[0])
        self.accepted |= bool(outcome) and not case.path
        self.armed = None


def sweep(rows):
    write_files()
    for row in rows:
        accepted = [Sweep(row, place).run() for place in row.places]
        member = '%s.%s' % (row.owner or 'lib', row.name)
        if not any(accepted) and calls.ALWAYS_REFUSED.isdisjoint([row.name, member]):
            announce('%s(%s)' % (member, row.arguments))
            fail('this is no valid call: calls.py needs one')


def check_specimens():
    """Each is of its type, and the sound one gets through all its uses, or they would find nothing."""
    write_files()
    for owner, specimens in tables.SPECIMENS.items():
        for specimen in specimens:
            announce(specimen)
            stage = Routines()
            item = evaluate(specimen, stage)
            if type(item).__name__ != owner:
                fail('this is no ' + owner)
            refused = use(stage, item)
            if refused and specimen == specimens[0]:
                fail('refused: %s' % refused)
            stage.close()
