#pragma once

#include <Python.h>

#include <memory>

#include "PyInterface_Cpp/Script/TSLOrder.h"
#include "Simulation/SimulBase.h"

/// A backtest as the host holds it: the run, with what its script needs to enter positions and read results.
/// Made and used with the interpreter lock held.
class CPyBacktest : public CSimulation {
public:
  /// The amounts are the texts of the defaults for the script's entries.
  CPyBacktest(std::shared_ptr<ISimulState> pState, const char* PositionSize, const char* StopLoss,
              const char* TrailingStop, const char* TakeProfit, int MaxPositions);

  /// Also shows the new results to the script, as "Account".
  void SetOutput(const TOutputs& Outputs, const TEvolutions& Evolutions,
                 const TDistributions& Distributions) override;

  const CPositionMaker PositionMaker;

private:
  void BindStrategy(std::shared_ptr<CSimulOutput> pOutput) const;
};
