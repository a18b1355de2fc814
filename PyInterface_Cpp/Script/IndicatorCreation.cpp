// Making indicators: the host's factory, the memo of its raw functions, and copies with other parameters.
#include <Python.h>

#include <algorithm>
#include <utility>

#include "PyInterface_Cpp/Bridge/ObjMisc.h"
#include "PyInterface_Cpp/Script/Exports.h"
#include "PyInterface_Cpp/Script/TSLIndicator.h"

namespace {

constexpr int MaxPeriod = 1'000'000;

/// A period that is refused stays refused.
int ClampPeriod(long long Period) {
  // One step beyond either end of the accepted range is kept, so `_NewIndicator` still sees a bad
  // value: -7 becomes -1 and 5'000'000 becomes 1'000'001. Everything in that range fits an `int`,
  // so the cast cannot wrap a huge number into a valid period.
  return static_cast<int>(std::clamp<long long>(Period, -1, MaxPeriod + 1));
}

// Empty until `SetGetRawIndic` is given a factory; `_NewIndicator` refuses to make anything while
// it is.
CImmortal<py_object> GetRawIndicFun;

py_dict MemoLevel(const py_object& Level) {
  CHECK_INPUT(PyDict_Check(Level.get()), "!Obj || PyDict_Check(Obj)");
  return py_dict(Level.get());
}

py_dict GetSubDict(const py_dict& Dict, const py_object& Key) {
  if (const py_object Level = Dict[Key]) return MemoLevel(Level);
  py_dict Level;
  // The new level is hung into its parent before it is returned, so what the caller adds to it
  // lands in the memo.
  Dict.setitem(Key, Level);
  return Level;
}

/// A parameter's value together with its type, and so are the items of a tuple: 1, 1.0 and True are one key
/// of a dict, yet `k / 2` tells them apart. `unicode` is welcome here.
py_object TypedValue(PyObject* Value) {
  // Tuples may be nested, and each level is one more call.
  const CRecursionGuard Guard;
  py_object Typed = py_object::borrow(Value);
  if (PyTuple_Check(Value)) {
    const Py_ssize_t Size = PyTuple_GET_SIZE(Value);
    // `PyTuple_SET_ITEM` takes over a reference, hence the `release()`. The tuple (1, 2.0) ends up
    // as (tuple, ((int, 1), (float, 2.0))).
    Typed = py_object(PyTuple_New(Size), true);
    for (Py_ssize_t Id = 0; Id < Size; ++Id)
      PyTuple_SET_ITEM(Typed.get(), Id, TypedValue(PyTuple_GET_ITEM(Value, Id)).release());
  }
  return make_tuple(py_object::borrow(reinterpret_cast<PyObject*>(Py_TYPE(Value))), Typed);
}

/// The same parameters in any order give the same key, and only those.
py_frozen_set ParamsKey(const py_dict& Params) {
  // Each parameter becomes (name, (type, value)). The set hashes them, so a value that has no
  // hash, such as a list, cannot be part of a key.
  const py_list Items = Params.items();
  py_list Typed;
  for (Py_ssize_t Id = 0; Id < PyList_GET_SIZE(Items.get()); ++Id) {
    PyObject* Item = PyList_GET_ITEM(Items.get(), Id);
    Typed.append(
        make_tuple(py_object::borrow(PyTuple_GET_ITEM(Item, 0)), TypedValue(PyTuple_GET_ITEM(Item, 1))));
  }
  return py_frozen_set(Typed);
}

/// By period, the raw functions of a name, a price and a set of parameters.
py_dict GetFunDict(const CIndicRecipe& Recipe) {
  // The memo hangs on the root object, not on this module. Its levels are name, price, parameters
  // and then period, so periods 10 and 20 of one indicator differ only in the last.
  const py_object BufferedNodes = Recipe.RootTSL.getattr("BufferedNodes");
  CHECK_INPUT(!!BufferedNodes);
  const py_dict ByPrice = GetSubDict(MemoLevel(BufferedNodes), Recipe.Name);
  const py_dict ByParams = GetSubDict(ByPrice, PriceKey(Recipe.Price));
  return GetSubDict(ByParams, ParamsKey(Recipe.Params));
}

py_object MakeRawFun(const CIndicRecipe& Recipe, const py_object& Extra) {
  const CScriptCall Call;
  CHECK_INPUT(GetRawIndicFun->callable(), "callable()");
  py_object RawFun = GetRawIndicFun->invoke(Recipe.RootTSL, Recipe.Name, Recipe.Params, Extra);
  CHECK_INPUT(!RawFun.isnone(), "unknown indicator");
  return RawFun;
}

// `__IterPers` is looked at only when the script has no `InitPersistentVars`, and must then be an
// integer.
bool IsPersistent(const IPersistentScript& Script) {
  if (Script.InitPersistentVars) return true;
  const py_object IterPers = Script.CodeDict["__IterPers"];
  CHECK_INPUT(IterPers.isint(), "isint()");
  return IntegerValue(IterPers.get()) != 0;
}

py_object NewIndicatorCall(PyObject* Args) {
  CIndicRecipe Recipe;
  py_object Extra;
  long long Period = 0, Force = 0, TestPeriod = 0;
  ExtractArgs(Args, &Recipe.RootTSL, &Recipe.Name, &Recipe.Params, &Recipe.Price, &Period, &Extra, &Force,
              &TestPeriod);
  // Clamped while still a `long long`, before the recipe narrows it to `int`.
  Recipe.Period = ClampPeriod(Period);
  // Having no price is expressed by an empty handle from here on; None itself would fail the
  // `IsIterable` check in `_NewIndicator`.
  if (Recipe.Price.isnone()) Recipe.Price.reset();
  py_object Indicator = _NewIndicator(std::move(Recipe), Extra, Force != 0);
  // Only zero or not matters here; the number itself is not passed on.
  if (TestPeriod != 0) GetIndicator(Indicator.get())->Measure();
  return Indicator;
}

// The reference points into `O` and is good only as long as `O` lives.
const CIndicator& IndicatorArg(PyObject* O) {
  CHECK_ARG(IsIndicator(O));
  return *GetIndicator(O);
}

py_object CallIndicatorCall(PyObject* Args) {
  CHECK_ARG(PyTuple_Size(Args) == 1);
  PyObject* O = GetArg<PyObject*>(Args, 0);
  CHECK_ARG(IsIterable(O), "IsType(O)");
  return IndicatorArg(O).CallOnce();
}

}  // namespace

