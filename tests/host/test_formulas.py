"""The algebra of measures, functors and conditions, position chains, and saved states."""
import math
import operator
import struct
import sys

import round_trips
from backtests import CASH, DAYS, curve_of
from host import lib
from support import examples_of

PROFIT, EVERY = lib.CreateNetPL(), lib.NoCond()


def bits(value):
    return struct.unpack('i', struct.pack('f', value))[0]


class AlgebraTest(round_trips.TestCase):
    def test_the_documented_compositions(self):
        names = {'lib': lib}
        exec examples_of('docs/measures.md')[0] in names
        wanted = 'win_rate', 'profit_factor', 'longest_losing_run', 't', 'significance'
        results = self.results([9, -1, -1, -1, 4], *map(names.get, wanted))
        # The mean is 2 and the sample variance 20. With 4 degrees of freedom the tail has a closed form.
        for result, expected in zip(results, [40, 13 / 3.0, 3, 1, 0.5 - 0.7 / math.sqrt(5)]):
            self.assertAlmostEqual(result, expected, 12)

    def test_significance_agrees_with_a_table_of_students_t(self):
        for freedom, t, tail in [(1, 6.314, 0.05), (2, 6.965, 0.01), (5, 2.571, 0.025), (10, -1.812, 0.05),
                                 (30, 2.750, 0.005), (120, 1.289, 0.1), (0, 3.0, 0.5), (0, 0.0, 0.5),
                                 (3, float('inf'), 0.0)]:
            measure = lib.Significance(lib.Num(EVERY) * 0 + t)
            self.assertAlmostEqual(self.results([1] * (freedom + 1), measure)[0], tail, delta=tail / 1000)
        self.assertTrue(math.isnan(self.results([1, 1], lib.Significance(lib.Sqrt(-lib.Num(EVERY))))[0]))
        self.assertRefused(RuntimeError, None, self.results, [], lib.Significance(lib.Num(EVERY)))

    def test_arithmetic_keeps_the_order_of_its_operands(self):
        six, two = lib.Sum(PROFIT, EVERY), lib.Num(EVERY)
        for op in operator.add, operator.sub, operator.mul, operator.div, operator.truediv, operator.pow:
            measures = [op(six, two), op(six, 2L), op(6.0, two), op(six, lambda: 2)]
            self.results([2, 4], six, two)
            self.assertEqual([m[-5] for m in measures], [op(six[0], two[0]), op(six[0], 2), op(6, two[0]),
                                                         op(six[0], 2)])
        for op in operator.add, operator.sub, operator.mul, operator.div:
            functors = [op(PROFIT, 3), op(3, PROFIT), op(PROFIT, -PROFIT), op(PROFIT, lib.Num(EVERY) + True)]
            self.assertEqual(self.results([8], *[lib.Functout2Output(f, 0) for f in functors]),
                             [op(8.0, 3), op(3, 8.0), op(8.0, -8), op(8.0, 2)])

    def test_conditions(self):
        profits = [1, 2, 2, 3, 3, 3, 3]
        for op in operator.lt, operator.le, operator.eq, operator.ne, operator.gt, operator.ge:
            conditions = op(PROFIT, 2), op(2, PROFIT), op(PROFIT, 4 - PROFIT)
            self.assertEqual(self.results(profits, *map(lib.Num, conditions)),
                             [sum(op(x, 2) for x in profits), sum(op(2, x) for x in profits),
                              sum(op(x, 4 - x) for x in profits)])
        short = lib.PositionIsShort()
        conditions = (lib.AND(short, PROFIT > 1), lib.OR(short, PROFIT > 2), lib.AND(EVERY, short),
                      lib.OR(short, EVERY))
        self.assertEqual(self.results(profits, *map(lib.Num, conditions), shorts=[0, 1]), [1, 6, 2, 7])
        self.assertEqual(map(lib.IsCond, [EVERY, short, None, PROFIT]), [True, True, False, False])

    def test_measures_without_a_value(self):
        losses = lib.Num(PROFIT < 0)
        outputs = {'ratio': -3 / losses, 'mean': lib.Avg(PROFIT, PROFIT < 0) + 1}
        simulation = self.replay([1, 1])
        self.launch(simulation, outputs, {name: (measure, 0) for name, measure in outputs.items()})
        for name, measure in outputs.items():
            self.assertEqual(curve_of(simulation, name), [])
            self.assertRefused(RuntimeError, 'this value has not yet been set', lambda: measure[0])
        self.assertEqual(simulation.GetResult('ratio'), -sys.float_info.max)
        self.assertEqual(simulation.HasResult('mean'), 0)
        self.assertRefused(RuntimeError, 'bUpdated', self.results, [], lib.First(outputs['mean'], None))
        self.launch(self.replay([1]), evolutions={'root': (lib.Sqrt(outputs['mean']), 0)}, error='bUpdated\n')

    def test_result_types(self):
        count, last = lib.Num(EVERY), lib.Functout2Output(PROFIT, lib._RES_PRICE)
        self.assertIs(lib.Functout2Output(count, 99), count)
        self.assertEqual([m.ResultType for m in (count, last, count + last)], [99, lib._RES_PRICE, 0])
        self.assertEqual(self.results([1, 5], last), [5])
        self.assertRefused(RuntimeError, '0', lambda: last[0])

    def test_refused_operands(self):
        names = dict(lib=lib, m=lib.Num(EVERY), f=PROFIT, c=EVERY, time=lib.CreateExitTime())
        for text, formulas in {
                'IsPrice(O1)': ['"x" + m', 'None * f'],
                'IsPrice(O2)': ['m + f', 'm - c', 'f / time'],
                'IsPrice(Arg2)': ['f == None', 'f < m'],
                'IsSPOutput(Functout)': ['lib.Functout2Output(lambda: m, 0)'],
                'IsType(O)': ['lib.AND(c, None)', 'lib.Sqrt(f)', 'lib.Avg(m, c)', 'lib.Min(f, None)',
                              'lib.First(f, None)', 'lib.Num(f)', 'lib.Sum(f, f)', 'lib.CreateNAV(None)',
                              'lib.Consecutive(None, c)', 'pow(2, 3, m)'],
                None: ['f ** 2', 'c()', 'list(m)', '1.0 in m', 'hash(f)']}.items():
            for formula in formulas:
                self.assertRefused(TypeError, text, eval, formula, names)
        self.assertRefused(ZeroDivisionError, None, lib.Sum, PROFIT, lambda: 1 / 0)
        self.assertRefused(OverflowError, None, operator.add, PROFIT, 2 ** 64)
        self.assertEqual(type(lib.First(names['time'], EVERY)(1, x=2)).__name__, 'ITimeFunctor')
        self.assertKeepsReferences(lambda: lib.Max(lambda: PROFIT, EVERY), PROFIT, EVERY)

    def test_formulas_grow_only_as_far_as_they_can_be_evaluated(self):
        def grown(formula, step):
            with self.assertRaisesRegexp(RuntimeError, 'NumNodes <= MAXNUMNODES'):
                for _ in xrange(100000):
                    formula = step(formula)
            return formula

        deep, doubled = grown(lib.Num(EVERY), lambda m: m + 1), grown(lib.Num(EVERY), lambda m: m + m)
        self.assertEqual(self.results([1, 1], deep, doubled), [5001, 4096])
        simulation = self.replay([3, 1])
        self.launch(simulation, distributions={'first': grown(PROFIT, lambda f: lib.First(f, EVERY))})
        self.assertEqual(simulation.GetDistribution('first'), [3, 3])
        grown(PROFIT > 0, lambda c: lib.Num(lib.Consecutive(EVERY, c)) > 0)


