#include "PyInterface_Cpp/Results/PeriodOutputs.h"

#include "PyInterface_Cpp/Results/RunVisit.h"
#include "PyInterface_Cpp/Results/SimulOutputs.h"
#include "PyInterface_Cpp/Results/StatefulOutput.h"

namespace {

class CXDaysOutput final : public CStatefulOutput {
public:
  CXDaysOutput(EXDays Period, bool bPercent, const std::shared_ptr<CSimulation>& pSimul)
      : CStatefulOutput(5, false), Period(Period), bPercent(bPercent), wpSimul(pSimul) {
    CHECK_INPUT(pSimul, "pSimul_");
  }

  void Update() override {
    const CRunVisit Simul(wpSimul, "pSimul");
    const unsigned Day = GetDaySeen(*Simul->GetBarData());
    const bool bDone = Simul->bIsDone();

    const auto Lock = LockFields();
    const bool bNewPeriod = BeginsPeriod(Day);
    if (Period == EXDays::WEEK) LastDate = Day;
    if (!bNewPeriod && !bDone) return;

    const double NAV = GetNAV(*Simul), Deposits = GetDeposits(*Simul);
    if (!bFirst) {
      PeriodValue = PeriodResult(NAV, Deposits);
      bUpdated = true;
    }
    if (!bDone) {
      PrevValue = NAV;
      PrevDeposits = Deposits;
      LastDate = Day;
    }
    bFirst = false;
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
  bool BeginsPeriod(unsigned Day) const {
    if (Period == EXDays::WEEK) return !LastDate || Types::WeekDay(Day) < Types::WeekDay(LastDate);
    const auto N = static_cast<unsigned>(Period);
    return Day / N > LastDate / N;
  }

  double PeriodResult(double NAV, double Deposits) const {
    const double Profit = (NAV - Deposits) - (PrevValue - PrevDeposits);
    return bPercent ? Profit * 100.0 / PrevValue : Profit;
  }

  const EXDays Period;
  const bool bPercent;
  const std::weak_ptr<CSimulation> wpSimul;
  unsigned LastDate = 0;  ///< The day that opened the running period; for weeks, that of the last update.
  double PeriodValue = 0;
  double PrevValue = 0;  ///< The net asset value at the start of the running period.
  double PrevDeposits = 0;
  bool bFirst = true;  ///< No period has been opened yet.
};

}  // namespace

TOutputPtr MakeXDaysProfit(EXDays Period, const std::shared_ptr<CSimulation>& pSimul) {
  return std::make_shared<CXDaysOutput>(Period, false, pSimul);
}

TOutputPtr MakeXDaysROI(EXDays Period, const std::shared_ptr<CSimulation>& pSimul) {
  return std::make_shared<CXDaysOutput>(Period, true, pSimul);
}
