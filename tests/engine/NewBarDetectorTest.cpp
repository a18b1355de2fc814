/*
 * Feeds seven moments to a CNewBarDetector for each time frame and writes an x where a bar begins
 * and a dot where one goes on.
 */
#include "PyInterface_Cpp/Script/NewBarDetector.h"

#include "Checks.h"

TEST(NewBarDetector, FollowsTheClockAndTheCalendar) {
  // Thursday the 28th to Monday the 1st, then the same week and month of the next year.
  const CSimpleTime Records[] = {{20100128, 39599}, {20100128, 39600}, {20100128, 43199}, {20100129, 43199},
                                 {20100131, 0},     {20100201, 0},     {20110201, 0}};
  // 39599 is 10:59:59, so 11:00 starts a new hour but not a new bar of 120 minutes, which runs
  // from 10:00 to 12:00.
  const struct {
    ETimeUnit Unit;
    unsigned short Count;
    const char* NewBars;
  } Cases[] = {
      {_TU_SECOND, 1, "xxxxxxx"}, {_TU_HOUR, 1, "xx.xxxx"}, {_TU_MINUTE, 120, "x..xxxx"},
      {_TU_HOUR, 48, "x..xxxx"},  {_TU_DAY, 1, "x..xxxx"},  {_TU_WEEK, 1, "x....xx"},
      {_TU_MONTH, 1, "x....xx"},  {_TU_DAY, 2, "xxxxxxx"},  {_TU_YEAR, 1, "xxxxxxx"},
  };
  for (const auto& Case : Cases) {
    CNewBarDetector Detector(Types::MakeTimeFrame0(Case.Unit, Case.Count));
    Detector.SetNumTickers(2);
    std::string NewBars[2];
    // The tickers take turns on the same moments: if they shared the last time seen, the second
    // would get a dot where the first got an x.
    for (const CSimpleTime& Time : Records)
      for (const int Ticker : {0, 1}) NewBars[Ticker] += Detector.BeginsBar(Ticker, Time) ? 'x' : '.';
    EXPECT_THAT(NewBars, testing::Each(Case.NewBars)) << Case.Unit << " x " << Case.Count;
  }
}
