// Input: a request and a bar file.
#include <bit>
#include <chrono>
#include <cstdint>
#include <limits>
#include <set>
#include <span>
#include <tuple>

#include "PyInterface_Cpp/MarketData/BarPrefetchData.h"
#include "PyInterface_Cpp/MarketData/TextExport.h"
#include "Simulation/BarField.h"
#include "tests/fuzz/Backtest.h"
#include "tests/fuzz/Files.h"

namespace {

/// Whether the records have times that exist, in ascending order. Such a file is never refused.
bool IsSound(const std::vector<C24BBar>& Records) {
  CSimpleTime Last{19010301, 0};
  return std::ranges::all_of(Records, [&](const C24BBar& Record) {
    const CSimpleTime Time = Record.Time.GetTime();
    const std::chrono::year_month_day Date(std::chrono::year(static_cast<int>(Types::DateYear(Time.Day))),
                                           std::chrono::month(Types::DateMonth(Time.Day)),
                                           std::chrono::day(Types::DateDay(Time.Day)));
    return Date.ok() && IsValidSecond(Time.Seconds) && std::exchange(Last, Time) < Time;
  });
}

void FuzzChart(const std::string& Path, const CRequest& Request, bool bSound) {
  CBarPrefetchData Data(Request.pSessions, Path);
  for (const unsigned TF : {Request.TimeFrame, Types::OneDay, Types::OneWeek, Types::OneMonth}) {
    std::vector<CBar> Counted, Spanned;
    const bool bAccepted = Accepts([&] {
      Data.Get(Spanned, TF, Request.Begin, Request.End, false);
      Data.Get(Counted, TF, Request.NumBars, Request.End, false);
    });
    REQUIRE(bAccepted || !bSound);
    REQUIRE(std::ssize(Counted) <= Request.NumBars);
    // However far the look-back reaches, it finds the newest of all the bars that the file holds up to the
    // end. Bars of a day or more that are not of the calendar are cut from the first record read, so they may
    // differ.
    if (bSound && (Types::TimeFrameUnit(TF) < _TU_DAY || TF == Types::OneDay || TF == Types::OneWeek ||
                   TF == Types::OneMonth)) {
      std::vector<CBar> All;
      Data.Get(All, TF, std::numeric_limits<int>::max(), Request.End, false);
      const std::ptrdiff_t NumExpected = std::min<std::ptrdiff_t>(std::ssize(All), Request.NumBars);
      // By their bits, as a file may hold a volume or a price that is no number, which equals nothing.
      const auto Fields = [](const CBar& Bar) {
        const auto Bits = [](double Value) { return std::bit_cast<std::uint64_t>(Value); };
        return std::tuple(Bar.GetDay(), Bar.GetSeconds(), Bits(Bar.Volume), Bits(Bar.FirstBid),
                          Bits(Bar.HighBid), Bits(Bar.LowBid), Bits(Bar.LastBid));
      };
      REQUIRE(std::ranges::equal(Counted, std::span(All).last(static_cast<std::size_t>(NumExpected)), {},
                                 Fields, Fields));
    }
    for (const auto& Bars : {Counted, Spanned}) {
      for (const CBar& Bar : Bars) REQUIRE(Bar.Time.IsConsistent());
      if (bSound) REQUIRE(AreInOrder(Bars) && (Bars.empty() || Bars.back().Time <= Request.End));
    }
  }
}

void FuzzExport(const std::string& Path, const std::vector<C24BBar>& Records) {
  std::vector<CBar> Bars;
  const bool bAccepted = Accepts([&] { GetAllEODBars(Path.c_str(), Bars); });
  if (IsSound(Records)) {
    std::set<unsigned> WeekDays;
    for (const C24BBar& Record : Records)
      if (!Types::IsWeekEnd(Record.Time.GetDay())) WeekDays.insert(Record.Time.GetDay());
    REQUIRE(bAccepted && std::ranges::equal(Bars, WeekDays, {}, &CBar::GetDay));
  }

  const std::string TextPath = WriteFile(".txt", "");
  CExportFile File(TextPath);
  File.Write(
      Bars, {},
      {{_BAR_DATE, _BAR_HIGHMID, _BAR_LASTMID, _BAR_VOLUME}, ';', {_TU_YEAR, _TU_MONTH, _TU_DAY}, '/'});
  File.Close();
  const std::string Text = Concat(std::ifstream(TextPath).rdbuf());
  REQUIRE(std::ranges::count(Text, '\n') == std::ssize(Bars));
  REQUIRE(std::ranges::count(Text, ';') == 3 * std::ssize(Bars));
}

}  // namespace

void Fuzz(std::string_view Input) {
  const CRequest Request(TakePart(Input));
  const std::string Path = WriteFile(".bar", Input);
  const auto Records = RecordsOf<C24BBar>(Input);
  FuzzBacktest(Path, Request);
  FuzzChart(Path, Request, IsSound(Records));
  FuzzExport(Path, Records);
}
