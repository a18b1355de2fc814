/*
 * Implements the measures that describe a run as a whole, in two ways. Some hold a weak pointer to
 * the simulation or its market data and read it through `CRunVisit`, which fails if the part is
 * gone and otherwise sees to it that the run's lock is held. The others know no run and collect
 * what they need from the positions registered with them. Measures that gather values over time
 * guard them with `LockFields`; where both are needed, the visit comes first and the field lock
 * second.
 */
#include "PyInterface_Cpp/Results/SimulOutputs.h"

#include <algorithm>
#include <cstdint>
#include <set>

#include "PyInterface_Cpp/Results/RunVisit.h"
#include "PyInterface_Cpp/Results/StatefulOutput.h"

namespace {

class CFunctionOutput : public ISimulOutput {
public:
  CFunctionOutput(double (*ValueFun)(const CSimulation&), const std::shared_ptr<CSimulation>& pSimul)
      : ISimulOutput(0, true), ValueFun(ValueFun), wpSimul(pSimul) {
    // A null simulation is let through here; reading the result then raises the error of
    // `CRunVisit`, as the weak pointer is empty.
    if (pSimul) pReadRun = pSimul->pStateLock;
  }

  // The temporary visit lives to the end of the full expression, so the lock is still held while
  // `ValueFun` runs.
  double Result() const override { return ValueFun(*CRunVisit(wpSimul, "pSimul")); }

private:
  double (*const ValueFun)(const CSimulation&);
  const std::weak_ptr<CSimulation> wpSimul;
};

class CNumSimultaneousPositions final : public CFunctionOutput {
public:
  explicit CNumSimultaneousPositions(const std::shared_ptr<CSimulation>& pSimul)
      : CFunctionOutput(Count, pSimul) {
    CHECK_INPUT(pSimul, "pSimul_");
  }

private:
  static double Count(const CSimulation& Simul) { return Simul.GetPortfolio()->NumOpenPositions(); }
};

// Called from initializer lists, so a null simulation is refused before a constructor's body reads
// `pStateLock` from it.
std::weak_ptr<CSimulBarData> BarDataOf(const std::shared_ptr<CSimulation>& pSimul) {
  CHECK_INPUT(pSimul, "pSimul && !wpBarData.expired()");
  return pSimul->GetBarData();
}

class CNumDays final : public CStatefulOutput {
public:
  explicit CNumDays(const std::shared_ptr<CSimulation>& pSimul)
      : CStatefulOutput(2, true), wpBarData(BarDataOf(pSimul)) {
    pReadRun = pSimul->pStateLock;
  }

  void Update() override {
    const CRunVisit BarData(wpBarData, "pBarData");
    const unsigned Day = GetDaySeen(*BarData);
    const auto Lock = LockFields();
    // Counts a day once, however many updates it brings, and nothing while no instrument has a
    // record, since both sides are then 0.
    if (Day <= LastDate) return;
    if (!LastDate) {
      CHECK_INPUT(Value == 0);
      const unsigned Begin = Types::BizDayInc(BarData->StartDay);
      // If the first record comes 16 days after `Begin`, 16 / 7 gives 2 whole weeks and `Value`
      // 10; the increment below makes it 11.
      if (Begin < Day) Value = std::int64_t{5} * (Types::DaysBetween(Begin, Day) / 7);
    }
    ++Value;
    LastDate = Day;
  }

  void RestoreState(const std::vector<int>& Vals, int Offset, int) override {
    const auto Lock = LockFields();
    RestoreVals(Vals, Offset, LastDate, Value);
  }
  void SaveState(std::vector<int>& Vals, int Offset) override {
    const auto Lock = LockFields();
    SaveVals(Vals, Offset, LastDate, Value);
  }
  double Result() const override {
    const auto Lock = LockFields();
    return static_cast<double>(Value);
  }

private:
  const std::weak_ptr<CSimulBarData> wpBarData;
  unsigned LastDate = 0;
  std::int64_t Value = 0;
};

class CNumXDays final : public ISimulOutput {
public:
  CNumXDays(int X, const std::shared_ptr<CSimulation>& pSimul)
      : ISimulOutput(0, true), X(X), wpBarData(BarDataOf(pSimul)) {
    pReadRun = pSimul->pStateLock;
  }

  double Result() const override {
    const CRunVisit BarData(wpBarData, "pBarData");
    if (!BarData->StartDay || !BarData->GetLastDay()) return 0;
    // `X` is kept as a double, so the quotient keeps its fraction: 45 days in units of 30 give
    // 1.5.
    return Types::DaysBetween(BarData->StartDay, BarData->GetLastDay()) / X;
  }

private:
  const double X;
  const std::weak_ptr<CSimulBarData> wpBarData;
};

class CTotalTime final : public ISimulOutput {
public:
  explicit CTotalTime(const std::shared_ptr<CSimulation>& pSimul)
      : ISimulOutput(0, true), wpBarData(BarDataOf(pSimul)) {
    pReadRun = pSimul->pStateLock;
  }

