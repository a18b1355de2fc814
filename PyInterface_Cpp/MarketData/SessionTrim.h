#pragma once

#include <vector>

#include "PyInterface_Cpp/MarketData/ChartTicks.h"

/// Drops the bars outside the session, and rebuilds those that straddle its begin or end from the ticks in
/// their own part of it. Each bar then opens at the last close inside the session before it, and one that has
/// no price inside the session, neither its own nor one before it, is dropped. The bars are in time order and
/// `Length` seconds long.
void TrimToSession(std::vector<CBar>& Bars, const CTimeRange& Session, unsigned Length, CChartTicks& Ticks);
