"""What the tests through the built library share."""
import collections
import contextlib
import ctypes
import functools
import gc
import os
import re
import shutil
import subprocess
import sys
import tempfile
import textwrap
import unittest

from host import lib
from host.library import ROOT

Child = collections.namedtuple('Child', 'status text errors')


class Output(object):
    """`text` is what went to standard output, and `errors` what went to standard error."""
    text = errors = None


@contextlib.contextmanager
def _redirected(descriptor, output, field):
    flush_all = ctypes.CDLL(None).fflush
    with tempfile.TemporaryFile() as target:
        flush_all(None)
        original = os.dup(descriptor)
        os.dup2(target.fileno(), descriptor)
        try:
            yield
        finally:
            flush_all(None)
            os.dup2(original, descriptor)
            os.close(original)
            target.seek(0)
            setattr(output, field, target.read())


@contextlib.contextmanager
def captured_output():
    """Collects what native and Python code print, into an `Output` that is filled when the block ends."""
    output = Output()
    with _redirected(1, output, 'text'), _redirected(2, output, 'errors'):
        yield output


def examples_of(page):
    """The blocks of Python code on a page of the documentation."""
    with open(os.path.join(ROOT, page)) as text:
        return re.findall(r'(?s)```python\n(.*?)```', text.read())


def in_child(test):
    """Runs a test in an interpreter of its own, which must then exit with status 0. A hang fails by time-out.

    Nothing is cleaned up before that exit: what the test leaves running is still running then.
    """
    @functools.wraps(test)
    def run_in_child(self):
        child = self.run_child('''
            import tempfile, {module}
            tempfile.tempdir = '.'
            case = {module}.{case}('{test}')
            case.setUp()
            case.{test}.body(case)
            '''.format(module=test.__module__, case=type(self).__name__, test=test.__name__))
        self.assertEqual(child.status, 0, child.errors[-10000:])

    run_in_child.body = test
    return run_in_child


class TestCase(unittest.TestCase):
    longMessage = True

    def make_folder(self):
        """A new empty folder, which is removed after the test."""
        folder = tempfile.mkdtemp(prefix='morvane')
        self.addCleanup(shutil.rmtree, folder)
        return folder

    def run_child(self, code, folder=None, seconds=120):
        """Runs `code` in a new interpreter that has `lib`. One that hangs ends with the status -SIGALRM."""
        program = 'import signal; signal.alarm(%d); from host import lib\n' % seconds + textwrap.dedent(code)
        environment = dict(os.environ, MORVANE_LIBRARY=os.path.abspath(lib.path),
                           PYTHONPATH=os.pathsep.join([ROOT, os.path.join(ROOT, 'tests', 'host')]))
        child = subprocess.Popen([sys.executable, '-c', program], cwd=folder or self.make_folder(),
                                 env=environment, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        text, errors = child.communicate()
        return Child(child.returncode, text, errors)

    def assertRefused(self, error_type, text, function, *args, **keywords):
        """The call raises exactly `error_type`, with exactly `text` unless that is None."""
        with self.assertRaises(error_type) as caught:
            function(*args, **keywords)
        self.assertIs(type(caught.exception), error_type)
        if text is not None:
            self.assertEqual(str(caught.exception), text)

    def assertSame(self, actual, expected, message=None):
        """Equal and of the same type: 1 is neither 1L, 1.0 nor True."""
        self.assertEqual((type(actual), actual), (type(expected), expected), message)

    def assertKeepsReferences(self, function, *objects):
        """Calling `function` again and again leaves the reference counts of `objects` as they were."""
        def counts_after(calls):
            for _ in xrange(calls):
                function()
            sys.exc_clear()
            gc.collect()
            return [sys.getrefcount(item) for item in objects]

        self.assertEqual(counts_after(1), counts_after(20))
