/*
 * Turns a t statistic into a tail probability by wrapping the output that computes the statistic.
 * The wrapper counts the registered positions itself, and reads t from `pInner` anew for each
 * result. In the saved state the inner output's values come first, and the count takes the one
 * place after them.
 */
#include "PyInterface_Cpp/Results/Significance.h"

#include <atomic>
#include <boost/math/special_functions/beta.hpp>
#include <cmath>
#include <cstdint>

#include "PyInterface_Cpp/Results/ResultState.h"

namespace {

class CSignificanceOutput final : public ISimulOutput {
public:
  explicit CSignificanceOutput(const TOutputPtr& pInner)
      : ISimulOutput(pInner->StateNum + 1, false, pInner), pInner(pInner) {}

  void RegisterPosition(const TPositionPtr&) override {
    ++Count;
    bUpdated = true;
  }

  void RestoreState(const std::vector<int>& Vals, int Offset, int Num) override {
    // The last of the `Num` places holds the count, so the inner output is told of one fewer.
    pInner->RestoreState(Vals, Offset, Num - 1);
    int Saved = 0;
    RestoreVal(Vals, Offset + pInner->StateNum, Saved);
    Count = Saved;
    bUpdated = Saved != 0;
  }
  void SaveState(std::vector<int>& Vals, int Offset) override {
    pInner->SaveState(Vals, Offset);
    SaveVal(Vals, Offset + pInner->StateNum, Count.load());
  }

  double Result() const override {
    const auto Freedom = static_cast<double>(Count - 1);
    const double t = pInner->Result();
    // The beta function is never handed a quotient that is not a number. It refuses a negative freedom.
    if (Freedom == 0) return 0.5;
    if (Freedom > 0 && std::isnan(t)) return t;
    // Two positions and t = 1 make `Freedom` 1 and the quotient 1 / (1 + 1) = 0.5; its beta value
    // of 0.5 gives 0.25.
    return 0.5 * boost::math::ibeta(0.5 * Freedom, 0.5, Freedom / (t * t + Freedom));
  }

private:
  const TOutputPtr pInner;
  std::atomic<std::int64_t> Count = 0;
};

}  // namespace

TOutputPtr MakeSignificanceOutput(const TOutputPtr& pInner) {
  return std::make_shared<CSignificanceOutput>(pInner);
}
