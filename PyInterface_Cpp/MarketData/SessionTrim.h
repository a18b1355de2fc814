#pragma once

#include <functional>
#include <vector>

#include "Simulation/Bar.h"

/// Builds the bar of a day from what was quoted between two of its seconds, both included.
using TMakeBar = std::function<CBar(unsigned Day, unsigned From, unsigned To)>;

/// Drops the bars outside the session, and rebuilds those that straddle its begin or end from what was quoted
/// in their own part of it. The bars are in time order and `Length` seconds long.
void TrimToSession(std::vector<CBar>& Bars, const CTimeRange& Session, unsigned Length,
                   const TMakeBar& MakeBar);
