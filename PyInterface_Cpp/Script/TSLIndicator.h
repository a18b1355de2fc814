/// Indicators: series whose value at a bar is the result of a script. Used under the interpreter lock.
#pragma once

#include <Python.h>

#include <vector>

#include "PyInterface_Cpp/Script/IndicatorSlice.h"
#include "PyInterface_Cpp/Script/TSLBase.h"
#include "PyInterface_Cpp/Script/TSLIterable.h"

/// What an indicator is made from, and what calling it varies.
struct CIndicRecipe {
  py_object RootTSL;  ///< The host's root script object, which keeps the memo of raw functions.
  py_string Name;
  py_dict Params;
  py_object Price;  ///< An "Iterable" object, or an empty handle.
  int Period;       ///< The length of its window; 0 for that of its caller.
};

class CIndicator final : public IIterable, public IPersistentScript {
public:
  CIndicator(const py_object& RawFun, CIndicRecipe Recipe);

  int __len__() const override;
  py_object __str__() const override;
  py_object __getitem__(long Id) const override;
  py_list __getslice__(long i, long j) const override;
  /// A copy with another period (an int), price (a series) or parameters (the keywords).
  py_object __call__(const py_tuple& Args, const py_dict& Kw) const override;
  bool ReadsOuterPrice() const override { return Script.Price.bReadsOuterPrice; }

  /// Runs the script once in the current window: no cache, no warm-up and no period of its own.
  py_object CallOnce() const;

  /// Sets `NeededBars`, `bPeriodIndependent` and the slices, by two dry runs. Holds `GetterMutex`.
  void Measure();

  CIndicRecipe Recipe;
  int NeededBars = -1;              ///< How many bars one evaluation reads; -1 until it is measured.
  bool bPeriodIndependent = false;  ///< That number is the same for any period.

private:
  CIndicScript MakeScript() const;
  bool NamesSequentialIndicator() const;

  /// One dry run.
  void Process();
  /// Computes and caches, oldest bar first, what the items `Start` to `End` - 1 read of other indicators.
  void PreProcess(IBarGetter& Getter, int Start, int End) const;

  const CIndicScript Script;
  std::vector<NFuns::CIndicSlice> Slices;
};

/// The indicator that `O` holds; null if it is anything else.
inline CIndicator* GetIndicator(PyObject* O) {
  return IsIterable(O) ? dynamic_cast<CIndicator*>(&SeriesOf(O)) : nullptr;
}

inline bool IsIndicator(PyObject* O) { return GetIndicator(O) != nullptr; }

/// What tells prices apart: the raw function of an indicator, any other series itself, or None for no price.
py_object PriceKey(const py_object& Price);

/// A new "Iterable" object. Its raw function comes from the memo, or from the host's factory, which is given
/// `Extra`, if the memo has none or `bForce` is set.
py_object _NewIndicator(CIndicRecipe Recipe, const py_object& Extra, bool bForce);
