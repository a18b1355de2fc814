"""How a run on ticks begins: with the file's first tick where it reads from before the file, with the last tick
before its first day where there is one."""
import price_files
import strategies
from host import lib
from backtests import FIRST_DAY
from price_files import Tick, weekdays

AVERAGE = 'log((Time[0].Day, Close[0], sum(Close[0:12]) / 12.0))'


class TickRunTest(strategies.StrategyCase):
    def ticks(self, prices, first_day=FIRST_DAY, second=3600):
        """One tick a weekday at `second`, in whole pips of a run's hundredth."""
        return [Tick(day, second, int(price * 100), int(price * 100))
                for day, price in zip(weekdays(first_day, len(prices)), prices)]

    def test_a_run_that_begins_with_its_data_sees_only_the_bars_of_its_ticks(self):
        # The warm-up reads from before the file: no bar comes before its first day, and its first day is whole.
        prices = [100.0 + n for n in range(30)]
        days = weekdays(FIRST_DAY, 30)
        on_bars = self.run_script(AVERAGE, prices, needed_period=12)
        on_ticks = self.run_script(AVERAGE, self.ticks(prices), needed_period=12)
        expected = [(days[n], prices[n], sum(prices[n - 11:n + 1]) / 12) for n in range(12, 30)]
        self.assertEqual(expected[0], (20100120, 112.0, 106.5))
        self.assertEqual(on_bars, expected)
        self.assertEqual(on_ticks, expected)

    def test_a_run_that_begins_in_its_data_opens_at_the_last_tick_before_its_warm_up(self):
        # Read from 13 open days before the first day: the tick of the day before that opens the bars.
        prices = [100.0 + n for n in range(50)]
        days = weekdays(FIRST_DAY, 50)
        first = days[20]
        on_ticks = self.run_script(AVERAGE, self.ticks(prices), needed_period=12, first_day=first)
        # Every bar from the reading start on holds its own day's tick.
        self.assertEqual(on_ticks, [(days[n], prices[n], sum(prices[n - 11:n + 1]) / 12) for n in range(20, 50)])

    def test_the_first_days_ticks_are_all_read(self):
        # Its first tick opens the day; the last gives the close.
        ticks = [Tick(FIRST_DAY, second, price, price) for second, price in (3600, 10100), (7200, 10500),
                 (10800, 9900), (14400, 10200)]
        ticks += [Tick(day, 3600, 10300, 10300) for day in weekdays(FIRST_DAY, 3)[1:]]
        seen = self.run_script('log((Time[0].Day, Open[0], High[0], Low[0], Close[0], Time[1].Day, Open[1], '
                               'High[1], Low[1], Close[1]))', ticks)
        self.assertEqual(seen[0], (weekdays(FIRST_DAY, 2)[1], 102.0, 103.0, 102.0, 103.0,
                                   FIRST_DAY, 101.0, 105.0, 99.0, 102.0))

    def test_an_hourly_run_that_begins_with_its_data_has_no_bar_before_its_first_tick(self):
        # Under a session from 09:30, the first tick at 11:05 opens the hour of 11:00, as a bar record does. On
        # the days after it, a tick or a record at 09:35 and at 10:05 to 15:05 leaves no hour without one.
        table = lib.MakeNewTimeRange()([(34200, 57600)] * 5 + [(0, 0)] * 2)
        later = weekdays(FIRST_DAY, 3)[1:]
        times = [(FIRST_DAY, hour * 3600 + 300) for hour in range(11, 16)]
        times += [(day, second) for day in later for second in [34500] + [hour * 3600 + 300 for hour in range(10, 16)]]
        prices = [100.0 + n for n in range(len(times))]
        bars = [price_files.Bar(day, second, 1.0, price, price, price, price)
                for (day, second), price in zip(times, prices)]
        ticks = [Tick(day, second, int(price * 100), int(price * 100)) for (day, second), price in zip(times, prices)]
        calls = {}
        for records, write, extension in [(bars, price_files.write_bars, '.bar'),
                                          (ticks, price_files.write_ticks, '.tic')]:
            path = write(price_files.instrument_path(self.make_folder(), 'ACME', extension), records)
            calls[extension] = log = []
            script = 'log((Time[0].Day, Time[0].Second, Time[4].Second, sum(Close[0:5]) / 5.0))'
            self.launch(self.backtest([(path, table, 0, None)], script, dict(log=log.append), needed_period=5,
                                      time_frame=strategies.HOUR))
        self.assertEqual(calls['.bar'][0], (later[0], 9 * 3600, 12 * 3600, 103.0))
        self.assertEqual(calls['.tic'], calls['.bar'])
