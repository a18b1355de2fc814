#pragma once

#include <Python.h>

#include <algorithm>
#include <memory>
#include <tuple>
#include <vector>

#include "PyInterface_Cpp/Script/PriceStack.h"
#include "Simulation/Prefetch.h"

/// What the values of an indicator depend on, apart from the bars.
struct CIndicKey {
  const py_object& Fun;
  int Periods;                 ///< The length of its window.
  const CPriceLevel* pPrices;  ///< The prices that it takes over from its callers, if it reads them.
};

/// A `T` for each `CIndicKey`. Objects are compared by identity, and kept alive so that it stays theirs.
template <class T>
class CIndicatorMap {
public:
  /// Adds a missing entry. Runs no Python code.
  T& operator[](const CIndicKey& Key) {
    const TPlace Place(Key.Fun.get(), Key.Periods, Key.pPrices ? Key.pPrices->pPrice->Key.get() : nullptr);
    auto Slot = std::ranges::lower_bound(Slots, Place, {}, &CSlot::Place);
    for (; Slot != Slots.end() && Slot->Place == Place; ++Slot) {
      if (Slot->pEntry->HasPrices(Key.pPrices)) return Slot->pEntry->Value;
    }
    auto pEntry = std::make_unique<CEntry>();
    pEntry->Fun = Key.Fun;
    for (const CPriceLevel* pLevel = Key.pPrices; pLevel; pLevel = pLevel->pOuter)
      pEntry->Prices.push_back(pLevel->pPrice->Key);
    return Slots.insert(Slot, {Place, std::move(pEntry)})->pEntry->Value;
  }

  /// Has the processor begin to fetch the entries, if they are few.
  void Prefetch() const {
    if (Slots.size() > 16) return;
    for (const CSlot& Slot : Slots) PrefetchAll(std::span(Slot.pEntry.get(), 1));
  }

private:
  /// The function, the window length and the innermost price.
  using TPlace = std::tuple<PyObject*, int, PyObject*>;

  struct CEntry {
    bool HasPrices(const CPriceLevel* pLevel) const {
      for (const py_object& Price : Prices) {
        if (!pLevel || pLevel->pPrice->Key != Price) return false;
        pLevel = pLevel->pOuter;
      }
      return !pLevel;
    }

    py_object Fun;
    std::vector<py_object> Prices;
    T Value;
  };

  struct CSlot {
    TPlace Place;
    std::unique_ptr<CEntry> pEntry;
  };

  std::vector<CSlot> Slots;  ///< Sorted by place.
};
