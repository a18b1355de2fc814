"""Exports take the interpreter lock themselves, on any thread."""
import ctypes
import threading

from support import TestCase, lib

# Calls through a CDLL let go of the interpreter lock first.
UNLOCKED = ctypes.CDLL(lib.path)


class InterpreterLockTest(TestCase):
    def test_python_threads_call_without_the_lock(self):
        new_time, totals = lib.bind(UNLOCKED, 'NewTime'), []

        def work():
            totals.append(sum(new_time(20010105, second, None).Second for second in range(1000)))

        threads = [threading.Thread(target=work) for _ in range(4)]
        for thread in threads:
            thread.start()
        for thread in threads:
            thread.join()
        self.assertEqual(totals, [499500] * 4)

    def test_a_native_thread_gets_a_thread_state_and_gives_it_back(self):
        def count_thread_states():
            api = ctypes.PyDLL(None)
            head, first, following = (api.PyInterpreterState_Head, api.PyInterpreterState_ThreadHead,
                                      api.PyThreadState_Next)
            head.restype = first.restype = following.restype = ctypes.c_void_p
            count, state = 0, first(ctypes.c_void_p(head()))
            while state:
                count, state = count + 1, following(ctypes.c_void_p(state))
            return count

        libc, thread, result = ctypes.CDLL(None), ctypes.c_ulong(), ctypes.py_object()
        before = count_thread_states()
        self.assertEqual(libc.pthread_create(ctypes.byref(thread), None, UNLOCKED.MakeDoNothing, None), 0)
        self.assertEqual(libc.pthread_join(thread, ctypes.byref(result)), 0)
        self.assertIs(type(result.value), type(lib.MakeDoNothing()))
        self.assertEqual(count_thread_states(), before)
