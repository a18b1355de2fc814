"""Naming a simulation's results, and reading them and their curves."""
import os
import struct

import backtests
import price_files
import support
from backtests import CASH, DAYS, SESSIONS, curve_of, new_backtest
from host import lib

NO_OUTPUTS = 'pState && pState->pOutput'


class ResultTest(backtests.TestCase):
    def test_names_need_outputs_and_unknown_ones_have_nothing(self):
        simulation = new_backtest()
        for method in 'HasResult GetResult GetResultType GetDistribution GetEvolution GetResultState'.split():
            self.assertRefused(RuntimeError, NO_OUTPUTS, getattr(simulation, method), 'Unknown')
        self.assertRefused(RuntimeError, NO_OUTPUTS, simulation.RestoreResultState, 'Unknown', [None])

        self.launch(simulation)
        self.assertSame(simulation.HasResult('Unknown'), 0)
        self.assertEqual(simulation.GetDistribution('Unknown'), [])
        self.assertEqual(simulation.GetEvolution('MonthROI'), ([], 0))
        self.assertIsNone(simulation.RestoreResultState('Unknown', [1, 2L]))
        for method, args, error, text in [
                ('GetResult', ['Unknown', 'ignored'], RuntimeError, 'HasResult(Name)'),
                ('GetResult', [u'Unknown'], TypeError, 'PyString_Check(O)'),
                ('GetResultType', ['Unknown'], RuntimeError, 'iter!=pOutput.end()'),
                ('GetResultState', ['Unknown'], RuntimeError, 'iter!=pOutput.end()'),
                ('GetResultState', ['Unknown', 0], TypeError, 'Args.size()==1'),
                ('GetResultState', [0], TypeError, 'isstr()'),
                ('RestoreResultState', ['Unknown'], TypeError, 'Args.size()==2'),
                ('RestoreResultState', [0, []], TypeError, '!Obj || PyString_Check(Obj)'),
                ('RestoreResultState', ['Unknown', ()], TypeError, '!Obj || PyList_Check(Obj)'),
                ('RestoreResultState', ['Unknown', [1.0]], TypeError, 'PyInt_Check(O)')]:
            self.assertRefused(error, text, getattr(simulation, method), *args)

    def test_outputs_are_replaced_whole_or_not_at_all(self):
        simulation = new_backtest()
        nav, profit = lib.CreateNAV(simulation), lib.CreateNetPL()
        simulation.SetOutput({'Old': nav}, {'Minus': (nav, -1), 'Cut': (nav, 3.7)}, {})
        for args, error, text in [
                (({}, {}), TypeError, 'Args.size()==3'),
                (({0: 0}, {}, []), TypeError, '!Obj || PyDict_Check(Obj)'),
                (({0: nav}, {}, {}), TypeError, 'isstr()'),
                (({'New': profit}, {}, {}), TypeError, 'IsType(O)'),
                (({}, {}, {'New': nav}), TypeError, 'IsType(O)'),
                (({0: 0}, {'New': [nav, 0]}, {0: 0}), TypeError, '!Obj || PyTuple_Check(Obj)'),
                (({}, {'New': (nav, 0, 0)}, {}), TypeError, 'Evo.size() == 2'),
                (({}, {'New': (nav, 'tag')}, {}), TypeError, None),
                (({}, {'New': (nav, 2**64)}, {}), OverflowError, None)]:
            self.assertRefused(error, text, simulation.SetOutput, *args)
        self.assertSame(simulation.GetResult('Old'), float(CASH))
        self.assertSame(simulation.GetResultType('Old'), lib._RES_FLOAT)
        self.assertEqual([simulation.GetEvolution(name)[1] for name in 'Minus', 'Cut'], [2**32 - 1, 3])

        simulation.SetOutput({'New': nav}, {}, {})
        self.assertEqual((simulation.HasResult('Old'), simulation.HasResult('New')), (0, 1))

    def test_a_result_state_must_have_its_length(self):
        simulation = new_backtest()
        outputs = {'Days': lib.CreateNumDays(simulation), 'NAV': lib.CreateNAV(simulation)}
        simulation.SetOutput(outputs, {}, {})
        simulation.RestoreResultState('Days', [DAYS[6], 7])
        with support.captured_output() as output:
            self.assertRefused(RuntimeError, 'bOK', simulation.RestoreResultState, 'Days', [1, 2, 3])
        self.assertEqual(output.text, 'Days: 3 != 2\n')
        self.assertEqual((simulation.GetResultState('Days'), simulation.GetResult('Days')), ([DAYS[6], 7], 7))
        self.assertEqual(simulation.GetResultState('NAV'), [])

    def test_months_and_years_get_one_point_each(self):
        # One share is held, and gains 1 on every weekday after the second.
        days = [day for day in price_files.weekdays(20101101, 100) if day <= 20110210]
        simulation = self.backtest([self.instrument('ACME', [100.0] + range(100, 99 + len(days)), days[0])],
                                   'enterLong(PositionSize=1)', first_day=days[0])
        month, year = lib.CreateMonthProfit(simulation), lib.CreateYearProfit(simulation)
        self.launch(simulation, {'MonthProfit': month, 'YearProfit': year},
                    {'MonthProfit': (month, 7), 'YearProfit': (year, 0), 'monthProfit': (month, 0),
                     'MonthROI': (month, 0)})

        self.assertEqual(curve_of(simulation, 'MonthProfit'),
                         [(20101101, 21), (20101201, 23), (20110101, 21), (20110201, 7)] +
                         [(20110001 + 100 * number, 0) for number in range(3, 13)])
        self.assertEqual(simulation.GetEvolution('MonthProfit')[1], 7)
        self.assertEqual(curve_of(simulation, 'YearProfit'), [(20100101, 44), (20110101, 28)])
        self.assertEqual([day for day, _ in curve_of(simulation, 'monthProfit')], days[22:])
        self.assertRefused(RuntimeError, 'pOutput->HasResult(Name)', simulation.GetEvolution, 'MonthROI')

    def test_reading_the_running_period_changes_no_result(self):
        # 100 shares lose 14 over June and gain 3 in July, which the run leaves unfinished.
        days = price_files.weekdays(20100601, 29)
        closes = [100.0] * 2 + [100.0 - step for step in range(1, 15)] + [86.0] * 10 + [87.0, 88.0, 89.0]
        periods = ['Day', 'Week', 'Month', 'Year']
        names = ['MonthProfit', 'MonthROI', 'YearProfit', 'YearROI']
        for index, (period, kind) in enumerate([(p, k) for p in periods for k in 'Profit', 'ROI']):
            simulation = self.backtest([self.instrument('ACME', closes, days[0])],
                                       'enterLong(PositionSize=100)', first_day=days[0])
            measure, nav = getattr(lib, 'Create' + period + kind)(simulation), lib.CreateNAV(simulation)
            name = names[index % 4]
            self.launch(simulation, {name: measure}, {name: (measure, 0), 'NAV': (nav, 0)})
            before = simulation.GetResult(name), simulation.GetResultState(name)
            curves = [simulation.GetEvolution(name) for _ in range(2)]
            self.assertEqual((simulation.GetResult(name), simulation.GetResultState(name)), before, name)
            self.assertEqual(curves[0], curves[1], period + kind)
            if (period, kind) == ('Month', 'Profit'):
                # A month runs from the end of its first day to the end of the next month's first.
                nav_at = dict(curve_of(simulation, 'NAV'))
                july = [day for day in days if day >= 20100701]
                self.assertEqual(before[0], nav_at[july[0]] - nav_at[days[0]])
                self.assertEqual(before[0], -1400)
                self.assertEqual(curve_of(simulation, name)[:3],
                                 [(20100601, -1400), (20100701, nav_at[july[-1]] - nav_at[july[0]]),
                                  (20100801, 0)])
                self.assertEqual(curve_of(simulation, name)[1][1], 300)


