#include "PyInterface_Cpp/Results/Statistics.h"

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <tuple>

#include "PyInterface_Cpp/Results/StatefulOutput.h"

namespace {

/// A statistic of a functor's values. `TTally` adds them up, and lists the fields that are saved.
template <class TTally>
class CTallyOutput final : public CStatefulOutput {
public:
  /// Without `pValue` every position has the value 0.
  CTallyOutput(const TPriceFunctorPtr& pValue, const TConditionPtr& pCond)
      : CStatefulOutput(std::tuple_size_v<decltype(TTally().Saved())>, TTally().HasValue(), pValue, pCond),
        pValue(pValue),
        pCond(pCond) {}

  bool HasResult() const override { return bUpdated; }

  void RegisterPosition(const TPositionPtr& pPosition) override {
    if (!Passes(pCond, pPosition)) return;
    const double Value = pValue ? (*pValue)(pPosition) : 0;
    const auto Lock = LockFields();
    Tally.Add(Value);
    bUpdated = true;
  }

  void RestoreState(const std::vector<int>& Vals, int Offset, int) override {
    const auto Lock = LockFields();
    std::apply([&](auto&... Fields) { RestoreVals(Vals, Offset, Fields...); }, Tally.Saved());
    bUpdated = Tally.HasValue();
  }
  void SaveState(std::vector<int>& Vals, int Offset) override {
    const auto Lock = LockFields();
    std::apply([&](auto... Fields) { SaveVals(Vals, Offset, Fields...); }, Tally.Saved());
  }
  double Result() const override {
    const auto Lock = LockFields();
    CHECK_INPUT(bUpdated);
    return Tally.Result();
  }

private:
  const TPriceFunctorPtr pValue;
  const TConditionPtr pCond;
  TTally Tally;
};

struct CNumTally {
  void Add(double) { ++Count; }
  static bool HasValue() { return true; }
  double Result() const { return static_cast<double>(Count); }
  auto Saved() { return std::tie(Count); }

  std::int64_t Count = 0;
};

struct CSumTally {
  void Add(double Value) { SumValue += Value; }
  static bool HasValue() { return true; }
  double Result() const { return SumValue; }
  auto Saved() { return std::tie(SumValue); }

  double SumValue = 0;
};

struct CAvgTally {
  void Add(double Value) {
    SumValue += Value;
    ++Count;
  }
  bool HasValue() const { return Count != 0; }
  double Result() const { return SumValue / static_cast<double>(Count); }
  auto Saved() { return std::tie(SumValue, Count); }

  double SumValue = 0;
  std::int64_t Count = 0;
};

/// Welford's recurrence: it is as stable as two passes, and a curve can read it daily at no cost.
struct CStdDevTally {
  void Add(double Value) {
    const double Deviation = Value - Mean;
    Mean += Deviation / ++Count;
    SumOfSquares += Deviation * (Value - Mean);
  }
  bool HasValue() const { return Count != 0; }
  double Result() const { return std::sqrt(SumOfSquares / Count); }
  static std::tuple<> Saved() { return {}; }

  double Count = 0, Mean = 0, SumOfSquares = 0;
};

using CNumOutput = CTallyOutput<CNumTally>;
using CSumOutput = CTallyOutput<CSumTally>;
using CAvgOutput = CTallyOutput<CAvgTally>;
using CStdDevOutput = CTallyOutput<CStdDevTally>;

/// Keeps the first sample, and then each one that `TIsBeyond` the one kept.
template <class TIsBeyond>
class CExtremeOutput final : public CStatefulOutput {
public:
  /// `Initial` shows only in a state saved before the first sample.
  CExtremeOutput(const TOutputPtr& pValue, const TConditionPtr& pCond, double Initial)
      : CStatefulOutput(1, false, pValue, pCond), pValue(pValue), pCond(pCond), Extreme(Initial) {}

  bool HasResult() const override { return bUpdated; }
  void Init() override { Update(); }
  void Update() override {
    if (!bPositionBased) Sample();
  }
  void RegisterPosition(const TPositionPtr& pPosition) override {
    if (Passes(pCond, pPosition)) Sample();
  }

  void RestoreState(const std::vector<int>& Vals, int Offset, int) override {
    const auto Lock = LockFields();
    RestoreVal(Vals, Offset, Extreme);
    bUpdated = true;
  }
  void SaveState(std::vector<int>& Vals, int Offset) override {
    const auto Lock = LockFields();
    SaveVal(Vals, Offset, Extreme);
  }
  double Result() const override {
    const auto Lock = LockFields();
    CHECK_INPUT(bUpdated);
    return Extreme;
  }

private:
  void Sample() {
    if (!pValue->IsUpdated()) return;
    const double Value = pValue->Result();
    const auto Lock = LockFields();
    if (!bUpdated || TIsBeyond()(Value, Extreme)) Extreme = Value;
    bUpdated = true;
  }

  const TOutputPtr pValue;
  const TConditionPtr pCond;
  double Extreme;
};

using CMinOutput = CExtremeOutput<std::less<>>;
using CMaxOutput = CExtremeOutput<std::greater<>>;

class CFirstOutput final : public ISimulOutput {
public:
  explicit CFirstOutput(const TOutputPtr& pInner) : ISimulOutput(1, false, pInner), pInner(pInner) {}

  void Init() override {
    FirstValue = pInner->Result();
    bUpdated = true;
  }
  void RestoreState(const std::vector<int>& Vals, int Offset, int) override {
    double Value = 0;
    RestoreVal(Vals, Offset, Value);
    FirstValue = Value;
  }
  void SaveState(std::vector<int>& Vals, int Offset) override { SaveVal(Vals, Offset, Result()); }
  double Result() const override { return FirstValue; }

private:
  const TOutputPtr pInner;
  CRelaxed<double> FirstValue = -1;
};

class CSqrtOutput final : public ISimulOutput {
public:
  explicit CSqrtOutput(const TOutputPtr& pInner) : ISimulOutput(0, true, pInner), pInner(pInner) {}

  double Result() const override { return std::sqrt(pInner->Result()); }

private:
  const TOutputPtr pInner;
};

}  // namespace

TOutputPtr MakeNumOutput(const TConditionPtr& pCond) { return std::make_shared<CNumOutput>(nullptr, pCond); }

TOutputPtr MakeSumOutput(const TPriceFunctorPtr& pValue, const TConditionPtr& pCond) {
  return std::make_shared<CSumOutput>(pValue, pCond);
}

TOutputPtr MakeAvgOutput(const TPriceFunctorPtr& pValue, const TConditionPtr& pCond) {
  return std::make_shared<CAvgOutput>(pValue, pCond);
}

TOutputPtr MakeStdDevOutput(const TPriceFunctorPtr& pValue, const TConditionPtr& pCond) {
  return std::make_shared<CStdDevOutput>(pValue, pCond);
}

TOutputPtr MakeMinOutput(const TOutputPtr& pValue, const TConditionPtr& pCond) {
  return std::make_shared<CMinOutput>(pValue, pCond, std::numeric_limits<double>::max());
}

TOutputPtr MakeMaxOutput(const TOutputPtr& pValue, const TConditionPtr& pCond) {
  return std::make_shared<CMaxOutput>(pValue, pCond, 0.0);
}

TOutputPtr MakeFirstOutput(const TOutputPtr& pInner) { return std::make_shared<CFirstOutput>(pInner); }

TOutputPtr MakeSqrtOutput(const TOutputPtr& pInner) { return std::make_shared<CSqrtOutput>(pInner); }
