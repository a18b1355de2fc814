"""Backtests without a strategy: the cost of reading, merging and dispatching a record."""
from bench import runs
from bench.measure import in_yardsticks


def replay_job(instruments):
    def job():
        with runs.backtest(instruments) as simulation:
            seconds = runs.launch(simulation)
            runs.expect_idle(simulation, instruments)
        return seconds / runs.num_records(instruments)
    return job


def minute_bars(market):
    job = replay_job([market.minutes(market.size(2000000))])
    yield in_yardsticks(market, 'no strategy, 2 million minute bars', job, 2)


def ticks(market):
    job = replay_job([market.ticks(market.size(5000000))])
    yield in_yardsticks(market, 'no strategy, 5 million ticks', job, 2)


def many_instruments(market):
    job = replay_job(market.daily(100, market.size(2500)))
    yield in_yardsticks(market, 'no strategy, 100 instruments x 2,500 daily bars', job, 5)
