"""An account kept in plain Python, independent of the library, to hold its simulations against."""
import collections
import math

# `shares` is negative for a sale.
Fill = collections.namedtuple('Fill', 'day ticker shares price commission')


class Ledger(object):
    """Counts profit, not cash: the account is worth what was paid in plus what its shares have gained."""

    def __init__(self, cash, rates):
        """`rates` holds each instrument's currency rate."""
        self.rates = rates
        self.fills = []
        self.shares = [0] * len(rates)
        self.prices = [0.0] * len(rates)
        self.nav = float(cash)

    def mark(self, ticker, price):
        self.nav += self.shares[ticker] * (price - self.prices[ticker]) * self.rates[ticker]
        self.prices[ticker] = price

    def fill(self, day, ticker, shares, price, commission):
        self.mark(ticker, price)
        self.shares[ticker] += shares
        self.nav -= commission * self.rates[ticker]
        self.fills.append(Fill(day, ticker, shares, price, commission))

    def follow(self, bars, wanted_shares, fixed_commission, commission_rate):
        """Trades through each instrument's daily bars, and returns [(day, net asset value at its end)].

        After each bar, `wanted_shares(ticker, day, close, shares held)` says what to hold from the next open.
        """
        curve = []
        wanted = list(self.shares)
        for of_day in zip(*bars):
            for ticker, bar in enumerate(of_day):
                change = wanted[ticker] - self.shares[ticker]
                if change:
                    cents = round((abs(change) * bar.open * commission_rate + fixed_commission) * 100, 6)
                    self.fill(bar.day, ticker, change, bar.open, math.ceil(cents) / 100)
                self.mark(ticker, bar.close)
                wanted[ticker] = wanted_shares(ticker, bar.day, bar.close, self.shares[ticker])
            curve.append((of_day[0].day, self.nav))
        return curve
