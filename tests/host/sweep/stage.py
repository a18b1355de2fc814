"""The objects that the calls of the sweep are made with."""
import ctypes
import os
import struct
import time

import backtests
import price_files
from backtests import ONE_DAY, SESSIONS, at, new_trade, ticker
from host import lib, scripts

NULL = ctypes.py_object()
INF, NAN, MAX_INT = float('inf'), float('nan'), 2 ** 31 - 1
RED, MONTH = (1, 0, 0, 1), 20 * 86400
ONE_WEEK, ONE_HOUR = 0x40001, 0x20001
DAYS = tuple(backtests.DAYS)  # Scripts see it, and whatever they see may be wrecked.
FIRST, MIDDLE, STEP_DAY, LAST = DAYS[1], DAYS[4], DAYS[7], DAYS[11]
BAR_FILE, OTHER_FILE, TICK_FILE = './ACME/prices/ACME.bar', './IDLE/prices/IDLE.bar', './FX/prices/FX.tic'

# Instrument 0 is traded, and has a position on STEP_DAY. Instrument 1 never has one.
STRATEGY = '''
    if Date[0] == STEP_DAY: step(TickerId)
    if TickerId == 0:
        if Position.IsFlat: enterLong()
        elif Date[0] in (DAYS[3], DAYS[8]): Position.exit()
'''
INDICATORS = {'Average': 'return average(Price[0:Periods])',
              'Momentum': 'return Average[0] - Average[1] + Week.Close[0]',
              'Total': 'Save.Total = Price[0] + (0 if Init else Save.Total)\nreturn Save.Total',
              'Calling': 'return callback()'}


def write_files():
    """Fills the current folder, in which every call is made."""
    bars = price_files.daily_bars(DAYS[0], [(10.0 + i % 3, 14.0, 9.0, 11.0 + i % 2) for i in range(12)])
    for name in 'ACME', 'IDLE':
        price_files.write_bars(price_files.instrument_path('.', name), bars)
    ticks = [(day, hour * 3600, 1300 + hour, 1302 + hour) for day in DAYS[:12] for hour in (9, 15)]
    price_files.write_tick_data_set(price_files.instrument_path('.', 'FX', '.tic'), ticks, [3600])
    with open('curve.evo', 'wb') as curve:
        curve.write(struct.pack('<IfIf', FIRST, 1.0, LAST, 2.0))
    os.mkdir('exported')


def bar_at(when, price=10.0):
    return lib.NewBar(when, 100.0, *[price] * 8)


def sessions_of(*week):
    return lib.MakeNewTimeRange()(list(week))


def time_in(sessions):
    when = at(MIDDLE, 3600)
    when.SetRange(sessions)
    return when


def raised_by(function, *args, **keywords):
    try:
        function(*args, **keywords)
    except Exception as error:
        return error


def native_tick():
    """Only native code makes ticks, through Obj2Py(const CTick&), which returns its handle in memory."""
    tick = ctypes.py_object()
    lib.dll._Z6Obj2PyRK5CTick(ctypes.byref(tick), ctypes.create_string_buffer(24))
    return tick.value


def wait_for(simulation):
    while simulation.IsRunning():
        time.sleep(0.001)


def attributes_of(item):
    return [getattr(item, name) for name in dir(type(item)) if name[0].isupper()]


def move(source, target):
    """Leaves `target` with the only reference to each value."""
    while source:
        target.update([source.popitem()])
    return target


class fixture(object):
    """An attribute that is made when it is first read."""

    def __init__(self, make):
        self.make = make

    def __get__(self, stage, _):
        if stage is None:
            return self
        return vars(stage).setdefault(self.make.__name__, self.make(stage))


