/// Statistics over the closed positions that pass a condition, and over the course of other measures. They
/// count from their making on, through every run that names them.
#pragma once

#include "PyInterface_Cpp/Results/Formula.h"

TOutputPtr MakeNumOutput(const TConditionPtr& pCond);
TOutputPtr MakeSumOutput(const TPriceFunctorPtr& pValue, const TConditionPtr& pCond);
TOutputPtr MakeAvgOutput(const TPriceFunctorPtr& pValue, const TConditionPtr& pCond);
/// The population form: the divisor is the number of values.
TOutputPtr MakeStdDevOutput(const TPriceFunctorPtr& pValue, const TConditionPtr& pCond);

/// These sample `pValue` when a position that passes closes. Unless an operand is position based, they also
/// do so when they are initialised and at every day end.
TOutputPtr MakeMinOutput(const TOutputPtr& pValue, const TConditionPtr& pCond);
TOutputPtr MakeMaxOutput(const TOutputPtr& pValue, const TConditionPtr& pCond);

/// The value that `pInner` has when the measure is initialised.
TOutputPtr MakeFirstOutput(const TOutputPtr& pInner);
TOutputPtr MakeSqrtOutput(const TOutputPtr& pInner);
