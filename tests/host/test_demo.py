"""The demo, run as a program, against a backtest in plain Python."""
import os
import re
import struct
import subprocess
import sys

from host.library import ROOT
from support import Child, TestCase, examples_of

sys.path.insert(0, os.path.join(ROOT, 'examples'))
import sample_prices  # noqa: E402

HEADER = 'Date,Open,High,Low,Close,Volume,Adj Close\n'


def adjusted_bars(path):
    """(open, low, close) of each day of a sample file, whose adjusted closes show nothing but the split."""
    with open(path) as text:
        rows = [map(float, line.split(',')[1:]) for line in list(text)[1:]]
    return [tuple(round(price / round(close / adjusted), 4) for price in (first, low, close))
            for first, _, low, close, _, adjusted in rows]


def trade_crossover(bars, money=25000):
    """The profit of each closed position, how many were stopped out, and the account's gain at each close."""
    def lead(day):
        closes = [close for _, _, close in bars[day - 29:day + 1]]
        return sum(closes[-10:]) / 10 - sum(closes) / 30

    profits, gains, stopped = [], [], 0
    shares, order = 0, None
    for day, (first, low, close) in enumerate(bars):
        if shares and (low < stop or order == 'sell'):
            stopped += low < stop
            profits.append(shares * ((low if low < stop else first) - entry) - 10)
            shares = 0
        elif order:
            shares, entry, stop = order[0], first, first - order[1]
        gains.append(sum(profits) + (shares * (close - entry) - 5 if shares else 0))

        order = None
        if shares and lead(day) < 0:
            order = 'sell'
        elif not shares and day >= 30 and lead(day) > 0 >= lead(day - 1):
            order = int(money / close), int(close * 5 + 1e-9) / 100.0
    return profits, stopped, gains


