/// The measures of a whole run. They always have a value, and do not keep their simulation alive.
#pragma once

#include <memory>

#include "PyInterface_Cpp/Results/Formula.h"
#include "Simulation/SimulBase.h"

/// The latest day on which an instrument has a record; 0 if none has.
unsigned GetDaySeen(const CSimulBarData& BarData);

double GetPortfolioValue(const CSimulation& Simul);
double GetRealizedNAV(const CSimulation& Simul);
double GetNAV(const CSimulation& Simul);
double GetCash(const CSimulation& Simul);
double GetDeposits(const CSimulation& Simul);

/// What `ValueFun`, one of the above, says at the moment of reading. A null simulation fails only then.
TOutputPtr MakeFunctionOutput(double (*ValueFun)(const CSimulation&),
                              const std::shared_ptr<CSimulation>& pSimul);
TOutputPtr MakeNumSimultaneousPositions(const std::shared_ptr<CSimulation>& pSimul);

/// The days with records, and five for each whole week by which they begin late.
TOutputPtr MakeNumDays(const std::shared_ptr<CSimulation>& pSimul);
/// The calendar days from the run's first day to the last day seen, in units of `X`.
TOutputPtr MakeNumXDays(int X, const std::shared_ptr<CSimulation>& pSimul);
/// The first instrument's open seconds between the starts of those two days; 0 during the warm-up.
TOutputPtr MakeTotalTime(const std::shared_ptr<CSimulation>& pSimul);

/// The days on which a closed position was entered or left.
TOutputPtr MakeNumActiveDays();
/// The open seconds during which at least one closed position was held.
TOutputPtr MakeTimeIn();