class CurveExportTest(support.TestCase):
    def test_distribution_curve(self):
        self.assertEqual(repr(lib.GetDistributionCurve([5.0, 1.0, 2.5], 2)), '[(0.0, 1), (2.5, 2)]')
        self.assertRefused(TypeError, '!Obj || PyList_Check(Obj)', lib.GetDistributionCurve, (1.0,), 2)
        self.assertRefused(TypeError, '!Obj || PyFloat_Check(Obj)', lib.GetDistributionCurve, [1.0, 2], 2)

    def test_evolution_file(self):
        path = os.path.join(self.make_folder(), 'evolution')
        sessions = lib.MakeNewTimeRange()([(3600, 7200)] * 7)

        def read(content):
            with open(path, 'wb') as out:
                out.write(content)
            return lib.GetFileEvolutionList(path, sessions)

        self.assertEqual(lib.GetFileEvolutionList(path, SESSIONS), [])
        self.assertRefused(TypeError, 'IsType(O)', lib.GetFileEvolutionList, path, None)
        self.assertRefused(TypeError, 'Path', lib.GetFileEvolutionList, None, SESSIONS)

        points = read(struct.pack('<IfIfI', DAYS[1], 1.5, DAYS[0], 0.1, DAYS[2]))
        self.assertEqual([(time.Day, time.Second, time.Range, value) for time, value in points],
                         [(DAYS[1], 0, sessions, 1.5), (DAYS[0], 0, sessions, round(0.1 * 2**27) / 2**27)])
        with support.captured_output() as output:
            self.assertRefused(RuntimeError, 'IsValidSecond(Seconds) && IsValidDay(Day)',
                               read, struct.pack('<If', 25000000, 1.0))
        self.assertEqual(output.text, '25000000, 0\n')
