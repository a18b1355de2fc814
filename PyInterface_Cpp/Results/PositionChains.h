/// Values of a closed position that depend on the positions closed before it, on any instrument.
///
/// They cost a constant time for each position, unless an operand can change its mind about an old position,
/// as one that reads a measure does. Then each application walks the chain, and since walks within walks
/// multiply, a formula that nests more than two is refused.
#pragma once

#include "PyInterface_Cpp/Results/Formula.h"

/// `pValue` of the first position closed or, with a condition, of the earliest one that passes among those
/// before the given one; 0 or the null time while there is none. Once found, it serves every later run too.
/// `T` is `double` or `CTime`.
template <class T>
TFunctorPtr<T> MakeFirstFunctor(const TFunctorPtr<T>& pValue, const TConditionPtr& pCond);

/// The unbroken run of positions that pass `pCond` and ends at the given one, newest first. Those that fail
/// `pFilter` neither break nor lengthen it. The filter is not a sub-functor: no run drives measures in it,
/// though a run whose measures read it reads them.
TListFunctorPtr MakeConsecutiveFunctor(const TConditionPtr& pCond, const TConditionPtr& pFilter);

/// The length of a list, and the sum of `pValue` over it.
TPriceFunctorPtr MakeNumFunctor(const TListFunctorPtr& pList);
TPriceFunctorPtr MakeSumFunctor(const TPriceFunctorPtr& pValue, const TListFunctorPtr& pList);