class DemoTest(TestCase):
    def setUp(self):
        self.folder = self.make_folder()

    def demo(self, *files):
        command = [sys.executable, os.path.join(ROOT, 'examples', 'demo.py'), '--output', 'out'] + list(files)
        child = subprocess.Popen(command, cwd=self.folder, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        text, errors = child.communicate()
        return Child(child.returncode, text, errors)

    def read(self, name):
        with open(os.path.join(self.folder, 'out', name), 'rb') as result:
            return result.read()

    def write(self, name, text):
        with open(os.path.join(self.folder, name), 'wb') as source:
            source.write(text)
        return name

    def assert_results(self, text, runs):
        """The table of results shows what the closed positions and daily gains of each instrument add up to."""
        profits = [profit for closed, _, _ in runs for profit in closed]
        equity = [100000 + sum(of_day) for of_day in zip(*[gains for _, _, gains in runs])]
        wins = [profit for profit in profits if profit > 0]
        self.assertGreater(sum(stopped for _, stopped, _ in runs), 0)
        expected = {
            'Net asset value': equity[-1],
            'Return': equity[-1] / 1000 - 100,
            'Deepest drawdown': 100 * min(nav / max(equity[:n + 1]) - 1 for n, nav in enumerate(equity)),
            'Closed positions': len(profits),
            'Win rate': 100.0 * len(wins) / len(profits),
            'Profit factor': sum(wins) / (sum(wins) - sum(profits)),
            'Average profit': sum(profits) / len(profits),
            'Best position': max(profits),
            'Worst position': min(profits),
            'Commissions': 10 * len(profits)}
        table = dict(re.findall(r'(?m)^  (\w[a-z ]*[a-z]) +(-?[\d,.]+)%?$', text))
        self.assertItemsEqual(table, expected)
        for title in table:
            shown = float(table[title].replace(',', ''))
            self.assertAlmostEqual(shown, expected[title], msg=title, delta=0.0051)

    def test_sample_run_agrees_with_plain_python(self):
        demo = self.demo()
        self.assertEqual((demo.status, demo.errors), (0, ''))
        self.assert_results(demo.text, [trade_crossover(adjusted_bars(os.path.join(self.folder, 'out', name + '.csv')))
                                        for name in ('ALDER', 'BIRCH', 'CEDAR')])

        self.assertIn('split 2 for 1 on 2018/06/04', demo.text)
        self.assertNotIn('End simulation', demo.text)
        self.assertIn('End simulation', self.read('library.log'))
        self.assertEqual(struct.unpack('>II', self.read('chart.png')[16:24]), (1600, 1000))

    def test_users_own_short_and_untidy_files(self):
        demo = self.demo(self.write('one day.csv', '2024-03-01,10,10,10,10,0,10'),
                         self.write('newest first.txt', '\xef\xbb\xbf' + HEADER.replace('\n', '\r\n') +
                                    '2024-03-05,9,9,8,8,5,8\r\n2024-03-04,null,null,null,null,null,null\r\n'
                                    '2024-03-01,8,9,8,9,5,9\r\n'),
                         self.write('gaps.csv', 'Date,Open,High,Low,Close,Volume\n\n2024-03-01,8,9,8,9,5\n'
                                    'abc,1,2,3,4,5\n\n2024-03-04,8,9,8,x,5\n2024-03-05,9,9,8,8,5\n\n'))
        self.assertEqual((demo.status, demo.errors), (0, ''))
        self.assertRegexpMatches(demo.text, r'one day +1 days(.|\n)*first +2 days(.|\n)*gaps +2 days(.|\n)*'
                                            r'value +100,000.00')
        # Lines that the library passes over are counted, blank ones not.
        self.assertNotIn('one day.csv:', demo.text)
        self.assertIn('newest first.txt: 1 of its 3 lines of prices was left out, as its date or prices', demo.text)
        self.assertIn('gaps.csv: 2 of its 4 lines of prices were left out, as their dates or prices', demo.text)
        self.assertTrue(self.read('chart.png'))

    def test_columns_are_read_by_the_names_in_the_header(self):
        lines = ['2024-03-01,8,9,7.5,8.5,500,4.25', '2024-03-04,8.5,10,8,9.5,700,4.75']
        # The header in the library's order, another common one, and one quoted and out of any order.
        orders = [(HEADER, [0, 1, 2, 3, 4, 5, 6]),
                  ('Date,Open,High,Low,Close,Adj Close,Volume\n', [0, 1, 2, 3, 4, 6, 5]),
                  ('"Volume", "adj close",CLOSE,Low,High,Open,Date\n', [5, 6, 4, 3, 2, 1, 0])]
        shown = []
        for number, (header, order) in enumerate(orders):
            rows = [','.join(line.split(',')[column] for column in order) for line in lines]
            demo = self.demo(self.write('%d.csv' % number, header + '\n'.join(rows) + '\n'))
            self.assertEqual((demo.status, demo.errors), (0, ''), header)
            # How often the progress is shown, and how long the run took, vary with the machine's load.
            shown.append(re.sub(r'^%d +|\rBacktesting: [\d/]+| done in \d+ ms' % number, '', demo.text))
        self.assertIn('2 days, 2024/03/01 to 2024/03/04', shown[0])
        self.assertEqual(shown[1:], shown[:1] * 2)

    def test_file_without_adjusted_closes_takes_the_closes_for_them(self):
        # The sample that splits, as a vendor without adjusted closes gives it, with a column that the demo does
        # not know: its prices are traded as they are, and the halving of its quotes is no split.
        lines = [line.split(',') for line in sample_prices.history(*sample_prices.INSTRUMENTS[0][1:])]
        text = 'Date,Open,High,Low,Close,Volume,OpenInterest\n' + ''.join(
            ','.join(fields[:6] + [str(7 * number)]) + '\n' for number, fields in enumerate(lines))
        demo = self.demo(self.write('ALDER.csv', text))
        self.assertEqual((demo.status, demo.errors), (0, ''))
        self.assertEqual(demo.text.count('Adj Close'), 1)
        self.assertIn('ALDER.csv has no column Adj Close: its closes are taken as adjusted closes', demo.text)
        self.assertNotIn('split', demo.text.replace('no split', ''))
        bars = [(float(first), float(low), float(close)) for _, first, _, low, close, _, _ in lines]
        self.assert_results(demo.text, [trade_crossover(bars, money=75000)])

    def test_unusable_file_gets_one_sentence(self):
        line = '2012-01-04,10,11,9,10,500,10\n'
        for name, sentence in [
                ('missing.csv', 'Cannot read missing.csv: No such file or directory.'),
                (self.write('empty.csv', HEADER), 'No line of empty.csv has the form'),
                (self.write('no volume.csv', 'Date,Open,High,Low,Close,Adj Close\n' + line),
                 'no volume.csv has no column Volume.'),
                (self.write('future.csv', line.replace('2012', '2031')), 'future.csv holds a date or price')]:
            demo = self.demo(name)
            self.assertEqual((demo.status, demo.errors.count('\n')), (1, 1), demo.errors)
            self.assertIn(sentence, demo.errors)

    def test_readme_shows_the_examples_as_they_are(self):
        for shown, name in zip(examples_of('README.md'), ['Crossover', 'Average']):
            with open(os.path.join(ROOT, 'examples', name + '.script')) as script:
                self.assertEqual(shown, script.read())
        self.assertEqual(len(examples_of('README.md')), 2)
