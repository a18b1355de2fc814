/*
 * Checks the store that holds the ticks and bars of all instruments of a simulation. Instruments
 * come first in its numbering, and each currency follows as a further ticker with a constant rate.
 * Tick updates a ticker's first and last ticks and the buffers that exist for it; a buffer is made
 * by the first read of its time frame, so the order of reads and ticks decides what it holds. Most
 * of the care goes into buffers made in the middle of a period, which must not deliver a bar whose
 * start they missed.
 */
#include <climits>

#include "Simulation/BarData.h"
#include "tests/engine/Bars.h"
#include "tests/engine/Checks.h"
#include "tests/engine/Sessions.h"

namespace {

using namespace Types;
using testing::ElementsAre;

CTickerInfo Instrument(const std::string& Path, int Currency = 0) {
  return {Path, GetDefaultTimeRange(), Currency, CBar()};
}

TEST(Tickers, AreNamedAfterTheFolderTwoLevelsUp) {
  const CSimulTickers Tickers(
      {Instrument("/a/EURUSD/d/x.bar"), Instrument(R"(C:\q\GBPUSD\m\y.tic)"), Instrument("/EURUSD/m/z.bar")});
  EXPECT_THAT(Tickers.TickerNames, ElementsAre("EURUSD", "GBPUSD", "EURUSD"));
  // Two instruments share this name, and the first one is found.
  EXPECT_EQ(Tickers.Str2Ticker("EURUSD"), 0);
  EXPECT_EQ(Tickers.Str2Ticker("eurusd"), -1);
  // A slash is needed before the name as well as after it, so "A/d/x.bar" fails, and the name
  // between them must not be empty.
  for (const char* Path : {"", "/x.bar", "A/d/x.bar", "/a//d/x.bar"}) {
    EXPECT_REFUSED(CSimulTickers({Instrument(Path)}),
                   "Slash1!=string::npos && Slash2!=string::npos && Slash1+1<Slash2");
  }
}

// Instruments are tickers 0 and 1, the two currencies tickers 2 and 3.
CSimulBarData TwoInstruments(bool bTickData, int SecondCurrency = 1) {
  return {{Instrument("/A/d/x"), Instrument("/B/d/x", SecondCurrency)}, {1, 1.5}, bTickData, 20010103};
}

TEST(BarData, CurrencyRatesAreConstantTicksOfTheStartDay) {
  const CSimulBarData Data = TwoInstruments(false);
  EXPECT_EQ(Data.GetCurrency(1), 3);
  EXPECT_EQ(Data.GetLastCurrencyRate(1), 1.5);
  // The currency ticks alone count as data, and they set the first time to the start day, before
  // any instrument has a tick.
  EXPECT_TRUE(Data.HasData());
  EXPECT_FALSE(Data.HasTickerData(0));
  EXPECT_EQ(Data.GetLastTime(0).GetDay(), 0);
  EXPECT_EQ(Data.GetLastDay(), 20010103);
  EXPECT_EQ(Data.GetFirstTime(), DefaultTime(20010103));
}

TEST(BarData, RemembersFirstAndLastTicks) {
  CSimulBarData Data = TwoInstruments(false);
  // A record without a bid does not count as the first tick; the next day's does.
  Data.Tick(1, Flat(DefaultTime(20010101), 0));
  // The closing bid of 5 and ask of 4 become the tick, not the opening price of 1.
  Data.Tick(1, CBar(DefaultTime(20010102), 0, 1, 1, 9, 9, 1, 1, 5, 4));
  Data.Tick(0, Flat(DefaultTime(20010104), 1));
  Data.Tick(1, Flat(DefaultTime(20010108), 6));
  EXPECT_EQ(Data.GetFirstTick(1).Bid, 5);
  EXPECT_EQ(Data.GetLastTick(1).Ask, 6);
  EXPECT_EQ(Data.GetFirstTime(), DefaultTime(20010102));
  EXPECT_EQ(Data.GetLastTime(), DefaultTime(20010108));
  // Sets ticker 1 back to an earlier day. The overall last time is then that of ticker 0, so it is
  // the latest of the tickers' present times and not a maximum kept from the past.
  Data.Tick(1, Flat(DefaultTime(20010102), 6));
  EXPECT_EQ(Data.GetLastTime(), DefaultTime(20010104));
}

TEST(BarData, KeepsOneBufferPerInstrumentAndTimeFrame) {
  CSimulBarData Data = TwoInstruments(false);
  constexpr unsigned TwoDays = MakeTimeFrame0(_TU_DAY, 2);
  // 0 means that there is no buffer yet; once a read has made one, it says -1 until a bar arrives.
  EXPECT_EQ(Data.NumAvailableBars(0, OneDay), 0);
  for (const unsigned TF : {TwoDays, OneDay}) Data.GetRange(0, TF, 2, 0);
  EXPECT_EQ(Data.NumAvailableBars(0, OneDay), -1);
  for (const unsigned Day : {1, 2, 3, 4}) {
    Data.Tick(0, Flat(DefaultTime(20010100 + Day), Day));
    Data.Tick(1, Flat(DefaultTime(20010100 + Day), 50));
  }
  EXPECT_THAT(Closes(Data.GetRange(0, OneDay, 2, 0)), ElementsAre(3, 4));
  // The two-day bars span 1 to 2 and 3 to 4 January, and close with their second day.
  EXPECT_THAT(Closes(Data.GetRange(0, TwoDays, 2, 0)), ElementsAre(2, 4));
  // Ticker 1 was fed but not read in days before, so no bar was kept for it.
  EXPECT_EQ(Data.GetBar(1, OneDay, 0), nullptr);
}

TEST(BarData, NeverHandsOutABarThatLacksTheStartOfItsPeriod) {
  // Fridays 26 January to Thursday 1 February close at 1 to 5; the month is asked for after the Monday.
  const unsigned Days[] = {20010126, 20010129, 20010130, 20010131, 20010201};
  const auto Feed = [&](CSimulBarData& Data, bool bTickData, int Day) {
    const CTime Time = DefaultTime(Days[Day], Clock(12));
    const double Price = Day + 1;
    if (bTickData) return Data.Tick(0, CTick{Time, Price, Price});
    Data.Tick(0, Flat(Time, Price));
  };
  // On bars, weeks, months and years begin with the days kept so far, if they reach back far enough.
  const struct {
    int NumDaysKept;
    std::vector<double> Months;
  } Cases[] = {{5, {4, 5}}, {1, {}}, {0, {}}};
  for (const auto& Case : Cases) {
    CSimulBarData Data = TwoInstruments(false);
    // Has to come before the feeding, since a buffer keeps what arrives after it was asked for.
    if (Case.NumDaysKept) Data.GetRange(0, OneDay, Case.NumDaysKept, 0);
    for (const int Day : {0, 1}) Feed(Data, false, Day);
    // Makes the month buffer in the middle of January. With 5 days asked for, the kept ones reach
    // back to the first record and January is whole; with 1, Friday is already gone and January is
    // withheld.
    Data.GetRange(0, OneMonth, 2, 0);
    for (const int Day : {2, 3, 4}) Feed(Data, false, Day);
    const CBarRange Months = Data.GetRange(0, OneMonth, 2, 0);
    EXPECT_EQ(Closes(Months), Case.Months) << Case.NumDaysKept;
    if (!Months.empty()) {
      EXPECT_EQ(Months.front().FirstBid, 1);
    }
    // February began after the buffer was made, so it is whole in every case.
    EXPECT_THAT(Closes(Data.GetRange(0, OneMonth, 1, 0)), ElementsAre(5));
  }
  // On ticks, a month's bars are days.
  CSimulBarData Ticks = TwoInstruments(true);
  Ticks.GetRange(0, OneDay, 5, 0);
  for (const int Day : {0, 1}) Feed(Ticks, true, Day);
  Ticks.GetRange(0, OneMonth, 2, 0);
  for (const int Day : {2, 3}) Feed(Ticks, true, Day);
  EXPECT_THAT(Closes(Ticks.GetRange(0, OneMonth, 2, 0)), testing::IsEmpty());
  EXPECT_THAT(Closes(Ticks.GetRange(0, OneMonth, 1, 0)), ElementsAre(4));
  // Four days were fed, and the bar three back holds the instrument's first tick, so it may be
  // delivered although it starts at noon. The month buffer's bar one back has no such excuse,
  // which is why the range of two above is empty.
  EXPECT_TRUE(Ticks.GetBuffer(0, OneDay).IsFirstBar(3));
  EXPECT_FALSE(Ticks.GetBuffer(0, OneMonth).IsFirstBar(1));
  // A buffer made at the end of a period has whole bars from the next one on.
  CSimulBarData Data = TwoInstruments(false);
  Data.Tick(0, Flat(DefaultTime(20010105), 1));
  Data.GetRange(0, OneWeek, 1, 0);
  Data.Tick(0, Flat(DefaultTime(20010108), 2));
  EXPECT_THAT(Closes(Data.GetRange(0, OneWeek, 1, 0)), ElementsAre(2));
}

TEST(BarData, AFirstReadOfDaysAfterARecordOutsideTheSessionWaitsForTheNextDay) {
  // The week's only record came inside the session, the last one after it: that one makes no bar of days.
  CSimulBarData Data({{"/A/d/x", WeekDaySessions(Clock(9, 30), Clock(16)), 0, CBar()}}, {1}, false, 20010108);
  const TTimeRangePtr& pSessions = Data.GetTimeRange(0);
  Data.GetRange(0, OneWeek, 1, 0);
  Data.Tick(0, Flat({20010108, Clock(10), pSessions}, 1));
  Data.Tick(0, Flat({20010108, Clock(17), pSessions}, 2));
  // The day buffer is made by this read, after the 17:00 record. Monday's 10:00 record came too
  // early for it, so its first bar is Tuesday's.
  EXPECT_THAT(Closes(Data.GetRange(0, OneDay, 1, 0)), testing::IsEmpty());
  Data.Tick(0, Flat({20010109, Clock(10), pSessions}, 3));
  EXPECT_THAT(Closes(Data.GetRange(0, OneDay, 1, 0)), ElementsAre(3));
}

TEST(BarData, RefusesWhatDoesNotExist) {
  // There are two currencies, so 2 is the first number out of range; a negative one fails the same
  // check.
  for (const int Currency : {-1, 2, INT_MAX}) {
    EXPECT_REFUSED(TwoInstruments(false, Currency), "Tickers_[i].Currency < NumCurrencies");
  }
  for (const bool bTickData : {false, true}) {
    const CSimulBarData Data = TwoInstruments(bTickData);
    for (const int T : {-1, 4}) {
      EXPECT_FALSE(Data.HasTickerData(T));
      EXPECT_REFUSED(Data.GetTickerPath(T), "TTicker(TickerPaths.size()) > T");
      EXPECT_REFUSED(Data.GetLastCurrencyRate(T), "TTicker(TickerCurrencies.size())>T");
      EXPECT_REFUSED(Data.GetFirstTime(T), "Ticker < int(FirstTicks.size())");
      EXPECT_REFUSED(Data.GetLastTime(T), "Ticker < int(LastTicks.size())");
      EXPECT_REFUSED(Data.GetBar(T, OneDay, 0), "int(TickerLastBars.size()) > Ticker");
    }
    // Ticker 2 exists but is a currency, and currencies have no sessions to give a time with.
    EXPECT_REFUSED(Data.GetLastTime(2), "TTicker(TickerTimeRanges.size()) > T");
    EXPECT_REFUSED(Data.GetBar(0, 0, 0), "TF");
    // This time frame is not 0, as it has a unit, but its length is; a second check is needed for
    // it.
    EXPECT_REFUSED(Data.GetBar(0, MakeTimeFrame0(_TU_HOUR, 0), 0), "SFactor");
  }
}

}  // namespace