// An indicator used as a price is keyed by its function, because `_NewIndicator` wraps a memoized
// function in a new object. Two separately made but equal inner indicators thus lead to the same
// branch of the memo. No price at all is keyed by None.
py_object PriceKey(const py_object& Price) {
  if (const CIndicator* pIndicator = GetIndicator(Price.get())) return pIndicator->Fun;
  return Price ? Price : py_object::none();
}

// `MakeScript` reads `Fun` and `CodeDict` from the base and also `Recipe`, so `Recipe` has to be
// declared before `Script` in the class: members are initialized in the order of their
// declaration.
CIndicator::CIndicator(const py_object& RawFun, CIndicRecipe NewRecipe)
    : IPersistentScript(RawFun), Recipe(std::move(NewRecipe)), Script(MakeScript()) {}

// Without a price of its own, the indicator reads that of its caller. One that merely names a
// sequential indicator is also evaluated bar after bar, but is not marked persistent and so asks
// for no warm-up.
CIndicScript CIndicator::MakeScript() const {
  const py_object& Price = Recipe.Price;
  const bool bPersistent = IsPersistent(*this);
  return {Fun,
          CodeDict,
          {Price, PriceKey(Price), !Price || SeriesOf(Price.get()).ReadsOuterPrice()},
          bPersistent || NamesSequentialIndicator(),
          bPersistent};
}

