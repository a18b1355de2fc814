#pragma once

#include <Python.h>

#include <utility>

#include "PyInterface_Cpp/Script/TSLBar.h"

/// A function for each of the hooks of `IBarGetter`. Every thread sees the same hooks, so each function must
/// refuse a thread that does not hold `GetterMutex`.
struct CBarHooks {
  decltype(IBarGetter::GetCurrentBar) GetCurrentBar;
  decltype(IBarGetter::GetCurrentBars) GetCurrentBars;
  decltype(IBarGetter::Push) Push;
  decltype(IBarGetter::Pop) Pop;
  decltype(IBarGetter::Periods) Periods;
};

/// Those that lead to the current getter.
extern const CBarHooks DefaultHooks;

/// Swaps the hooks for a scope. Needs the interpreter lock and `GetterMutex`.
class CHookScope {
public:
  explicit CHookScope(const CBarHooks& Hooks) : Others(Hooks) { Swap(); }
  ~CHookScope() { Swap(); }
  CHookScope(const CHookScope&) = delete;
  CHookScope& operator=(const CHookScope&) = delete;

private:
  void Swap() {
    std::swap(IBarGetter::GetCurrentBar, Others.GetCurrentBar);
    std::swap(IBarGetter::GetCurrentBars, Others.GetCurrentBars);
    std::swap(IBarGetter::Push, Others.Push);
    std::swap(IBarGetter::Pop, Others.Pop);
    std::swap(IBarGetter::Periods, Others.Periods);
  }

  CBarHooks Others;
};
