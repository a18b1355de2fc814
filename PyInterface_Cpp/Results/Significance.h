#pragma once

#include "PyInterface_Cpp/Results/Formula.h"

/// The one-sided tail probability of Student's distribution beyond the t statistic `pInner`, with one degree
/// of freedom fewer than there are closed positions.
TOutputPtr MakeSignificanceOutput(const TOutputPtr& pInner);
