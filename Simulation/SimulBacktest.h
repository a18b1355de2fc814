#pragma once

#include "Simulation/SimulState.h"

/// A run whose records drive the order books, the positions and a strategy, which may be null.
std::shared_ptr<ISimulState> BacktestFactory(const CSimulOptions& Options,
                                             std::shared_ptr<ITickStrategy> pStrategy);