// One level of search is enough, as every indicator settled its own flag when it was made: if C
// names B and B names a persistent A, B is already marked when C looks at it. The dict must not
// change during the loop, and its values are borrowed.
bool CIndicator::NamesSequentialIndicator() const {
  PyObject* Value = nullptr;
  for (Py_ssize_t Position = 0; PyDict_Next(CodeDict.get(), &Position, nullptr, &Value);) {
    const CIndicator* pOther = GetIndicator(Value);
    if (pOther && pOther->Script.bIterPers) return true;
  }
  return false;
}

// Makes a variant and leaves this indicator as it is. An integer sets the period, the last one
// winning; the first iterable sets the price; other positional arguments are passed over, and
// keywords override parameters of the same name.
py_object CIndicator::__call__(const py_tuple& Args, const py_dict& Kw) const {
  CHECK_INPUT(Args.size() > 0 || Kw, "indicator called with no parameter");
  const CRecursionGuard Guard;
  CIndicRecipe Copy = Recipe;
  bool bHasNewPrice = false;
  for (int i = 0; i < Args.size(); ++i) {
    const py_object Arg = Args[i];
    if (Arg.isint()) {
      Copy.Period = ClampPeriod(IntegerValue(Arg.get()));
    } else if (IsIterable(Arg.get()) && !std::exchange(bHasNewPrice, true)) {
      // The new series goes to the bottom of a chain of indicators.
      Copy.Price = IsIndicator(Recipe.Price.get()) ? Recipe.Price.invoke(Arg) : Arg;
    }
  }
  // The copied recipe still shares the parameter dict with this indicator, so without a copy of
  // its own the update would change both.
  Copy.Params = Recipe.Params.copy();
  if (Kw) Copy.Params.update(Kw);
  return _NewIndicator(std::move(Copy), py_object::none(), false);
}

py_object _NewIndicator(CIndicRecipe Recipe, const py_object& Extra, bool bForce) {
  CHECK_INPUT(Recipe.Period >= 0, "negative indicator period");
  CHECK_INPUT(Recipe.Period <= MaxPeriod, "invalid indicator period");
  CHECK_ARG(!Recipe.Price || IsIterable(Recipe.Price.get()), "!Price || IsIterable(Price.get())");
  CHECK_INPUT(Recipe.RootTSL && *GetRawIndicFun, "!!RootTSL && GetRawIndicFun");

  const py_dict Functions = GetFunDict(Recipe);
  const py_int Key(Recipe.Period);
  // `Extra` is no part of the key: it reaches the factory on a miss or with `bForce`, and has no
  // effect on a hit.
  py_object RawFun = Functions[Key];
  if (!RawFun || bForce) {
    RawFun = MakeRawFun(Recipe, Extra);
    // Stored only once the factory has delivered, so a failure leaves the memo as it was. A forced
    // function replaces the old one for later calls, while indicators made earlier keep theirs.
    Functions.setitem(Key, RawFun);
  }
  return NewSeries<CIndicator>(RawFun, std::move(Recipe));
}

// The memos are left alone, so functions from an earlier factory are still handed out on a hit.
void SetGetRawIndic(PyObject* Factory) {
  PyEntry([&] { *GetRawIndicFun = py_object(Factory); });
}

PyObject* MakeNewIndicator() { return MakeFunction<NewIndicatorCall>("NewIndicator"); }

PyObject* MakeCallIndicator() { return MakeFunction<CallIndicatorCall>("CallIndicator"); }

int GetPeriodIndependent(PyObject* Indicator) {
  return PyEntry([&] { return IndicatorArg(Indicator).bPeriodIndependent ? 1 : 0; });
}

int GetNeededPeriod(PyObject* Indicator) {
  return PyEntry([&] { return IndicatorArg(Indicator).NeededBars; });
}

int GetPeriod(PyObject* Indicator) {
  return PyEntry([&] { return IndicatorArg(Indicator).Recipe.Period; });
}

PyObject* GetCodeDict(PyObject* Indicator) {
  return PyEntry([&] { return IndicatorArg(Indicator).CodeDict; });
}
