/// The adapter through which the engine runs a strategy script.
#pragma once

#include <Python.h>

#include <memory>

#include "PyInterface_Cpp/Bridge/py_object.h"
#include "Simulation/Output.h"

/// A strategy that calls `Fun` at each new bar of `TimeFrame`, for each instrument; null if `Fun` is None.
/// An exception that the run does not forgive goes to `OnCodeError` as (type, value, traceback), and ends the
/// run. Needs the interpreter lock.
std::shared_ptr<ITickStrategy> MakeStrategy(const py_object& Fun, unsigned TimeFrame,
                                            const py_object& OnCodeError);

/// Binds a strategy of `MakeStrategy` to its one run, and gives its script "Tickers" and, unless `pOutput` is
/// null, "Account". May be repeated for new outputs. Does nothing for any other strategy, or none. Needs the
/// interpreter lock.
void SetStrategySimul(const std::shared_ptr<ITickStrategy>& pStrategy,
                      std::shared_ptr<CSimulBarData> pBarData, std::shared_ptr<CSimulOrderManager> pOrder,
                      const std::shared_ptr<CSimulPortfolio>& pPortfolio,
                      std::shared_ptr<CSimulOutput> pOutput);
