"""Runs each job in a process and a folder of its own, so that a crash or a hang ends only that job."""
import multiprocessing
import os
import signal
import traceback

SECONDS_PER_CALL = 30
MARK = '\n>>> '


def announce(call):
    """Whatever goes wrong in this job from now on is put down to `call`."""
    signal.alarm(SECONDS_PER_CALL)
    os.write(1, MARK + call + '\n')


def fail(reason):
    """Ends this job. An exception would not do: the library may be between here and any handler."""
    os.write(1, reason + '\n')
    os._exit(1)


def _run(job, folder):
    try:
        os.chdir(folder)
        log = os.open(folder + '.log', os.O_WRONLY | os.O_CREAT | os.O_APPEND)
        os.dup2(log, 1)
        os.dup2(log, 2)
        job()
        os._exit(0)
    except BaseException:
        fail(traceback.format_exc())


def failures(jobs):
    """Runs them side by side, beneath the current folder. Says of each that fails how, and in which call."""
    waiting, running = list(enumerate(jobs)), {}
    while waiting or running:
        if waiting and len(running) < multiprocessing.cpu_count():
            number, job = waiting.pop()
            folder = os.path.abspath(str(number))
            os.mkdir(folder)
            running[os.fork() or _run(job, folder)] = folder + '.log'
            continue
        child, status = os.wait()
        log = running.pop(child)
        if status:
            ending = 'signal %d' % os.WTERMSIG(status) if os.WIFSIGNALED(status) else 'failed'
            with open(log) as text:
                yield '%s in %s' % (ending, text.read().rpartition(MARK)[2][:3000])
