#pragma once

#include <Python.h>

#include <map>
#include <tuple>
#include <vector>

#include "PyInterface_Cpp/Script/PriceStack.h"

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
    for (auto Entry = Entries.lower_bound(Place); Entry != Entries.end() && Entry->first == Place; ++Entry) {
      if (Entry->second.HasPrices(Key.pPrices)) return Entry->second.Value;
    }
    CEntry Entry{Key.Fun, {}, {}};
    for (const CPriceLevel* pLevel = Key.pPrices; pLevel; pLevel = pLevel->pOuter)
      Entry.Prices.push_back(pLevel->pPrice->Key);
    return Entries.emplace(Place, std::move(Entry))->second.Value;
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

  std::multimap<TPlace, CEntry> Entries;
};