  double Result() const override {
    const CRunVisit BarData(wpBarData, "pBarData");
    // The time range used below is that of instrument 0, which has to exist.
    if (!BarData->NumTickers()) return 0;
    const CSimpleTime FirstTime{BarData->StartDay, 0}, LastTime{BarData->GetLastDay(), 0};
    CHECK_INPUT(LastTime.IsConsistent() && FirstTime.IsConsistent());
    return LastTime < FirstTime ? 0 : BarData->GetTimeRange(0)->SubTimes(LastTime, FirstTime);
  }

private:
  const std::weak_ptr<CSimulBarData> wpBarData;
};

class CNumActiveDays final : public CStatefulOutput {
public:
  CNumActiveDays() : CStatefulOutput(0, true) {}

  void RegisterPosition(const TPositionPtr& pPosition) override {
    const auto Lock = LockFields();
    // Only the two end days go in, not those between: entry on day 10 and exit on day 14 add two,
    // and a day already in the set adds none.
    Days.insert({pPosition->GetFirstTrade()->Time.Day, pPosition->LastTime.Day});
  }
  double Result() const override {
    const auto Lock = LockFields();
    return static_cast<double>(Days.size());
  }

private:
  std::set<unsigned> Days;
};

class CTimeIn final : public CStatefulOutput {
public:
  CTimeIn() : CStatefulOutput(0, true) {}

  void RegisterPosition(const TPositionPtr& pPosition) override {
    CSimpleTime Entry = pPosition->GetFirstTrade()->Time;
    const CTime Exit = pPosition->GetLastTime();
    CHECK_INPUT(Entry.GetDay() && Exit.GetDay());

    const auto Lock = LockFields();
    // Positions have to arrive in the order of their exits. The merging below relies on it, taking
    // `Exit` as the end of the joined span.
    CHECK_INPUT(InTimes.empty() || Exit >= InTimes.back().second,
                "InTimes.empty() || Exit>=InTimes.back().second");
    // Absorbs each earlier span that the new one touches. With 10-20 and 30-40 stored, a position
    // held 15-50 removes both and `Entry` falls to 10, which leaves the single span 10-50.
    for (; !InTimes.empty() && InTimes.back().second >= Entry; InTimes.pop_back())
      Entry = std::min(Entry, InTimes.back().first);
    // Drops the sums that included a removed span, and has to come before the new span is added:
    // with n spans left, only the first n + 1 sums still hold.
    Totals.resize(std::min(Totals.size(), InTimes.size() + 1));
    InTimes.emplace_back(Entry, Exit);
  }

  double Result() const override {
    const auto Lock = LockFields();
    // Adds just the sums that are missing, so repeated reads cost nothing more. The leading 0
    // makes `back()` valid when there are no spans.
    while (Totals.size() <= InTimes.size()) {
      const auto& [Begin, End] = InTimes[Totals.size() - 1];
      Totals.push_back(Totals.back() + (End - Begin));
    }
    return Totals.back();
  }

private:
  std::vector<std::pair<CSimpleTime, CTime>> InTimes;  ///< Disjoint, and in order.
  mutable std::vector<double> Totals = {0};  ///< The length of the first 0, 1, 2... of them, as far as known.
};

}  // namespace

unsigned GetDaySeen(const CSimulBarData& BarData) {
  // The currency rates are dated at the start day, so any later time is an instrument's.
  if (BarData.GetLatestTime().Day > BarData.StartDay) return BarData.GetLatestTime().Day;
  unsigned Day = 0;
  for (int Ticker = 0; Ticker < BarData.NumTickers(); ++Ticker)
    Day = std::max(Day, BarData.GetLastTick(Ticker).GetDay());
  return Day;
}

// These five take no lock themselves; `CFunctionOutput` calls them during its visit.
double GetPortfolioValue(const CSimulation& Simul) { return Simul.GetPortfolio()->GetTotalValue(); }
double GetRealizedNAV(const CSimulation& Simul) { return Simul.GetAccount()->GetBalance(); }
double GetNAV(const CSimulation& Simul) { return Simul.GetAccount()->GetNAV(); }
double GetCash(const CSimulation& Simul) { return Simul.GetAccount()->GetCash(); }
double GetDeposits(const CSimulation& Simul) { return Simul.GetAccount()->GetCashFlow(); }

TOutputPtr MakeFunctionOutput(double (*ValueFun)(const CSimulation&),
                              const std::shared_ptr<CSimulation>& pSimul) {
  return std::make_shared<CFunctionOutput>(ValueFun, pSimul);
}

TOutputPtr MakeNumSimultaneousPositions(const std::shared_ptr<CSimulation>& pSimul) {
  return std::make_shared<CNumSimultaneousPositions>(pSimul);
}

TOutputPtr MakeNumDays(const std::shared_ptr<CSimulation>& pSimul) {
  return std::make_shared<CNumDays>(pSimul);
}

TOutputPtr MakeNumXDays(int X, const std::shared_ptr<CSimulation>& pSimul) {
  return std::make_shared<CNumXDays>(X, pSimul);
}

TOutputPtr MakeTotalTime(const std::shared_ptr<CSimulation>& pSimul) {
  return std::make_shared<CTotalTime>(pSimul);
}

TOutputPtr MakeNumActiveDays() { return std::make_shared<CNumActiveDays>(); }

TOutputPtr MakeTimeIn() { return std::make_shared<CTimeIn>(); }
