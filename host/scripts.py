"""Turns script text into the functions that the library runs, as strategies and as indicators.

A script is the body of a function without arguments. An indicator returns its value at the current bar:

    root = scripts.Root({'Average': 'return average(Price[0:Periods])'})
    slow = root.indicator('Average', period=30)
    strategy = scripts.compile_script('if Close[0] > Slow[0]: enterLong()', {'Slow': slow})

A script that assigns attributes of `Save` is persistent: they last from one bar to the next.
"""
import ast
import textwrap
import types

from host import lib

_SERIES = {'Open': 'FirstMid', 'High': 'HighMid', 'Low': 'LowMid', 'Close': 'LastMid'}
_SERIES.update((name, name) for name in '''FirstAsk FirstBid HighAsk HighBid LowAsk LowBid LastAsk LastBid
                                           Volume Time Date DateYear DateMonth DateDay WeekDay'''.split())
_TIME_FRAMES = {'Day': lib._TU_DAY, 'Week': lib._TU_WEEK, 'Month': lib._TU_MONTH, 'Year': lib._TU_YEAR}

# What every script sees.
STANDARD_NAMES = {name: getattr(lib, 'New%sAttr' % export)() for name, export in _SERIES.items()}
STANDARD_NAMES.update(Price=lib.MakePrice(), average=lib.Makeaverage(), stdDev=lib.MakestdDev(),
                      averageDev=lib.MakeaverageDev(), AvailableBarError=lib.GetCAvailableBarError(),
                      EmptyError=lib.GetCEmptyError(), OrderError=lib.GetCOrderError(),
                      NullOrderError=lib.GetCNullOrderError())

new_indicator = lib.MakeNewIndicator()


class SaveObject(object):
    """What a script finds under `Save`."""


def time_frames(simulation=None):
    """`Day`, `Week`, `Month` and `Year`, for charts or for the backtest `simulation`."""
    return {name: lib.NewTFMetaAttr(simulation, lib.NewTimeFrame(unit, 1), name)
            for name, unit in _TIME_FRAMES.items()}


def compile_script(text, names=(), title='script'):
    """The function of a script. Its `CodeDict` holds the standard names and `names`."""
    script = ast.parse(textwrap.dedent(text), title)
    module = ast.parse('def script(): pass')
    module.body[0].name = title
    module.body[0].body += script.body

    code_dict = dict(STANDARD_NAMES, __InitPers=_saved_names(script), __IterPers=0)
    code_dict.update(names)
    defined = {}
    exec(compile(module, title, 'exec'), code_dict, defined)
    function = defined[title]
    function.CodeDict = code_dict
    return function


def _global_names(code):
    """Those of its generator expressions and inner functions too."""
    inner = [_global_names(constant) for constant in code.co_consts if isinstance(constant, types.CodeType)]
    return set(code.co_names).union(*inner)


def _saved_names(script):
    return sorted({node.attr for node in ast.walk(script)
                   if isinstance(node, ast.Attribute) and isinstance(node.ctx, ast.Store)
                   and getattr(node.value, 'id', None) == 'Save'})


class Root(object):
    """The root script object: indicator sources by name, and the library's memo of their functions.

    An indicator's script sees `names`, its parameters, the time frames, and the other indicators by name.
    """

    def __init__(self, sources, names=()):
        self.BufferedNodes = {}
        self.sources = dict(sources)
        self._names = dict(time_frames(), **dict(names))
        self._functions = []

    def indicator(self, name, price=None, period=0, measure=False, **parameters):
        """An indicator series. `measure` has a dry run find out which bars and indicators it reads."""
        return new_indicator(self, name, parameters, price, period, None, False, measure)

    def bind(self, simulation):
        """Makes the time frames of all its indicators those of a backtest. They still serve on charts."""
        frames = time_frames(simulation)
        for names in [self._names] + [function.CodeDict for function in self._functions]:
            names.update(frames)

    def clear(self):
        """Forgets its functions. Those that name an indicator refer back to it, unseen by the collector."""
        self.BufferedNodes.clear()
        del self._functions[:]

    def raw_indicator(self, name, parameters, extra):
        """A new function of the indicator `name`; None if there is no such source."""
        if name not in self.sources:
            return None
        function = compile_script(self.sources[name], dict(self._names, **parameters), name)
        for other in _global_names(function.func_code) & set(self.sources) - {name}:
            function.CodeDict[other] = self.indicator(other)
        self._functions.append(function)
        return function


def install_factories():
    lib.SetGetNewSaveObject(SaveObject)
    lib.SetGetRawIndic(Root.raw_indicator)


install_factories()
