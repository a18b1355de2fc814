/// What a chart's bar getter relies on, and the host cannot see from a single request.
#include "PyInterface_Cpp/MarketData/BarPrefetchData.h"
#include "PyInterface_Cpp/MarketData/ChartTicks.h"
#include "PyInterface_Cpp/MarketData/ReplaceFile.h"
#include "PyInterface_Cpp/MarketData/TickPrefetchData.h"
#include "tests/engine/Checks.h"
#include "tests/engine/PriceFiles.h"

namespace {

TEST(PrefetchData, TheLatestDataSetIsHandedOverOnce) {
  const auto pLatest = std::make_shared<CBarPrefetchData>(Types::GetDefaultTimeRange(), "b.bar");
  SetLastPrefetch(std::make_shared<CBarPrefetchData>(Types::GetDefaultTimeRange(), "a.bar"));
  SetLastPrefetch(pLatest);
  EXPECT_EQ(GetLastPrefetch(), pLatest);
  EXPECT_EQ(GetLastPrefetch(), nullptr);
}

TEST(PrefetchData, AnswersAnyNumberOfRequestsEvenAfterItsPricesAreReplaced) {
  const CTempFolder Folder;
  const std::string Path = Folder.InstrumentPath("ACME");
  std::vector<C24BBar> Records;
  const auto AddDay = [&](unsigned Day, double Price) {
    Records.push_back(FlatRecord(Day, Price));
    ReplaceFile(Path, std::as_bytes(std::span(Records)));
  };
  AddDay(20100107, 1);
  AddDay(20100108, 2);

  const TTimeRangePtr& pRange = Types::GetDefaultTimeRange();
  CBarPrefetchData Data(pRange, Path);
  const auto Closes = [&](unsigned TimeFrame) {
    std::vector<CBar> Bars;
    Data.Get(Bars, TimeFrame, CTime(20100101, 0, pRange), CTime(20101231, 0, pRange), false);
    std::vector<double> Result;
    for (const CBar& Bar : Bars) Result.push_back(Bar.LastMid());
    return Result;
  };
  EXPECT_THAT(Closes(Types::OneDay), testing::ElementsAre(1, 2));
  // The 7th and 8th are a Thursday and a Friday, so both fall into one week, which closes at 2.
  EXPECT_THAT(Closes(Types::OneWeek), testing::ElementsAre(2));
  // The 11th is the Monday after. Weekly bars were already asked for once, so the next answer must
  // not simply repeat what was read then.
  AddDay(20100111, 3);
  EXPECT_THAT(Closes(Types::OneWeek), testing::ElementsAre(2, 3));
}

/// Ticks at 10:00 of three days, with a companion that holds their daily bars.
void WriteTickDataSet(const std::string& Path, std::uint16_t Pips) {
  WriteTicks(Path, {{20100104, {{36000, Pips, Pips}}},
                    {20100105, {{36000, Pips, Pips}}},
                    {20100106, {{36000, Pips, Pips}}}});
  // Packed so that a slot takes 6 + 3 + 4 = 13 bytes in the file; with ordinary alignment the size
  // would be rounded up to 14 and the following slots would shift.
  struct [[gnu::packed]] {
    std::uint16_t HighAskPips, LowBidPips, LastAskPips;
    std::uint8_t Spreads[3];
    std::uint16_t MonthMinSec, HourYearDay;
  } Slot{Pips, Pips, Pips, {}, 1, 0};
  CFileInfo Header{};
  // Points the entry for bars of 86400 seconds at the first byte after the header, where the slots
  // are written next. The other entries stay 0.
  Header[Factor2Offset(86400)] = sizeof Header;
  std::ofstream Companion(SiblingPath(Path, ".bar"), std::ios::binary);
  WriteRecord(Companion, Header);
  for (const unsigned Day : {4, 5, 6}) {
    // The hour takes the low 5 bits, the years since 1970 start at bit 5 and the day at bit 11.
    // For the 4th this gives 40 × 32 + 4 × 2048 = 9472.
    Slot.HourYearDay = static_cast<std::uint16_t>((2010 - 1970) << 5 | Day << 11);
    WriteRecord(Companion, Slot);
  }
}

TEST(PrefetchData, AnOpenTickDataSetReadsItsFilesAsTheyWereWhenItOpened) {
  const CTempFolder Folder;
  const std::string Path = Folder.InstrumentPath("ACME", ".tic"), New = Folder.InstrumentPath("NEW", ".tic");
  WriteTickDataSet(Path, 10000);
  const TTimeRangePtr& pRange = Types::GetDefaultTimeRange();
  CTickPrefetchData Data(pRange, Path);
  const auto Closes = [&](unsigned TimeFrame, unsigned FirstDay) {
    std::vector<CBar> Bars;
    Data.Get(Bars, TimeFrame, CTime(FirstDay, 0, pRange), CTime(20100106, 82800, pRange), false);
    std::vector<double> Result;
    for (const CBar& Bar : Bars) Result.push_back(Bar.LastBid);
    return Result;
  };
  // Data exists before the new set is written. The set gets its own name first and is then moved
  // over the old one, because a rename leaves files that are already open as they were, while
  // writing in place would change them.
  WriteTickDataSet(New, 20000);
  for (const char* Extension : {".tic", ".day", ".bar"})
    std::filesystem::rename(SiblingPath(New, Extension), SiblingPath(Path, Extension));

  // Neither time frame has been read before: one comes from the companion, the other from the ticks.
  EXPECT_THAT(Closes(Types::OneDay, 20100104), testing::ElementsAre(1, 1, 1));
  const std::vector<double> Hourly = Closes(Types::MakeTimeFrame0(_TU_HOUR, 1), 20100105);
  // With one tick a day, more than 24 bars means that hours without a tick are delivered too, at
  // the last price. A single 2 among them would show that the new file was read.
  EXPECT_THAT(Hourly, testing::AllOf(testing::SizeIs(testing::Gt(24)), testing::Each(1)));
}

TEST(PrefetchData, TickBlocksThatTheIndexLacksAreWalkedOnlyOnce) {
  const CTempFolder Folder;
  const std::string Path =
      WriteTicks(Folder.InstrumentPath("ACME", ".tic"), {{20100104, {{1, 10000, 10000}, {2, 15000, 15000}}},
                                                         {20100105, {}},
                                                         {20100106, {{1, 20000, 20000}}},
                                                         {20100107, {{1, 25000, 25000}}},
                                                         {20100108, {{1, 30000, 30000}}}});
  // Cuts the index to its first entry, so that the blocks from the 5th on can only be found by
  // walking from header to header. This has to happen before the index is opened.
  std::filesystem::resize_file(SiblingPath(Path, ".day"), sizeof(RawDayPos));
  CBlockFile Index(SiblingPath(Path, ".day"));
  CChartTicks Ticks(CBlockFile(Path, sizeof(RawTickDay)), Index, Types::GetDefaultTimeRange());
  const auto OpenOf = [&](unsigned Day) { return Ticks.MakeBar(Day, 0, 10, std::nullopt)->FirstBid; };
  const auto CloseBefore = [&](unsigned Day) { return Ticks.LastInSessionBefore({Day, 0})->Bid; };
  EXPECT_EQ(OpenOf(20100107), 2.5);
  // The block of the 5th is empty, so the last tick before the 6th is the second one of the 4th.
  EXPECT_EQ(CloseBefore(20100106), 1.5);
  EXPECT_EQ(OpenOf(20100104), 1);

  // A second walk would now lose its way at the first header.
  std::fstream File(Path);
  // Written in place, not renamed, so that the open file sees it: the first header now leads far
  // beyond the end. The 8th has not been asked for yet, so its place must be known from the first
  // walk, which has to have gone on past the 7th.
  WriteRecord(File, RawTickDay{20100104, 1000});
  File.close();
  EXPECT_EQ(OpenOf(20100108), 3);
  EXPECT_EQ(CloseBefore(20100108), 2.5);
  EXPECT_EQ(OpenOf(20100106), 2);
}

}  // namespace
