/// Curves of one point per month or year, made from the daily samples of a per-period measure.
#pragma once

#include <string>
#include <utility>

#include "Simulation/Output.h"

/// The points and the tag of a curve as the host gets them, to be called under the state lock.
///
/// "YearROI", "YearProfit", "MonthROI" and "MonthProfit" give each finished period's result at its first day,
/// then that of the running period, from the output of the same name, and then 0 for the months that are left
/// of its year. The running period has its own value once the run is done; until then it repeats the one
/// before. Any other curve comes as it was sampled. Nothing is updated.
std::pair<TEvolution, unsigned> GetReportedEvolution(const CSimulOutput& Output, const std::string& Name);
