/*
 * Compares parsed vendor histories and takes them through split detection and record packing.
 * `FuzzAdjustment` orders the bars from the newest to the oldest, because `SplitState` carries its
 * factor from one bar to the next, and scales a close by the factor in force after its own bar was
 * seen.
 */
#pragma once

#include <cmath>
#include <map>

#include "PyInterface_Cpp/MarketData/SplitDetector.h"
#include "PyInterface_Cpp/MarketData/VendorText.h"
#include "Simulation/PriceFormats.h"
#include "tests/fuzz/Fuzz.h"

inline bool AreEqual(const std::vector<CVendorBar>& Left, const std::vector<CVendorBar>& Right) {
  return std::ranges::equal(Left, Right, [](const CVendorBar& A, const CVendorBar& B) {
    return A.Time == B.Time && A.Volume == B.Volume && A.Open == B.Open && A.High == B.High &&
           A.Low == B.Low && A.Close == B.Close && A.AdjClose == B.AdjClose;
  });
}

/// Takes a history through the split detector into records, newest first as the writer does. A record that is
/// not refused holds what it was given.
inline void FuzzAdjustment(const std::vector<CVendorBar>& Bars) {
  std::map<CSimpleTime, CVendorBar, std::greater<>> NewestFirst;
  // Of several bars with the same time, the last one given stays.
  for (const CVendorBar& Bar : Bars) NewestFirst[Bar.Time] = Bar;

  SplitState State;
  for (const auto& Entry : NewestFirst) {
    const CVendorBar& Bar = Entry.second;
    FindSplit(State, Bar.Time.Day, Bar.Close, Bar.AdjClose);
    REQUIRE(State.Factor >= 0);
    Accepts([&] {
      const double Close = Bar.Close * State.Factor;
      const C24BBar Record(Bar.Time.Day, Bar.Time.Seconds, Bar.Volume, Bar.Open, Bar.High, Bar.Low, Close);
      // The packed time may lose up to 4 seconds, but not the day.
      REQUIRE(Record.Time.GetDay() == Bar.Time.Day && Bar.Time.Seconds - Record.Time.GetSeconds() < 5);
      REQUIRE(std::abs(C24BBar::UnpackPrice(Record.Close) - Close) < 0.000101);
    });
  }
  // Splits are found while going back in time, so their dates must not rise.
  REQUIRE(std::ranges::is_sorted(State.Splits, std::greater(), &CSplit::Date));
}
