#include "PyInterface_Cpp/Results/PositionChains.h"

#include <algorithm>

#include "PyInterface_Cpp/Results/ChainMemo.h"

namespace {

TPositionPtr Previous(const TPositionPtr& pPosition) { return pPosition->wpPreviousClosed.lock(); }

/// Whether a formula's values may be remembered and, if not, what walking costs. Each functor of this file
/// works out its own when it is built, and has them as a base, where `TraitsOf` finds them.
struct CChainTraits {
  static constexpr int MAXNUMWALKS = 2;

  /// Of a formula that evaluates both.
  CChainTraits With(const CChainTraits& Other) const {
    return {bSettled && Other.bSettled, std::max(NumWalks, Other.NumWalks)};
  }
  /// Of a formula that applies this one all along the chain.
  CChainTraits AlongChain() const {
    if (bSettled) return *this;
    CHECK_INPUT(NumWalks < MAXNUMWALKS);
    return {false, NumWalks + 1};
  }

  bool bSettled = true;  ///< Its value for a closed position never changes, and may be remembered.
  int NumWalks = 0;      ///< How deeply one application nests walks along the chain.
};

/// A measure changes from day to day, and so does whatever reads one.
CChainTraits TraitsOf(const ISimulFunctor* pNode) {
  if (!pNode) return {};
  if (const auto* pKnown = dynamic_cast<const CChainTraits*>(pNode)) return *pKnown;
  const CChainTraits Own{.bSettled = !dynamic_cast<const ISimulOutput*>(pNode)};
  return Own.With(TraitsOf(pNode->pSub1.get())).With(TraitsOf(pNode->pSub2.get()));
}

template <class T>
class CFirstFunctor final : public IPositionFunctor<T>, public CChainTraits {
public:
  // With a condition it is not settled: a position's value changes once a later one has found the first.
  CFirstFunctor(const TFunctorPtr<T>& pValue, const TConditionPtr& pCond)
      : IPositionFunctor<T>(pValue, pCond),
        CChainTraits(
            TraitsOf(pCond.get()).AlongChain().With(TraitsOf(pValue.get())).With({.bSettled = !pCond})),
        pValue(pValue),
        pCond(pCond),
        bCondSettled(TraitsOf(pCond.get()).bSettled) {}

  T operator()(const TPositionPtr& pPosition) const override {
    TPositionPtr pFirst = GetFirst();
    if (!pFirst) pFirst = KeepFirst(FindEarliest(pCond ? Previous(pPosition) : pPosition));
    return pFirst ? (*pValue)(pFirst) : T();
  }

private:
  TPositionPtr GetFirst() const {
    const std::lock_guard Lock(Mutex);
    return pFirstPosition;
  }

  /// The position kept. `pFound`, which may be null, becomes that unless another run was quicker.
  TPositionPtr KeepFirst(const TPositionPtr& pFound) const {
    const std::lock_guard Lock(Mutex);
    if (!pFirstPosition && pFound) pFirstPosition = Snapshot(*pFound);
    return pFirstPosition;
  }

  /// Out of line, to keep its large frame out of the recursion through `pValue`.
  [[gnu::noinline]] TPositionPtr FindEarliest(const TPositionPtr& pLatest) const {
    // While nothing has passed, a remembered count spares every position the walk.
    const auto Count = [this](double Num, const TPositionPtr& p) { return Num + Passes(pCond, p); };
    if (pLatest && bCondSettled && NumPassed.TotalAt(pLatest, Count) == 0) return nullptr;

    TPositionPtr pEarliest;
    for (TPositionPtr p = pLatest; p; p = Previous(p))
      if (Passes(pCond, p)) pEarliest = p;
    return pEarliest;
  }

  const TFunctorPtr<T> pValue;
  const TConditionPtr pCond;
  const bool bCondSettled;
  mutable CChainMemo NumPassed;
  mutable thread_hack::mutex Mutex;
  mutable TPositionPtr pFirstPosition;
};

/// Its traits are those of its conditions: the functor that reads the list accounts for the walk.
class CConsecutiveFunctor final : public IPositionFunctor<std::vector<TPositionPtr>>, public CChainTraits {
public:
  enum ERole { SKIPPED, BREAKS, BELONGS };

