/*
 * Condenses the daily samples of a per-period measure into one point per month or year. A sample
 * carries the result of the period before its own, so its point is dated one period back. The
 * running result then supplies the point of the last sampled period.
 */
#include "PyInterface_Cpp/Results/PeriodCurve.h"

namespace {

enum class EPeriod { MONTH, YEAR };

unsigned MonthOf(unsigned Day) { return Day / 100 % 100; }

unsigned PeriodStart(EPeriod Period, unsigned Day) {
  // For 20240315 this gives 20240101 as the year's start and 20240301 as the month's.
  return Period == EPeriod::YEAR ? Day / 10000 * 10000 + 101 : Day / 100 * 100 + 1;
}

unsigned PreviousPeriodStart(EPeriod Period, unsigned Day) {
  const unsigned Start = PeriodStart(Period, Day);
  if (Period == EPeriod::YEAR) return Start - 10000;
  // January steps back into December: 20240101 - 10000 + 1100 = 20231201.
  return MonthOf(Start) == 1 ? Start - 10000 + 1100 : Start - 100;
}

void AppendEvolutionPoint(TEvolution& Points, unsigned Day, double Value) {
  const CSimpleTime Time{Day, 0};
  // Restored samples may be dated anywhere, even at the null time.
  Time.CheckConsistency();
  Points.emplace_back(Time, Value);
}

TEvolution ByPeriod(EPeriod Period, const TEvolution& Samples, const CSimulOutput& Output,
                    const std::string& Name) {
  if (Samples.empty()) return {};

  // All through a period, the measure reports the result of the period before.
  TEvolution Points;
  for (const auto& [Time, Value] : Samples) {
    const unsigned Start = PreviousPeriodStart(Period, Time.Day);
    // The first sample of a period sets its point; later ones map to the same start and are
    // skipped.
    if (Points.empty() || Points.back().first.Day != Start) AppendEvolutionPoint(Points, Start, Value);
  }

  CHECK_INPUT(Output.HasResult(Name), "pOutput->HasResult(Name)");
  unsigned Start = PeriodStart(Period, Samples.back().first.Day);
  // A last monthly sample on 20241015 puts this point at 20241001, and zeros follow at 20241101
  // and 20241201.
  AppendEvolutionPoint(Points, Start, Output.GetRunningResult(Name));
  while (Period == EPeriod::MONTH && MonthOf(Start) < 12) AppendEvolutionPoint(Points, Start += 100, 0.0);
  return Points;
}

}  // namespace

std::pair<TEvolution, unsigned> GetReportedEvolution(const CSimulOutput& Output, const std::string& Name) {
  auto [Points, Tag] = Output.GetEvolution(Name);
  if (Name == "YearROI" || Name == "YearProfit") Points = ByPeriod(EPeriod::YEAR, Points, Output, Name);
  if (Name == "MonthROI" || Name == "MonthProfit") Points = ByPeriod(EPeriod::MONTH, Points, Output, Name);
  return {std::move(Points), Tag};
}
