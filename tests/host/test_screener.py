"""Keywords of a screen: names in an indicator's script, whose values the host computes on demand."""
import backtests
import support
from host import lib, scripts


class Keywords(support.TestCase):
    def setUp(self):
        self.screen = scripts.Root({'Screen': 'return Size > 10 and Ratio[0]'}).indicator('Screen')
        self.names = lib.GetCodeDict(self.screen)
        self.asked = []

    def keywords(self, item, known=()):
        def reader(key):
            return lambda item: self.asked.append(key) or item[key]

        return lib.ScreenerKeywords(self.screen, {key: reader(key) for key in ('size', 'ratio')},
                                    {'size': 'Size', 'ratio': 'Ratio'}, item, dict(known))

    def test_only_what_the_script_reads_is_computed_and_only_once(self):
        chart = lib.NewBarGetter(backtests.ONE_DAY, [lib.NewBar(backtests.at(backtests.FIRST_DAY), *[1] * 9)])
        for size, known, value, asked in [(5, {}, 0, ['size']), (20, {}, 1.5, ['size', 'ratio']),
                                          (20, {'ratio': 7}, 7, ['size'])]:
            self.asked = []
            setter = self.keywords({'size': size, 'ratio': 1.5}, known)
            for _ in range(2):
                lib.ClearIndicResults()
                with chart, setter:
                    self.assertEqual(self.screen[0], value)
            self.assertEqual(self.asked, asked)

    def test_a_keyword_is_a_series_of_one_value_that_is_asked_for_again_after_a_failure(self):
        item = {}
        with self.keywords(item, {'ratio': None}):
            size, ratio = self.names['Size'], self.names['Ratio']
        self.assertRaises(KeyError, list, size)
        item['size'] = 3
        self.assertEqual((list(size), list(ratio), str(size)), ([3], [None], 'CCallbackIterable'))
        self.assertRefused(RuntimeError, 'this value is not available', lambda: size[1])

    def test_the_truth_of_a_keyword_that_is_its_own_value_is_refused(self):
        item = {}
        with self.keywords(item):
            item['size'] = self.names['Size']
        self.assertRaisesRegexp(RuntimeError, 'maximum recursion depth', bool, item['size'])

    def test_setters_nest_and_put_back_what_they_shadowed(self):
        self.names['Size'] = 'own'
        with self.keywords({'size': 1}):
            with self.keywords({'size': 2}):
                self.assertEqual(self.names['Size'][0], 2)
            self.assertEqual(self.names['Size'][0], 1)
        self.assertEqual((self.names['Size'], 'Ratio' in self.names), ('own', False))

    def test_a_deleted_tag_is_reported_after_the_others_are_restored(self):
        self.names['Size'] = 'own'
        for tag in 'Size', 'Ratio':
            setter = self.keywords({})
            setter.__enter__()
            del self.names[tag]
            self.assertRefused(RuntimeError, 'pScript->CodeDict.contains(Key)', setter.__exit__)
            self.assertEqual((self.names['Size'], 'Ratio' in self.names), ('own', False))

    def test_refusals(self):
        for error, text, script, properties in [
                (TypeError, 'IsType(O)', None, {}), (TypeError, 'pScript', lib.MakePrice(), {}),
                (TypeError, '!Obj || PyDict_Check(Obj)', self.screen, []),
                (TypeError, '!Obj || PyString_Check(Obj)', self.screen, {1: len}),
                (RuntimeError, 'TagKeywordDict.contains(Key)', self.screen, {'size': len})]:
            self.assertRefused(error, text, lib.ScreenerKeywords, script, properties, {}, 'item', {})
        with lib.ScreenerKeywords(self.screen, {'size': 5}, {'size': 'Size'}, 'item', {}):
            self.assertRefused(TypeError, 'callable()', lambda: self.names['Size'][0])
