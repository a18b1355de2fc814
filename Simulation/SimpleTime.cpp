/*
 * Prints an inconsistent time as day and second, then refuses it.
 */
#include "Simulation/SimpleTime.h"

#include "Simulation/Check.h"
#include "Simulation/Print.h"

void CSimpleTime::FailConsistency() const {
  PrintLine(Day, ", ", Seconds);
  Check::FailInput("IsValidSecond(Seconds) && IsValidDay(Day)");
}
