"""How a failed invariant is reported. No input can fail one, so each child process calls the hook itself."""
import os
import re

from support import TestCase

PRELUDE = '''
import ctypes, os, sys
hook = ctypes.c_void_p.in_dll(lib.dll, 'AssertError')
def fail(path='../Simulation/Types.cpp'):
    ctypes.CFUNCTYPE(None, *[ctypes.c_char_p] * 3 + [ctypes.c_int])(hook.value)('D', 'SubDate', path, 116)
def report(text, frame):
    sys.stderr.write('%s|%s' % (frame and frame.f_code.co_name, text))
'''
TRACEBACK = '\n\n*** C++ Assertion failed ***\n  File "%s", line 116, in SubDate\nD\n\n\n'
LINES = 'SetHandleError\nPyAssertError\nHandleErrorFun: 0x\nPyAssertError: Call\nPyAssertError: %s\n'


class AssertHandlerTest(TestCase):
    def run_failing(self, code, folder=None):
        child = self.run_child(PRELUDE + code, folder)
        self.assertEqual(child.status, 1, child.errors)
        return re.sub('0x[0-9a-f]+', '0x', child.text), child.errors

    def test_the_default_handler_prints_the_check_and_can_be_put_back(self):
        printed = '\n*** Assertion failed ***\n../Simulation/Types.cpp\t116\nSubDate\nD\n'
        self.assertEqual(self.run_failing('fail()'), (printed, ''))
        restore = "hook.value = ctypes.c_void_p.in_dll(lib.dll, 'DefaultAssertError').value"
        self.assertEqual(self.run_failing('lib.SetHandleError(report); %s; fail()' % restore),
                         ('SetHandleError\n' + printed, ''))

    def test_the_hosts_handler_gets_the_stack_the_traceback_and_the_frame(self):
        folder = self.make_folder()
        text, reported = self.run_failing('lib.SetHandleError(report); fail()', folder)
        with open(os.path.join(folder, 'stack.log')) as log:
            stack = log.read()
        self.assertRegexpMatches(stack, r'(?s)^Obtained \d+ stack frames\.\n.*_morvane')
        self.assertEqual(text, LINES % 'End call')
        self.assertEqual(reported,
                         'fail|' + stack + TRACEBACK % '/Code/quendrix/src_cpp/Simulation/Types.cpp')

    def test_the_report_goes_on_without_a_stack_file(self):
        _, reported = self.run_failing("os.mkdir('stack.log'); lib.SetHandleError(report); fail('a.h')")
        self.assertEqual(reported, "fail|Couldn't open stackfile\n" + TRACEBACK % 'a.h')

    def test_a_handler_that_fails_changes_only_the_last_line(self):
        for handler in 'None', 'lambda text, frame: 1 / 0', 'lambda text, frame: sys.exit(0)':
            self.assertEqual(self.run_failing('lib.SetHandleError(%s); fail()' % handler),
                             (LINES % 'PyObject_CallObject failed', ''))
