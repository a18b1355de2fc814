"""List statistics, word substitution and the catalogue of sources."""
from host import lib
from support import TestCase


class Statistics(TestCase):
    def test_values(self):
        for values, expected in [([1, 2.0, long(3), 4], (2.5, 1.25 ** 0.5, 1)), ((7,), (7, 0, 0)),
                                 ({True: 'a', False: 'b'}, (0.5, 0.5, 0.5)),
                                 ([1.0, 3.0] * 500, (2, 1, 1))]:
            for make, value in zip((lib.Makeaverage, lib.MakestdDev, lib.MakeaverageDev), expected):
                self.assertEqual((make()(values), make()(iter(values), ignored=1)), (value, value))

    def test_refusals_name_their_function(self):
        for name in 'average', 'stdDev', 'averageDev':
            function = getattr(lib, 'Make' + name)()
            self.assertRefused(TypeError, name + ' expected exactly 1 argument', function, [1], [2])
            self.assertRefused(lib.GetCEmptyError(), name + ' argument is an empty sequence', function, [])
            for values in '12', [1, None], (u'1',):
                self.assertRefused(ValueError, name + ' arg is not a numeric sequence', function, values)
            for error, values in [(TypeError, 5), (TypeError, u'12'), (OverflowError, [10 ** 30]),
                                  (ZeroDivisionError, (1 / n for n in (1, 0)))]:
                self.assertRaises(error, function, values)


class Substitution(TestCase):
    def test_the_result_may_be_of_any_length(self):
        self.assertEqual(lib.SubWord('n+' * 100000 + '"n" # n', {'n': '14'}), '14+' * 100000 + '"n" # n')

    def test_only_a_dictionary_of_strings_will_do(self):
        for replacements in [], {'a': 1}, {1: 'a'}, {'a': u'b'}:
            self.assertRaises(TypeError, lib.SubWord, 'a', replacements)
        self.assertRaises(TypeError, lib.SubWord, None, {})


class Catalogue(TestCase):
    def test_categories_keep_the_paths_that_exist(self):
        paths = ['s/b', 's/a', 's/c']
        categories = {1: {2: ['s/a', 's/gone', 's/b', 's/a'], 'label': ['s/gone']}, 'names': 7}
        names = {'s/c': (None, 'Cross'), 's/a': (None, ''), 's/gone': (None, 'Gone')}
        self.assertEqual(lib.GetSourceHierarchy(paths, categories, names),
                         {1: {2: ['s/b', 's/a', 's/a'], 'label': ['s/gone']}, 'alphabetical': {'': paths},
                          'names': {'': ['s/c']}})
        self.assertEqual(lib.GetSourceHierarchy([], categories, names),
                         {1: {2: [], 'label': ['s/gone']}, 'names': 7})

    def test_long_lists_are_grouped_by_file_name_and_by_name(self):
        paths = ['z/y/%s%d' % (letter, n) for n in range(30, 0, -1) for letter in 'ab']
        catalogue = lib.GetSourceHierarchy(paths, {}, {path: (0, 'Same') for path in paths})
        self.assertEqual(catalogue, {'alphabetical': {'a': {'': paths[::2]}, 'b': {'': paths[1::2]}},
                                     'names': {'Same': {'': paths}}})

    def test_refusals(self):
        for error, text, arguments in [
                (RuntimeError, '0', (['/a'], {}, {})), (RuntimeError, '0', (['a'], {}, {})),
                (TypeError, '!Obj || PyList_Check(Obj)', ((), {}, {})),
                (TypeError, '!Obj || PyDict_Check(Obj)', ([], [], {})),
                (TypeError, 'isstr()', (['s/a'], {1: [2]}, {})),
                (TypeError, 'H.isdict()', ([], {1: 'a'}, {})),
                (TypeError, 'pObj && Id>=0 && Id<size()', (['s/a'], {}, {'s/a': ('a',)}))]:
            self.assertRefused(error, text, lib.GetSourceHierarchy, *arguments)
        endless = {}
        endless[1] = endless
        self.assertRaises(RuntimeError, lib.GetSourceHierarchy, [], endless, {})
        doubling = reduce(lambda inner, _: {1: inner, 2: inner}, range(60), {})
        self.assertRefused(RuntimeError, 'too many categories', lib.GetSourceHierarchy, [], doubling, {})
