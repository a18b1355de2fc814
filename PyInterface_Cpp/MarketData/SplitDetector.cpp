#include "PyInterface_Cpp/MarketData/SplitDetector.h"

#include "Simulation/Print.h"

namespace {

/// Below this close, an ordinary day's move is too easily taken for a forward split.
constexpr double MinSplitClose = 15.0;

/// A bar, measured against the next newer one.
struct CStep {
  unsigned Date;
  double Close;
  double AdjClose;
  double RawRatio;
  double AdjRatio;
  double Jump;  ///< `RawRatio` less the real price move: about k across a k-for-1 split, else about 1
};

std::string Tail(const SplitState& State, const CStep& Step) {
  return Concat(State.Name, ' ', Step.Date, '\t', Step.Close, ' ', Step.RawRatio, ' ', Step.Jump);
}

/// Records the split that explains an upward jump, if any does, and returns what older prices are divided by.
double TakeForwardSplit(SplitState& State, const CStep& Step) {
  const double Jump = Step.Jump;
  for (int k = 2; k <= 10; ++k) {
    if (0.92 * k < Jump && Jump < 1.08 * k) {
      PrintLine(k, " split on ", Step.Date);
      State.Splits.push_back({State.LastDate, k, 1});
      return k;
    }
  }
  if (1.42 < Jump && Jump < 1.6) {
    PrintLine("3/2 split on ", Step.Date);
    State.Splits.push_back({State.LastDate, 3, 2});
    return 1.5;
  }
  if (2.3 < Jump && Jump < 2.7) {
    PrintLine("5/2 split ", Tail(State, Step));
    State.Splits.push_back({State.LastDate, 5, 2});
    return 2.5;
  }
  if (Jump < 1.38) {
    PrintLine("4/3 split ", Tail(State, Step));
    State.Splits.push_back({State.LastDate, 4, 3});
    return 1.333333333333333;
  }
  PrintLine("UNKNOWN SPLIT\t", Tail(State, Step));
  return Jump;
}

/// Records the split that explains a downward jump, if any does, and returns what older prices are multiplied
/// by.
double TakeReverseSplit(SplitState& State, const CStep& Step) {
  for (const int k : {2, 3, 4, 5, 6, 10}) {
    if (1.0 / k - 0.02 < Step.Jump && Step.Jump < 1.0 / k + 0.02) {
      PrintLine("reverse ", k, '\t', Tail(State, Step));
      State.Splits.push_back({State.LastDate, 1, k});
      return k;
    }
  }
  PrintLine(Step.Date, ' ', Step.Close, ' ', Step.AdjClose);
  PrintLine(State.LastClose, ' ', State.LastAdj);
  PrintLine("UNKNOWN REVERSE\t ", Tail(State, Step));
  return 1;
}

void Judge(SplitState& State, const CStep& Step) {
  if (Step.Close > MinSplitClose && Step.Jump > 1.3 && !State.bSplit) {
    State.Factor /= TakeForwardSplit(State, Step);
    State.bSplit = true;
  } else if (Step.Close > MinSplitClose && Step.Jump > 1.1) {
    PrintLine("SMALL SPLIT\t", Tail(State, Step));
  } else if (Step.Jump <= 0) {
    PrintLine(Step.Jump, " = 1.0 + ", Step.RawRatio, " - ", Step.AdjRatio);
    PrintLine("NEGATIVE SPLIT ", Step.Close, " / ", State.LastClose, " - ", Step.AdjClose, " / ",
              State.LastAdj);
  } else if (Step.Jump < 0.7) {
    State.Factor *= TakeReverseSplit(State, Step);
  } else {
    State.bSplit = false;
  }
}

}  // namespace

void FindSplit(SplitState& State, unsigned Date, double Close, double AdjClose) {
  if (State.LastClose == 0) {
    State.LastClose = Close;
    State.LastAdj = AdjClose;
  }
  if (State.LastClose != 0 && State.LastAdj != 0 && AdjClose != 0) {
    const double RawRatio = Close / State.LastClose;
    const double AdjRatio = AdjClose / State.LastAdj;
    Judge(State, {Date, Close, AdjClose, RawRatio, AdjRatio, (1.0 + RawRatio) - AdjRatio});
  }
  State.LastDate = Date;
  State.LastClose = Close;
  State.LastAdj = AdjClose;
}
