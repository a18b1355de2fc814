/// The "Account" and the "Tickers" of a strategy script. Both may be kept and used on any thread.
#pragma once

#include <Python.h>

#include <memory>

#include "PyInterface_Cpp/Bridge/py_object.h"
#include "Simulation/Output.h"

/// A new "CStrategyAccount": its attributes are the run's named measures that have a result, as floats.
py_object GetStrategyAccount(std::shared_ptr<CSimulOutput> pOutput);

/// A new "CStrategyTickers": the run's instruments in their order, each as a meta attribute of `TimeFrame`.
py_object GetStrategyTickers(std::shared_ptr<CSimulBarData> pBarData, unsigned TimeFrame);
