#pragma once

#include "Simulation/SimulState.h"

/// A run that replays recorded trades, dividends and transactions at its day ends, while the records move the
/// positions. It writes its own balance into each trade.
std::shared_ptr<ISimulState> PortfolioFactory(const CPortfolioSimulOptions& Options);