  CConsecutiveFunctor(const TConditionPtr& pCond, const TConditionPtr& pFilter)
      : IPositionFunctor(pCond),
        CChainTraits(TraitsOf(pCond.get()).With(TraitsOf(pFilter.get()))),
        pCond(pCond),
        pFilter(pFilter) {
    SetOtherOperand(pFilter.get());
  }

  ERole RoleOf(const TPositionPtr& pPosition) const {
    if (!Passes(pFilter, pPosition)) return SKIPPED;
    return Passes(pCond, pPosition) ? BELONGS : BREAKS;
  }

  std::vector<TPositionPtr> operator()(const TPositionPtr& pPosition) const override {
    std::vector<TPositionPtr> Run;
    for (TPositionPtr p = pPosition; p; p = Previous(p)) {
      const ERole Role = RoleOf(p);
      if (Role == BREAKS) break;
      if (Role == BELONGS) Run.push_back(p);
    }
    return Run;
  }

private:
  const TConditionPtr pCond, pFilter;
};

class CSumFunctor : public IPositionFunctor<double>, public CChainTraits {
public:
  /// Without `pValue` each position counts as 1.
  CSumFunctor(const TPriceFunctorPtr& pValue, const TListFunctorPtr& pList)
      : IPositionFunctor(pValue, pList),
        CChainTraits(TraitsOf(pValue.get()).With(TraitsOf(pList.get())).AlongChain()),
        pValue(pValue),
        pList(pList),
        pSettledRun(bSettled ? dynamic_cast<const CConsecutiveFunctor*>(pList.get()) : nullptr) {}

  double operator()(const TPositionPtr& pPosition) const override {
    if (pSettledRun)
      return Sums.TotalAt(pPosition, [this](double Total, const TPositionPtr& p) { return Next(Total, p); });

    double Total = 0;
    for (const TPositionPtr& p : (*pList)(pPosition)) Total += ValueOf(p);
    return Total;
  }

private:
  double ValueOf(const TPositionPtr& pPosition) const { return pValue ? (*pValue)(pPosition) : 1; }

  double Next(double Total, const TPositionPtr& pPosition) const {
    const CConsecutiveFunctor::ERole Role = pSettledRun->RoleOf(pPosition);
    if (Role == CConsecutiveFunctor::BREAKS) return 0;
    return Role == CConsecutiveFunctor::BELONGS ? Total + ValueOf(pPosition) : Total;
  }

  const TPriceFunctorPtr pValue;
  const TListFunctorPtr pList;
  const CConsecutiveFunctor* const pSettledRun;  ///< `pList`, if the sums may be remembered.
  mutable CChainMemo Sums;
};

class CNumFunctor final : public CSumFunctor {
public:
  explicit CNumFunctor(const TListFunctorPtr& pList) : CSumFunctor(nullptr, pList) {}
};

}  // namespace

template <class T>
TFunctorPtr<T> MakeFirstFunctor(const TFunctorPtr<T>& pValue, const TConditionPtr& pCond) {
  return std::make_shared<CFirstFunctor<T>>(pValue, pCond);
}
template TPriceFunctorPtr MakeFirstFunctor(const TPriceFunctorPtr&, const TConditionPtr&);
template TTimeFunctorPtr MakeFirstFunctor(const TTimeFunctorPtr&, const TConditionPtr&);

TListFunctorPtr MakeConsecutiveFunctor(const TConditionPtr& pCond, const TConditionPtr& pFilter) {
  return std::make_shared<CConsecutiveFunctor>(pCond, pFilter);
}

TPriceFunctorPtr MakeNumFunctor(const TListFunctorPtr& pList) { return std::make_shared<CNumFunctor>(pList); }

TPriceFunctorPtr MakeSumFunctor(const TPriceFunctorPtr& pValue, const TListFunctorPtr& pList) {
  return std::make_shared<CSumFunctor>(pValue, pList);
}
