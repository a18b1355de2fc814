"""How the cases are timed, checked and reported.

A job is a function without arguments that does the work once, checks its result and returns what it measured.
"""
import collections
import time

import support

# `target` is the most that `figure` should be, and '' if there is none.
Row = collections.namedtuple('Row', 'title figure unit target note')


def expect(what, actual, expected):
    if actual != expected:
        raise AssertionError('wrong %s:\n     got %.300r\nexpected %.300r' % (what, actual, expected))


def timed(function, *args):
    """The seconds that the call takes, and its result. What it prints is dropped."""
    with support.captured_output():
        start = time.time()
        result = function(*args)
        return time.time() - start, result


def yardstick(n=500000):
    """The job that tells how fast this machine runs Python: the seconds of one empty call in a loop."""
    def f():
        pass

    start = time.time()
    for _ in xrange(n):
        f()
    return (time.time() - start) / n


def medians(market, *jobs):
    """Each job's median. The jobs take turns, so that a change in the machine's load meets them all."""
    rounds = [[job() for job in jobs] for _ in range(1 if market.small else 5)]
    return [sorted(figures)[len(figures) // 2] for figures in zip(*rounds)]


def in_yardsticks(market, title, job, target):
    """The row of a job that returns seconds per record."""
    cost, unit = medians(market, job, yardstick)
    return Row(title, cost / unit, 'yardsticks', target, '%.0f ns against %.0f ns' % (cost * 1e9, unit * 1e9))


def in_proportion(market, title, job, base_job, target):
    """The row that compares two such jobs."""
    cost, base = medians(market, job, base_job)
    return Row(title, cost / base, 'times', target, '%.0f ns against %.0f ns' % (cost * 1e9, base * 1e9))


def in_milliseconds(market, title, job):
    """The row of a job that returns seconds and has no target."""
    seconds, = medians(market, job)
    return Row(title, seconds * 1e3, 'ms', '', '')
