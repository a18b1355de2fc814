/*
 * Ties a simulation to its script: the strategy is bound once at construction, and again whenever
 * the outputs are replaced.
 */
#include "PyInterface_Cpp/Results/PyBacktest.h"

#include "PyInterface_Cpp/Script/TSLStrategy.h"

CPyBacktest::CPyBacktest(std::shared_ptr<ISimulState> pState, const char* PositionSize, const char* StopLoss,
                         const char* TrailingStop, const char* TakeProfit, int MaxPositions)
    : CSimulation(std::move(pState)),
      PositionMaker(GetBarData(), GetOrder(), GetPortfolio(), GetAccount(), GetStrategy(), PositionSize,
                    StopLoss, TrailingStop, TakeProfit, MaxPositions) {
  // No results have been set yet, so the script starts out bound to a null output.
  BindStrategy(nullptr);
}

void CPyBacktest::SetOutput(const TOutputs& Outputs, const TEvolutions& Evolutions,
                            const TDistributions& Distributions) {
  CSimulation::SetOutput(Outputs, Evolutions, Distributions);
  // This must follow the base call, so that `GetOutput` hands over the new results.
  BindStrategy(GetOutput());
}

void CPyBacktest::BindStrategy(std::shared_ptr<CSimulOutput> pOutput) const {
  SetStrategySimul(GetStrategy(), GetBarData(), GetOrder(), GetPortfolio(), std::move(pOutput));
}
