#include "PyInterface_Cpp/Results/PeriodOutputs.h"

#include "PyInterface_Cpp/Results/RunVisit.h"
#include "PyInterface_Cpp/Results/SimulOutputs.h"
#include "PyInterface_Cpp/Results/StatefulOutput.h"

namespace {

/// Notices when a period begins, and keeps the account's figures at its start.
class CXDaysOutput : public CStatefulOutput {
public:
  CXDaysOutput(EXDays Period, const std::shared_ptr<CSimulation>& pSimul)
      : CStatefulOutput(5, false), Period(Period), wpSimul(pSimul) {
    CHECK_INPUT(pSimul, "pSimul_");
    pReadRun = pSimul->pStateLock;
  }

  void Update() override {
    const CRunVisit Simul(wpSimul, "pSimul");
    // No period ends once the run is done: the one under way is only read, by `RunningResult`, so that a
    // query changes no result.
    if (Simul->bIsDone()) return;
    const unsigned Day = GetDaySeen(*Simul->GetBarData());

    const auto Lock = LockFields();
    const bool bNewPeriod = BeginsPeriod(Day);
    if (Period == EXDays::WEEK) LastDate = Day;
    if (!bNewPeriod) return;

    const double NAV = GetNAV(*Simul), Deposits = GetDeposits(*Simul);
    if (!bFirst) {
      PeriodValue = SinceStart(NAV, Deposits);
      bUpdated = true;
    }
    PrevValue = NAV;
    PrevDeposits = Deposits;
    LastDate = Day;
    bFirst = false;
  }

  double RunningResult() const override {
    const CRunVisit Simul(wpSimul, "pSimul");
    if (!Simul->bIsDone()) return Result();
    const double NAV = GetNAV(*Simul), Deposits = GetDeposits(*Simul);
    const auto Lock = LockFields();
    return bFirst ? PeriodValue : SinceStart(NAV, Deposits);
  }

  void RestoreState(const std::vector<int>& Vals, int Offset, int) override {
    const auto Lock = LockFields();
    RestoreVals(Vals, Offset, LastDate, PeriodValue, PrevValue, PrevDeposits, bFirst);
    bUpdated = !bFirst;
  }
  void SaveState(std::vector<int>& Vals, int Offset) override {
    const auto Lock = LockFields();
    SaveVals(Vals, Offset, LastDate, PeriodValue, PrevValue, PrevDeposits, bFirst);
  }
  double Result() const override {
    const auto Lock = LockFields();
    return PeriodValue;
  }

private:
  virtual double PeriodResult(double Profit, double StartNAV) const = 0;

  /// The result of a period that would end now, at these figures. Call it with the fields locked.
  double SinceStart(double NAV, double Deposits) const {
    return PeriodResult((NAV - Deposits) - (PrevValue - PrevDeposits), PrevValue);
  }

  bool BeginsPeriod(unsigned Day) const {
    if (Period == EXDays::WEEK) return !LastDate || Types::WeekDay(Day) < Types::WeekDay(LastDate);
    const auto N = static_cast<unsigned>(Period);
    return Day / N > LastDate / N;
  }

  const EXDays Period;
  const std::weak_ptr<CSimulation> wpSimul;
  unsigned LastDate = 0;  ///< The day that opened the running period; for weeks, that of the last update.
  double PeriodValue = 0;
  double PrevValue = 0;  ///< The net asset value at the start of the running period.
  double PrevDeposits = 0;
  bool bFirst = true;  ///< No period has been opened yet.
};

class CXDaysProfit final : public CXDaysOutput {
  using CXDaysOutput::CXDaysOutput;
  double PeriodResult(double Profit, double) const override { return Profit; }
};

class CXDaysROI final : public CXDaysOutput {
  using CXDaysOutput::CXDaysOutput;
  double PeriodResult(double Profit, double StartNAV) const override { return Profit * 100.0 / StartNAV; }
};

}  // namespace

TOutputPtr MakeXDaysProfit(EXDays Period, const std::shared_ptr<CSimulation>& pSimul) {
  return std::make_shared<CXDaysProfit>(Period, pSimul);
}

TOutputPtr MakeXDaysROI(EXDays Period, const std::shared_ptr<CSimulation>& pSimul) {
  return std::make_shared<CXDaysROI>(Period, pSimul);
}
