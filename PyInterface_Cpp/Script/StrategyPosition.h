/// The "Position" of a strategy script.
#pragma once

#include <Python.h>

#include <memory>

#include "PyInterface_Cpp/Bridge/py_object.h"
#include "Simulation/Portfolio.h"

/// What a position object needs of its run. They all share one, since a new object is made at every bar.
struct CStrategyMarket {
  std::shared_ptr<CSimulBarData> pBarData;
  std::shared_ptr<CSimulOrderManager> pOrder;
  std::weak_ptr<CSimulPortfolio> wpPortfolio;
};

/// A new "CStrategyPosition" for the instrument's open position, which may be null. The object shows the
/// position as it is at each read, and may be kept and used on any thread.
py_object GetStrategyPosition(std::shared_ptr<CPosition> pPosition, int Ticker,
                              std::shared_ptr<const CStrategyMarket> pMarket);
