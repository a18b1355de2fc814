/// What a chart's bar getter relies on, and the host cannot see from a single request.
#include "PyInterface_Cpp/MarketData/BarPrefetchData.h"
#include "PyInterface_Cpp/MarketData/ChartTicks.h"
#include "PyInterface_Cpp/MarketData/ReplaceFile.h"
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
  EXPECT_THAT(Closes(Types::OneWeek), testing::ElementsAre(2));
  AddDay(20100111, 3);
  EXPECT_THAT(Closes(Types::OneWeek), testing::ElementsAre(2, 3));
}

TEST(PrefetchData, TickBlocksThatTheIndexLacksAreWalkedOnlyOnce) {
  const CTempFolder Folder;
  const std::string Path =
      WriteTicks(Folder.InstrumentPath("ACME", ".tic"), {{20100104, {{1, 10000, 10000}, {2, 15000, 15000}}},
                                                         {20100105, {}},
                                                         {20100106, {{1, 20000, 20000}}},
                                                         {20100107, {{1, 25000, 25000}}},
                                                         {20100108, {{1, 30000, 30000}}}});
  std::filesystem::resize_file(SiblingPath(Path, ".day"), sizeof(RawDayPos));
  CBlockFile Index(SiblingPath(Path, ".day"));
  CChartTicks Ticks(CBlockFile(Path, sizeof(RawTickDay)), Index, Types::GetDefaultTimeRange());
  const auto OpenOf = [&](unsigned Day) { return Ticks.MakeBar(Day, 0, 10).FirstBid; };
  EXPECT_EQ(OpenOf(20100107), 2);
  EXPECT_EQ(OpenOf(20100104), 1);

  // A second walk would now lose its way at the first header.
  std::fstream File(Path);
  WriteRecord(File, RawTickDay{20100104, 1000});
  File.close();
  EXPECT_EQ(OpenOf(20100108), 2.5);
  EXPECT_EQ(OpenOf(20100106), 1.5);
}

}  // namespace
