/// Profit and return per day, week, month and year, free of deposits. A period runs from the end of its first
/// day with records to the end of the next period's, when its result becomes the measure's value. Once the
/// run is done, the result stays that of the last whole period, and `RunningResult` gives the unfinished one.
#pragma once

#include <memory>

#include "PyInterface_Cpp/Results/Formula.h"
#include "Simulation/SimulBase.h"

/// But for the week, each is what a YYYYMMDD day is divided by to number its period.
enum class EXDays : unsigned { DAY = 1, WEEK = 7, MONTH = 100, YEAR = 10000 };

TOutputPtr MakeXDaysProfit(EXDays Period, const std::shared_ptr<CSimulation>& pSimul);
/// In percent of the net asset value at the period's start.
TOutputPtr MakeXDaysROI(EXDays Period, const std::shared_ptr<CSimulation>& pSimul);
