"""Runs of a strategy script that tells the test what it sees by calling `log`."""
import backtests
import price_files

HOUR, DAY, WEEK, MONTH = 0x20001, 0x30001, 0x40001, 0x50001


class StrategyCase(backtests.TestCase):
    """Of the latest run, `log` is what the script logged and `printed` what was printed."""

    def ticker(self, name, data):
        """`data` holds daily prices, `Bar`s or `Tick`s."""
        if isinstance(data[0], price_files.Bar):
            write, extension = price_files.write_bars, '.bar'
        elif isinstance(data[0], price_files.Tick):
            write, extension = price_files.write_ticks, '.tic'
        else:
            return self.instrument(name, data)
        return backtests.ticker(write(price_files.instrument_path(self.make_folder(), name, extension), data))

    def prepare(self, script, *data, **options):
        """A backtest over instruments named T0, T1 and so on."""
        self.log = []
        names = dict(options.pop('names', ()), log=self.log.append)
        tickers = [self.ticker('T%d' % index, records) for index, records in enumerate(data)]
        self.simulation = self.backtest(tickers, script, names, **options)
        return self.simulation

    def run_script(self, script, *data, **options):
        """Runs inline, expects `error` (None: whatever) to end the run, and returns the script's log."""
        error = options.pop('error', '')
        self.printed = self.launch(self.prepare(script, *data, **options), error=error)
        return self.log