class ChainTest(round_trips.TestCase):
    def test_chains_give_the_same_whether_remembered_or_walked(self):
        profits = [-1, -2, 5, -3, 4, -4, -5]
        for profit in PROFIT, PROFIT + lib.Num(EVERY) * 0:
            losing, longs = profit < 0, lib.PositionIsLong()
            cases = {
                'run': (lib.Num(lib.Consecutive(losing, 5)), [1, 2, 0, 1, 0, 1, 2]),
                'filtered': (lib.Sum(profit, lib.Consecutive(losing, longs)), [-1, -1, 0, -3, -3, -7, -12]),
                'all': (lib.Sum(profit, lib.Consecutive(EVERY, EVERY)), [-1, -3, 2, -1, 3, -1, -6]),
                'first': (lib.First(profit, EVERY), [-1] * 7),
                'first win': (lib.First(profit, profit > 0), [0, 0, 0, 5, 5, 5, 5]),
            }
            for _ in 'first', 'second':
                simulation = self.replay(profits, shorts=[1, 4])
                self.launch(simulation, distributions={name: case[0] for name, case in cases.items()})
                for name, (_, expected) in cases.items():
                    self.assertEqual(simulation.GetDistribution(name), expected, name)
                cases['first win'] = cases['first win'][0], [5] * 7

    def test_a_condition_on_a_measure_is_asked_afresh(self):
        # At the third position the first falls below the bar, which the count has raised.
        run = lib.Num(lib.Consecutive(PROFIT - lib.Num(EVERY) >= 0, None))
        self.assertEqual(self.results([2, 9, 9], lib.Sum(run, EVERY)), [1 + 2 + 2])
        every = lib.Consecutive(EVERY, None)
        self.assertRefused(RuntimeError, 'NumWalks < MAXNUMWALKS', lib.Sum, lib.Sum(run, every), every)

    def test_a_very_long_chain(self):
        count = 100000
        run = lib.Consecutive(PROFIT > 0, None)
        self.assertEqual(self.results([1] * count, lib.Max(lib.Sum(lib.Num(run), run), EVERY),
                                      lib.Sum(lib.First(PROFIT, PROFIT < 0), EVERY), per_day=1000),
                         [count * (count + 1) // 2, 0])


class ResultStateTest(round_trips.TestCase):
    def outputs(self, simulation):
        return dict(week=lib.CreateWeekProfit(simulation), mean=lib.Avg(PROFIT, EVERY),
                    loss=lib.Avg(PROFIT, PROFIT < 0), least=lib.Min(PROFIT, PROFIT < 0),
                    huge=lib.Sum(PROFIT * -1e300, EVERY), spread=lib.StdDev(PROFIT, EVERY),
                    count=lib.Num(PROFIT > 1),
                    sum=(lib.Sum(PROFIT, EVERY) + lib.CreateNumDays(simulation)) * lib.Max(PROFIT, EVERY),
                    tail=lib.Significance(2 / lib.First(lib.CreateCash(simulation), None) * CASH))

    def test_states_are_laid_out_and_restored(self):
        largest = 0x7f7fffff
        states = dict(week=[DAYS[6], bits(8.5), bits(CASH + 9.5), 0, 0], mean=[bits(9.5), 6], loss=[0, 0],
                      least=[largest], huge=[largest - 2 ** 31], spread=[], count=[2],
                      sum=[bits(9.5), DAYS[6], 7, bits(4)], tail=[bits(CASH), 6])
        saved, restored = self.replay([1, 1, 4, 1, 1, 1.5]), self.replay([])
        self.launch(saved, self.outputs(saved))
        restored.SetOutput(self.outputs(restored), {}, {})
        for name, state in states.items():
            self.assertEqual(saved.GetResultState(name), state, name)
            restored.RestoreResultState(name, state)
            self.assertEqual(restored.GetResultState(name), state, name)
        for name in 'week', 'count', 'mean', 'sum', 'tail':
            self.assertEqual(restored.GetResult(name), saved.GetResult(name), name)
        self.assertEqual([restored.HasResult(name) for name in 'loss', 'spread', 'least'], [0, 0, 1])

    def test_a_day_count_without_a_day_ends_the_run(self):
        simulation = self.replay([1])
        days = {'days': lib.CreateNumDays(simulation)}
        simulation.SetOutput(days, {}, {})
        simulation.RestoreResultState('days', [0, 3])
        self.launch(simulation, days, error='Value == 0\n')
