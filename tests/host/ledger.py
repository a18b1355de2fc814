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


class CashLedger(Ledger):
    """Also counts the cash, and decides which entries it pays for, in the account's currency throughout.

    An opening fill costs its shares x price x rate, short as well as long, and needs no more than leverage x
    cash. A long share is then worth its price, a short one twice its average entry price less the price.
    """

    def __init__(self, cash, rates, leverage):
        Ledger.__init__(self, cash, rates)
        self.cash = float(cash)
        self.leverage = leverage
        self.entry_prices = [0.0] * len(rates)
        self.printed = []
        self.paid = []  # (cost, leverage x cash) of each fill that opened or added shares

    def share_value(self, ticker, price):
        if self.shares[ticker] < 0:
            price = 2 * self.entry_prices[ticker] - price
        return price * self.rates[ticker]

    def fill(self, day, ticker, shares, price, commission):
        held = self.shares[ticker]
        if held * shares < 0:
            assert abs(shares) <= abs(held), 'no reversals here'
            self.cash += abs(shares) * self.share_value(ticker, price)
        else:
            self.cash -= abs(shares) * price * self.rates[ticker]
            cost = self.entry_prices[ticker] * abs(held) + price * abs(shares)
            self.entry_prices[ticker] = cost / (abs(held) + abs(shares))
        self.cash -= commission * self.rates[ticker]
        Ledger.fill(self, day, ticker, shares, price, commission)

    def size(self, ticker, amount, price):
        """The shares of a `PositionSize`: a number of shares, a percentage of the net asset value or money."""
        if not isinstance(amount, str):
            return int(amount)
        share_price = price * self.rates[ticker]
        if amount.endswith('%'):
            return int(self.nav * float(amount[:-1]) / 100 / share_price)
        return int(float(amount.rstrip('$')) / share_price)

    def enter(self, ticker, direction, amount, price):
        """The shares of an entry sent at `price`; 0 if the cash does not cover them now."""
        shares = self.size(ticker, amount, price)
        cost, available = price * shares * self.rates[ticker], max(0.0, self.leverage * self.cash)
        if cost > available:
            self.printed.append('Not enough cash: %g < %g' % (cost, available))
        elif not shares:
            self.printed.append('Null NumShares')
        return direction * shares if 0 < cost <= available else 0

    def try_fill(self, day, ticker, shares, price, commission):
        if self.shares[ticker] * shares >= 0:
            cost, available = abs(shares) * price * self.rates[ticker], max(0.0, self.leverage * self.cash)
            if cost > available:
                self.printed.append('Not enough cash to fill order.')
                return
            self.paid.append((cost, available))
        self.fill(day, ticker, shares, price, commission)

    def trade(self, bars, plan, fixed_commission):
        """Trades through the instruments' daily bars, all of the same days; returns [(day, cash, net asset value)].

        Once the bars of a day are in, `plan(ticker, day, shares held)` gives what to do at the next open:
        'exit', or entries as (direction, PositionSize).
        """
        curve = []
        waiting = [[] for _ in bars]
        turns = range(len(bars))
        for of_day in zip(*bars):
            for ticker in turns:
                bar = of_day[ticker]
                for shares in waiting[ticker]:
                    self.try_fill(bar.day, ticker, shares, bar.open, fixed_commission)
                self.mark(ticker, bar.close)
            # The strategies of one time see every instrument's bar of that time, and the account after it.
            for ticker in turns:
                bar = of_day[ticker]
                held = self.shares[ticker]
                orders = [-held if step == 'exit' else self.enter(ticker, step[0], step[1], bar.close)
                          for step in plan(ticker, bar.day, held)]
                waiting[ticker] = [shares for shares in orders if shares]
            curve.append((of_day[0].day, self.cash, self.nav))
            # Among records of one time, the instrument just replayed goes on and the others follow as they waited.
            turns = turns[-1:] + turns[:-1]
        return curve
