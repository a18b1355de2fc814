"""What takes the sweep more than one expression."""
import gc

from host import lib, scripts
from sweep.stage import ONE_DAY, ONE_WEEK, STEP_DAY, Stage, move, raised_by


class Routines(Stage):
    # Specimens

    def open_position(self):
        if self.step_names:
            return self.step_names['Position']
        return self.kept_in_step(lambda: self.last_names['Position'])

    def kept_in_step(self, read):
        kept = []
        self.measured(self.backtest(lambda _: kept.append(read()), last_day=STEP_DAY)).Launch(0)
        return kept[0]

    def own_keyword(self):
        """A series whose value is that series."""
        series = self.keyword_series(lambda _: series)
        return series

    def own_indicator(self):
        series = self.indicator(lambda: series)
        return series

    def orphaned_position(self):
        simulation = self.measured(self.backtest())
        simulation.Launch(0)
        position = simulation.GetOpenPositions()[0]
        simulation.Clear()
        return position

    def positions(self):
        """A closed position that a limit order opened, and an open one."""
        simulation = self.measured(self.backtest())
        self.last_names['enterLong'] = lambda: simulation.LimitLong(20.0)
        simulation.Launch(0)
        return simulation.GetPositions()[:1] + simulation.GetOpenPositions()

    def cleared_getter(self):
        getter = lib.NewBarGetter(ONE_DAY, self.bars)
        lib.ClearBarGetter(getter)
        return getter

    def entered(self, manager):
        manager.__enter__()
        return manager

    def item_property(self):
        """The library never hands one out, but the collector sees it beside its tag."""
        tag = type('Tag', (str,), {})('Cap')
        setter = self.keywords(tag=tag)  # It holds the dictionary.
        holders = [holder for holder in gc.get_referrers(tag) if isinstance(holder, dict) and tag in holder]
        return setter and holders[0][tag]

    # Ways in

    def trader(self):
        """A strategy that enters through the next simulation that is run."""
        function = self.strategy()
        function.CodeDict['enterLong'] = lambda: self.simulations[-1].EnterLong()
        return function

    def backtest_needing(self, bars):
        function = self.trader()
        function.NeededPeriod = bars
        return self.backtest(function=function)

    def backtest_raising(self, error):
        return self.backtest(function=self.script('raise error', error=error, enterLong=id))

    def renumbered_position(self, instrument):
        """A run goes on after the first trade of its open position has been given this instrument."""
        simulation = self.backtest(lambda _: simulation.GetOpenPositions()[0].Entry.SetTickerId(instrument))
        return simulation

    def restored_measure(self, state):
        simulation, closed = self.simulation, lib.NoCond()
        output = (lib.CreateNumDays(simulation) + lib.CreateWeekROI(simulation) +
                  lib.Significance(lib.Avg(lib.CreateNetPL(), closed)) + lib.Num(closed) +
                  lib.Min(lib.CreateNetPL(), closed))
        self.measured(simulation, output).RestoreResultState('0', list(state))
        return simulation

    def export_to_folder(self, instruments):
        """The folder is not swept: an empty name stands for the root of the file system."""
        lib.ExportTextData('exported', instruments, [lib._BAR_DATE], ',', [lib._TU_DAY], '-', 0)

    def indicator_of(self, value):
        return self.indicator(lambda: value)

    def with_factories(self, factories):
        lib.SetGetNewSaveObject(factories.pop('save'))
        lib.SetGetRawIndic(factories.pop('raw'))
        try:
            return self.evaluate(self.root.indicator('Total', None, 2, True).__getitem__, 0)
        finally:
            scripts.install_factories()

    def made_of(self, function, names):
        """An indicator for which the factory gives `function`, with these names."""
        move(names, getattr(function, 'CodeDict', {}))
        lib.SetGetRawIndic(lambda *_: function)
        self.spoilt = True
        return self.root.indicator('Any')

    def with_memo(self, memo):
        root = scripts.Root({})
        root.BufferedNodes = memo
        return root.indicator('Average', None, 2)

    # Uses

    def read_chart(self, getter):
        lib.ClearIndicResults()
        week = lib.NewTFMetaAttr(None, ONE_WEEK, 'Week')
        with getter:
            return self.root.indicator('Total')[0], lib.NewWeekDayAttr()[0:1], week.Close[0]

    def read_in_window(self, start, length):
        lib.PyPushGetter(start, length)
        try:
            for series in self.script_name('Week').Close, self.screen, lib.NewTimeAttr():
                raised_by(len, series)
                raised_by(series.__getitem__, 0)
                raised_by(series.__getslice__, 0, 9999)
        finally:
            lib.PyPopGetter()

    def read_keywords(self, setter):
        with setter:
            return lib.GetCodeDict(self.screen)['Cap'][0]


def _longest(first, extend):
    """`first`, extended until that is refused or it is deep enough to overflow the stack."""
    try:
        for _ in xrange(100000):
            first = extend(first)
    except RuntimeError:
        pass
    return first


def constants():
    """The specimens that are too dear to make for every stage, and that no call changes."""
    stage = Routines()
    errors = []
    stage.run(stage.backtest(lambda instrument: instrument and errors.extend(
        raised_by(stage.simulations[0].EnterLong, StopLoss=distance) for distance in (-1, '0.000001'))))

    # The memo gives every link the same function.
    root = scripts.Root({'Link': 'return Price[0]'})
    link = root.indicator('Link')
    functions = root.BufferedNodes['Link'][None]
    root.BufferedNodes['Link'][functions[frozenset()][0]] = functions

    return dict(ORDER_ERROR=errors[0], NULL_ORDER_ERROR=errors[1],
                MEASURED_INDICATOR=stage.root.indicator('Momentum', None, 2, True),
                LONGEST_SUM=_longest(lib.MakePrice(), lambda series: series + 1),
                LONGEST_CHAIN=_longest(link, lambda price: root.indicator('Link', price)),
                LONGEST_FUNCTOR=_longest(lib.CreateNetPL(), lambda functor: -functor),
                LONGEST_MEASURE=_longest(lib.Num(lib.NoCond()), lib.Sqrt))
