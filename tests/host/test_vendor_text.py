"""Yahoo and IQFeed text, translated into bar dictionaries."""
from support import TestCase, captured_output, lib

YAHOO_HEADER = 'Date,Open,High,Low,Close,Volume,AdjClose\n'
LINE = '2012-01-04,10.50,11.00,10.00,10.80,12345,10.20'
LINE_BAR = {(20120104, 0): (12345.0, 10.5, 11.0, 10.0, 10.8, 10.2)}

RECORDS = ('2013-05-17 09:31:00,1.30,1.20,1.25,1.28,5000,120\n'
           '2013-05-17 09:32:00,1.31,1.27,1.28,1.30,5100,100\nEND\n')


def records_bars(first_volume, second_volume):
    return {(20130517, 34260): (first_volume, 1.25, 1.30, 1.20, 1.28, 1.28),
            (20130517, 34320): (second_volume, 1.28, 1.31, 1.27, 1.30, 1.30)}


class YahooTest(TestCase):
    def test_zero_prices_are_repaired_or_dropped_with_either_line_end(self):
        text = YAHOO_HEADER + ('2012-01-06,0,11,10,10.5,1,10\n'
                               '2012-01-05,10.50,11.00,0,10.80,123456789,10.20\n'
                               '2012-01-04,10.00,10.50,9.90,0,500,9.50\n'
                               '2012-01-03,0,,10.10,10.60,1000,10.00\n')
        expected = {(20120105, 0): (123456792.0, 10.5, 11.0, 10.8, 10.8, 10.2),
                    (20120103, 0): (1000.0, 10.8, 10.6, 10.1, 10.6, 10.0)}
        self.assertEqual(lib.GetYahooTranslated(text), expected)
        self.assertEqual(lib.GetYahooTranslated(text.replace('\n', '\r\n')), expected)

    def test_a_line_needs_exactly_seven_ended_fields(self):
        for text, expected in [
                ('', {}),
                (LINE, {}),
                (LINE + '\r', {}),
                (LINE + ' \n', {}),
                (LINE + ',7\n', {}),
                (LINE + ',USD\n', LINE_BAR),
                (LINE.replace(',12345', '') + '\n', {}),
                (LINE.replace(',12345', '\r,12345') + '\n', {}),
                (LINE.replace('10.50', '-10.5.9') + '\n', LINE_BAR),
                (LINE.replace('10.50', '10.5'.ljust(62, '0')) + '\n', LINE_BAR),
                (LINE.replace('10.50', '10.5'.ljust(63, '0')) + '\n', {}),
                (LINE.replace('10.50', '9') + '\n' + LINE + '\n', LINE_BAR)]:
            self.assertEqual(lib.GetYahooTranslated(text), expected, repr(text))

    def test_an_overlong_date_does_not_wrap_into_a_valid_one(self):
        bars = lib.GetYahooTranslated(LINE.replace('2012-01-04', str(2 ** 32 + 20120104)) + '\n')
        self.assertGreater(bars.keys()[0][0], 25000000)

    def test_null_text_is_refused(self):
        self.assertRefused(TypeError, 'RawData', lib.GetYahooTranslated, None)


class IQFeedTest(TestCase):
    def test_records_may_be_cut_anywhere(self):
        for cut in range(len(RECORDS)):
            chunks = [RECORDS[:cut], '', RECORDS[cut:]]
            self.assertEqual(lib.GetIQFeedTranslated(chunks, 0), records_bars(120.0, 100.0))
            self.assertEqual(lib.GetIQFeedTranslated(chunks, 1), records_bars(5000.0, 5100.0))

    def test_line_ends_and_the_end_of_the_history(self):
        both = records_bars(120.0, 100.0)
        for chunks, expected in [
                ([], {}),
                (['\n' + RECORDS], {}),
                ([RECORDS.replace('\n', '\r\n')], both),
                ([RECORDS.replace('\n', ',\n')], both),
                ([RECORDS.replace('\n', ',7\n')], both),
                ([RECORDS, RECORDS.replace('2013', '2014'), None], both),
                ([RECORDS[:30] + '\0ignored', RECORDS[30:]], both),
                ([RECORDS[:48]], {})]:
            self.assertEqual(lib.GetIQFeedTranslated(chunks, 0), expected, chunks)

    def test_numbers_are_the_leading_part_of_their_field(self):
        record = '2013-05-17 00:05:30,+1.5e1x,-.5,nan,%s,3000000000.9,' % '2.'.ljust(63, '0')
        self.assertEqual(lib.GetIQFeedTranslated([record], 1),
                         {(20130517, 330): (3e9, 0.0, 15.0, -0.5, 2.0, 2.0)})

    def test_malformed_input_is_refused(self):
        inconsistent = 'IsValidSecond(Seconds) && IsValidDay(Day)'
        for chunks, error, text in [
                ((RECORDS,), TypeError, 'PyList_Check(RawDataList)'),
                ([unicode(RECORDS)], TypeError, '!pObj || !PyUnicode_Check(pObj)'),
                ([7], TypeError, 'isstr()'),
                (['2' * 64], RuntimeError, 'k < SIZE2'),
                (['2013-05-17 09:31:00.5,'], RuntimeError, "c != '.'"),
                (['2013-05-17,'], RuntimeError, 'Year && Month && Day'),
                (['2013-05-17 24:00:00,'], RuntimeError, inconsistent),
                (['2013-05-17 00:00:%d,' % 2 ** 32], RuntimeError, inconsistent),
                (['%s-05-17 00:00:00,' % ('2' * 40)], RuntimeError, inconsistent),
                ([RECORDS.replace('\n', ',7,8\n')], RuntimeError, "c == '\\n'")]:
            with captured_output():
                self.assertRefused(error, text, lib.GetIQFeedTranslated, chunks, 0)
