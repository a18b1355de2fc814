/// The kinds of node that the formulas of measures consist of. They are plain C++ and hold no Python object.
#pragma once

#include <memory>
#include <vector>

#include "Simulation/Functor.h"

using TPositionPtr = std::shared_ptr<const CPosition>;

/// A test on one closed position.
class ICondition : public ISimulFunctor {
public:
  explicit ICondition(const std::shared_ptr<ISimulFunctor>& pSub1 = nullptr,
                      const std::shared_ptr<ISimulFunctor>& pSub2 = nullptr)
      : ISimulFunctor(pSub1, pSub2) {}

  virtual bool operator()(const TPositionPtr& pPosition) const = 0;
};

template <class T>
using TFunctorPtr = std::shared_ptr<IPositionFunctor<T>>;

using TOutputPtr = std::shared_ptr<ISimulOutput>;
using TPriceFunctorPtr = TFunctorPtr<double>;
using TTimeFunctorPtr = TFunctorPtr<CTime>;
using TListFunctorPtr = TFunctorPtr<std::vector<TPositionPtr>>;
/// Null is the empty condition, which every position passes.
using TConditionPtr = std::shared_ptr<ICondition>;

using TArithmetic = double (*)(double, double);

inline bool Passes(const TConditionPtr& pCond, const TPositionPtr& pPosition) {
  return !pCond || (*pCond)(pPosition);
}

/// A copy for a measure to keep. It leaves out the strategy, whose script may well hold that measure.
inline TPositionPtr Snapshot(const CPosition& Position) {
  auto pCopy = std::make_shared<CPosition>(Position);
  pCopy->pStrategy = nullptr;
  return pCopy;
}