class Stage(object):
    """A fresh set of objects. As a mapping it holds its own attributes."""

    spoilt = False  # A call has changed something: the next one needs a new stage.
    inside = False  # The calls are made in a `with` block or a script.
    step_names = None  # The namespace of the strategy in whose step they are made.
    on_step = id  # What the script of `simulation` calls on STEP_DAY.
    output_names = ()  # Those last given to a simulation.

    def __init__(self):
        self.simulations, self.namespaces, self.specimens = [], [], {}
        scripts.install_factories()

    def __getitem__(self, name):
        if not hasattr(type(self), name) and name not in vars(self):
            raise KeyError(name)
        return getattr(self, name)

    def close(self):
        raised_by(lib.NewBarGetter(ONE_DAY, []).__exit__)
        for simulation in self.simulations:
            raised_by(simulation.Stop)
            simulation.Clear()
        for names in self.namespaces:
            names.clear()

    # Scripts and simulations

    def script(self, text, **names):
        function = scripts.compile_script(text, dict(names, DAYS=DAYS, STEP_DAY=STEP_DAY))
        self.namespaces.append(function.CodeDict)
        return function

    def strategy(self, step=id):
        return self.script(STRATEGY, step=step, enterLong=dict)

    def backtest(self, step=id, names=None, **options):
        """It calls `step(instrument)` on STEP_DAY. Its script takes over the items of `names`."""
        function = self.strategy(step)
        self.last_names = move(names, function.CodeDict)
        simulation = backtests.new_backtest(**dict(
            dict(first_day=FIRST, tickers=[ticker(BAR_FILE), ticker(OTHER_FILE)], function=function,
                 on_error=id, stop_loss='50%'), **options))
        function.CodeDict['enterLong'] = simulation.EnterLong
        self.simulations.append(simulation)
        return simulation

    def replay(self, **records):
        return backtests.new_portfolio_simulation(first_day=FIRST, tickers=[ticker(BAR_FILE)], **records)

    def resumed(self, orders=(), trades=(), dividends=(), transactions=()):
        simulation = self.measured(self.backtest(first_day=STEP_DAY))
        simulation.RestoreState([(order, 1.0, 0.0, 1.0) for order in orders], list(trades), [],
                                list(dividends), list(transactions), DAYS[6])
        return simulation

    def measured(self, simulation, *outputs):
        """Gives it these outputs, or else one of each kind."""
        outputs = dict(enumerate(outputs)) or {
            'NAV': lib.CreateNAV(simulation), 'MonthROI': lib.CreateMonthROI(simulation),
            'Days': lib.CreateNumDays(simulation), 'Weeks': lib.CreateNumWeeks(simulation),
            'Time': lib.CreateTotalTime(simulation), 'TimeIn': lib.CreateTimeIn(),
            'Odds': lib.Significance(lib.Sum(lib.CreateNetPL(), lib.NoCond()))}
        outputs = {str(name): output for name, output in outputs.items()}
        simulation.SetOutput(outputs, {name: (output, 0) for name, output in outputs.items()},
                             {'Length': lib.CreateTimeLength()})
        self.output_names = list(outputs)
        return simulation

    def run(self, simulation):
        """Sees a simulation to its end, and reads all that it has to show."""
        self.spoilt = True
        self.simulations.append(simulation)
        if not simulation.IsLaunched():
            if raised_by(simulation.HasResult, ''):
                self.measured(simulation)
            simulation.Launch(0)
        if not self.inside:
            wait_for(simulation)
        for name in self.output_names:
            for query in simulation.GetResult, simulation.GetEvolution, simulation.GetResultState:
                raised_by(query, name)
        for record in simulation.GetPositions() + simulation.GetOpenOrders():
            attributes_of(record)
        return simulation

    def measure(self, output):
        return self.run(self.measured(self.simulation, output))

    @fixture
    def simulation(self):
        """Not launched yet, unless the call is made in one of its steps."""
        return self.measured(self.backtest(lambda instrument: self.on_step(instrument)))

    @fixture
    def finished(self):
        simulation = self.measured(self.backtest())
        self.finished_names = self.last_names
        simulation.Launch(0)
        return simulation

    @fixture
    def cleared(self):
        simulation = self.backtest()
        self.cleared_names = self.last_names
        self.cleared_names['Measure'] = lib.CreateMonthROI(simulation)
        self.measured(simulation).Launch(0)
        simulation.Clear()
        return simulation

    def script_name(self, name):
        """What the script in progress sees under `name`, or else what that of a finished run last saw."""
        return (self.step_names or self.finished and self.finished_names)[name]

    def orphan(self, name):
        """The same, of a simulation that is gone."""
        return (self.cleared and self.cleared_names)[name]

    # Charts and indicators

    @fixture
    def bars(self):
        return lib.MakeGetPrefetchedData()(BAR_FILE, ONE_DAY, SESSIONS, 12, at(LAST), 0)

    @fixture
    def chart(self):
        lib.ClearIndicResults()
        return lib.NewBarGetter(ONE_DAY, self.bars)

    @fixture
    def root(self):
        root = scripts.Root(INDICATORS)
        self.namespaces.append(root.BufferedNodes)
        return root

    def indicator(self, callback, names=None, measure=False):
        """An indicator whose value is what `callback` returns. Its script takes over the items of `names`."""
        indicator = scripts.Root(INDICATORS, {'callback': callback}).indicator('Calling', None, 2, measure)
        self.namespaces.append(move(names, lib.GetCodeDict(indicator)))
        return indicator

    def keywords(self, compute=len, tag='Cap'):
        return lib.ScreenerKeywords(self.screen, {'cap': compute}, {'cap': tag}, 'ACME', {})

    @fixture
    def screen(self):
        return self.root.indicator('Average', period=1)

    def keyword_series(self, compute=len):
        with self.keywords(compute):
            return lib.GetCodeDict(self.screen)['Cap']

    def evaluate(self, function, *args):
        """Calls `function` where there are bars."""
        if self.inside:
            return function(*args)
        with self.chart:
            return function(*args)
