/// What a chart's bar getter relies on, and the host cannot see from a single request.
#include "PyInterface_Cpp/MarketData/BarPrefetchData.h"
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

}  // namespace
