"""Whatever an export, a method, a getter or an operator is given, it returns or raises, and promptly.

With SWEEP=Draw in the environment, only the calls with "Draw" in their name are swept.
"""
import functools
import itertools
import os

import support
from sweep import jobs, runner, tables


class ArgumentsTest(support.TestCase):
    def test_every_call_with_every_hostile_value(self):
        self.addCleanup(os.chdir, os.getcwd())
        os.chdir(self.make_folder())
        with support.captured_output():
            tables.prepare()
            rows = [row for row in tables.rows() if os.environ.get('SWEEP', '') in row.name]

        groups = itertools.groupby(rows, lambda row: (row.owner, row.listed and row.name))
        sweeps = [functools.partial(runner.sweep, list(group)) for _, group in groups]
        failures = list(jobs.failures(sweeps + [runner.check_specimens]))
        if failures:
            self.fail('\n\n'.join([''] + failures))
