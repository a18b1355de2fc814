/*
 * Tests the records of bar and tick files and the readers that deliver them. The first cases pack
 * single times and prices. The others use the Readers fixture, which writes small files into a
 * temporary folder and calls Next until an element without a day marks the end. Files are also
 * cut, damaged, replaced or removed, in part under an open reader, and FewDescriptors does this
 * with more readers than the process may open files.
 */
#include <sys/resource.h>
#include <sys/stat.h>

#include <cmath>
#include <deque>
#include <functional>

#include "Simulation/Reader.h"
#include "tests/engine/Checks.h"
#include "tests/engine/PriceFiles.h"
#include "tests/engine/Sessions.h"

namespace {

using testing::ElementsAre;
using testing::IsEmpty;

constexpr unsigned Always = 20991231;
constexpr const char* BadTime = "IsValidSecond(Seconds) && IsValidDay(Day)";

TEST(BarRecord, PacksTheTimeIntoTwoWords) {
  // The low word holds the years since 1900, the month and the day: 115 × 512 + 3 × 32 + 7 =
  // 58983. The high word counts steps of 5 seconds: 34207 / 5 gives 6841, so the last 2 seconds
  // are lost and 34205 comes back.
  const C4BTime Time(20150307, 34207);
  EXPECT_EQ(Time.GetIntData(), 58983 + (6841 << 16));
  EXPECT_EQ(Time.GetTime(), (CSimpleTime{20150307, 34205}));
  EXPECT_EQ(C4BTime(20271231, 86399).GetTime(), (CSimpleTime{20271231, 86395}));
  // Seven bits for the year end at 1900 + 127 = 2027, so a day in 2028 has to be refused; it would
  // not fit into the word.
  for (const unsigned Day : {19001231, 20280101, 20011301, 20010132}) {
    EXPECT_REFUSED(C4BTime(Day, 0), "D<32 && M<13 && Y>1900 && Y<2150");
  }
  EXPECT_REFUSED(C4BTime(20010101, 86400), "IsValidSecond(Seconds)");
}

TEST(BarRecord, KeepsEveryPriceOfFourDecimalsAndCutsTheRest) {
  // Covers the lowest prices, a spread over the whole range and the highest ones. The factor 4294
  // keeps the largest product, 999999 × 4294, just below 2^32.
  for (std::uint32_t i = 0; i < 1000000; ++i) {
    for (const std::uint32_t Stored : {i, i * 4294, UINT32_MAX - i}) {
      ASSERT_EQ(C24BBar::PackPrice(Stored / 10000.0), Stored);
    }
  }
  EXPECT_EQ(C24BBar::PackPrice(1.23456), 12345);
  // Cutting must not fall for rounding errors: 0.57 × 10000 is 5699.999999999999 in doubles and
  // has to be stored as 5700, while 0.56999999 really is less and gives 5699.
  EXPECT_EQ(C24BBar::PackPrice(0.56999999), 5699);
  for (const double Price : {-0.0001, 429496.7296, double{NAN}}) {
    EXPECT_REFUSED(C24BBar::PackPrice(Price), "Price >= 0 && Price <= 429496.7295");
  }
}

class Readers : public testing::Test {
protected:
  /// Blocks of 50 bytes end in the middle of records.
  static constexpr std::size_t SmallBlock = 50;

  /// The closes that a reader delivers. What it prints goes to `Output`.
  std::vector<double> Closes(unsigned Begin, unsigned End, const CBar& LastBar = {}) {
    std::vector<double> Result;
    // The 7 comes back at the head of the reader's message at the end of the file.
    CReader<CBar> Reader(Types::GetDefaultTimeRange(), 7, Begin, End, LastBar, BarPath, SmallBlock);
    Reader.SeekBegin();
    Output = Printed([&] {
      for (const CBar* pBar; (pBar = &Reader.Next())->GetDay();) Result.push_back(pBar->LastBid);
      EXPECT_EQ(Reader.Next().GetDay(), 0);
    });
    return Result;
  }

  using TQuote = std::tuple<unsigned, unsigned, double, double>;
  std::vector<TQuote> Quotes(unsigned Begin, unsigned End = Always) {
    std::vector<TQuote> Result;
    CReader<CTick> Reader(0, Begin, End, 100, TickPath, SmallBlock);
    for (CTick Tick; (Tick = Reader.Next()).GetDay();) {
      Result.emplace_back(Tick.GetDay(), Tick.GetSeconds(), Tick.Bid, Tick.Ask);
    }
    return Result;
  }

  // SeekBegin is not called on this reader, so Next has to find the first record without it.
  CReader<CBar> BarReader() { return {Types::GetDefaultTimeRange(), 0, 0, Always, {}, BarPath, SmallBlock}; }

  /// Puts a new file in the place of a price file, with its index if it has one, as the host replaces it.
  void ReplaceWith(const std::string& Path, const std::function<void(const std::string&)>& Write) const {
    // The rename puts the new file under the old name but leaves an open descriptor on the old
    // content, which writing in place would not do. The extension is the last four characters of
    // the path.
    const std::string New = Folder.InstrumentPath("New", Path.substr(Path.size() - 4));
    Write(New);
    for (const char* Extension : {".bar", ".tic", ".day"}) {
      if (std::filesystem::exists(SiblingPath(New, Extension)))
        std::filesystem::rename(SiblingPath(New, Extension), SiblingPath(Path, Extension));
    }
  }

  const CTempFolder Folder;
  const std::string BarPath = Folder.InstrumentPath("A"), TickPath = Folder.InstrumentPath("A", ".tic");
  std::string Output;
};

TEST_F(Readers, ABarHasItsRecordsFieldsOnBothSides) {
  // 400000 is stored as 4,000,000,000, which fits an unsigned 32-bit field but not a signed one.
  WriteBars(BarPath, {{20010102, 35, 1.5, 2, 400000, 1, 3}});
  const CBar Bar = BarReader().Next();
  EXPECT_EQ(Bar.Time, (CSimpleTime{20010102, 35}));
  EXPECT_EQ(Bar.Time.GetRange(), Types::GetDefaultTimeRange());
  EXPECT_THAT((std::vector{Bar.Volume, Bar.FirstMid(), Bar.HighMid(), Bar.LowMid(), Bar.LastMid()}),
              ElementsAre(1.5, 2, 400000, 1, 3));
}

TEST_F(Readers, BarsRunFromTheFirstRecordOfBeginToTheLastOfEnd) {
  std::vector<C24BBar> Records;
  for (const unsigned Day : {2, 3, 3, 3, 3, 3, 3, 4, 9, 10, 10, 25}) {
    // The price is the record's index, so a lost or repeated record shows in the closes. The seven
    // records of the 3rd span several blocks, and a search for that day still has to land on the
    // first of them.
    Records.push_back(FlatRecord(20010100 + Day, static_cast<double>(Records.size())));
  }
  WriteBars(BarPath, Records);
  for (unsigned Begin = 20010101; Begin < 20010128; ++Begin) {
    for (const unsigned End : {Begin, Begin + 3, Always}) {
      std::vector<double> Expected;
      for (const C24BBar& Record : Records) {
        if (Record.Time.GetDay() >= Begin && Record.Time.GetDay() <= End)
          Expected.push_back(Record.Close / 1e4);
      }
      ASSERT_EQ(Closes(Begin, End), Expected) << Begin << " to " << End;
    }
  }
}

TEST_F(Readers, TheLastBarFollowsOnlyTheEndOfTheFile) {
  const CBar LastBar(DefaultTime(20010105), 0, 4, 3, 4, 3, 4, 3, 4, 3);
  EXPECT_THAT(Closes(0, Always, LastBar), IsEmpty()) << "no file";
  EXPECT_EQ(Output, "");

  WriteBars(BarPath, {FlatRecord(20010102, 1), FlatRecord(20010103, 2)});
  // The last bar is of the 5th, with a bid of 3. It is delivered only if the reader gets to the
  // end of the file and End includes the 5th. An End on the 2nd stops at the record of the 3rd,
  // and a Begin on the 4th finds no record, so neither prints a message.
  const struct {
    unsigned Begin, End;
    std::vector<double> Closes;
    const char* Output;
  } Cases[] = {{20010101, 20010105, {1, 2, 3}, "LastBar: 3.5\n"},
               {20010101, 20010104, {1, 2}, "7: CReader<CBar> eof\n"},
               {20010101, 20010102, {1}, ""},
               {20010104, 20010105, {}, ""}};
  for (const auto& Case : Cases) {
    EXPECT_EQ(Closes(Case.Begin, Case.End, LastBar), Case.Closes);
    EXPECT_EQ(Output, Case.Output);
  }
}

TEST_F(Readers, ALastBarOlderThanTheFileIsRefusedBeforeTheFirstRecord) {
  WriteBars(BarPath, {FlatRecord(20010102, 1), {20010103, 3600, 0, 2, 2, 2, 2}});
  const auto Bar = [](unsigned Day, unsigned Seconds) {
    return CBar(DefaultTime(Day, Seconds), 0, 4, 4, 4, 4, 4, 4, 4, 4);
  };
  // The file ends on the 3rd at second 3600, and 3595 is one step of 5 seconds older. A last bar
  // at exactly 3600 is accepted, as the final check shows.
  for (const CBar& Stale : {Bar(20010102, 0), Bar(20010103, 3595)}) {
    CReader<CBar> Reader(Types::GetDefaultTimeRange(), 0, 0, Always, Stale, BarPath, SmallBlock);
    EXPECT_REFUSED(Reader.SeekBegin(), "LastBar.Time >= LastRecord.Time");
  }
  // Only a last bar that would be delivered is looked at.
  EXPECT_THAT(Closes(0, 20010102, Bar(20010102, 0)), ElementsAre(1));
  EXPECT_THAT(Closes(20010104, Always, Bar(20010102, 0)), IsEmpty());
  EXPECT_THAT(Closes(0, Always, Bar(20010103, 3600)), ElementsAre(1, 2, 4));
}

TEST_F(Readers, DamagedBarsAreRefused) {
  // 17280 steps of 5 seconds make 86400, one past the last step of a day. The 15 fills the four
  // bits of the month. The third time is valid in itself but lies before that of the record ahead
  // of it.
  const std::pair<std::uint32_t, const char*> Cases[] = {
      {C4BTime(20010102, 0).GetIntData() | 17280 << 16, BadTime},
      {C4BTime(20010102, 0).GetIntData() | 15 << 5, "Month >= 1 && Month <= 12"},
      {C4BTime(20010101, 0).GetIntData(), "Day >= LastDay"}};
  for (const auto& Case : Cases) {
    C24BBar Damaged;
    Damaged.Time.SetIntData(Case.first);
    WriteBars(BarPath, {FlatRecord(20010102, 1), Damaged});
    CReader<CBar> Reader = BarReader();
    Reader.Next();
    Printed([&] { EXPECT_REFUSED(Reader.Next(), Case.second); });
  }
}

TEST_F(Readers, ATruncatedFileEndsWithItsLastWholeRecord) {
  WriteBars(BarPath, {FlatRecord(20010102, 1), FlatRecord(20010103, 2)});
  // One byte short of two records of 24 bytes.
  std::filesystem::resize_file(BarPath, 47);
  EXPECT_THAT(Closes(0, Always), ElementsAre(1));

  WriteTicks(TickPath, {{20010101, {{0, 1, 1}}}, {20010102, {{0, 1, 1}, {1, 1, 1}}}});
  // The first block takes 8 + 6 = 14 bytes; the second has its header and first tick complete at
  // 28 and its second tick at 34. The tick of the 1st counts because a reader starts with the one
  // before Begin. Sizes run downwards, since growing a file again would fill it with zeros.
  for (int Size = 34; Size >= 0; --Size) {
    std::filesystem::resize_file(TickPath, Size);
    EXPECT_EQ(Quotes(20010102).size(), (Size >= 14) + (Size >= 28) + (Size >= 34)) << Size;
  }
}

TEST_F(Readers, AFileOfDaysHoldsRecordsAtSecondZeroAsFarAsItIsRead) {
  std::vector<C24BBar> Days;
  for (unsigned Day = 20010101; Day < 20010131; ++Day) Days.push_back(FlatRecord(Day, 1));
  std::vector<C24BBar> LateSecond = Days, SameDay = Days, Corrected = Days;
  Corrected.insert(Corrected.begin() + 2, FlatRecord(20010103, 2));
  LateSecond.back() = {20010130, 60, 0, 1, 1, 1, 1};
  SameDay.back() = FlatRecord(20010129, 1);
  // Two records at midnight look like days until the third, at 60 seconds, shows otherwise.
  const std::vector<C24BBar> LoneMidnight = {
      FlatRecord(20010101, 1), FlatRecord(20010102, 1), {20010102, 60, 0, 1, 1, 1, 1}};
  const struct {
    std::vector<C24BBar> Records;
    bool bDays;
  } Cases[] = {
      {{}, true},
      {{FlatRecord(20010101, 1)}, true},
      {Days, true},
      // A day written twice, as a correction: still days, whose records would all lie outside a session
      // if they were minutes.
      {Corrected, true},
      {{FlatRecord(20010101, 1), FlatRecord(20010101, 1), {20010101, 60, 0, 1, 1, 1, 1}}, false},
      {LoneMidnight, false},
      {{{20010101, 57600, 0, 1, 1, 1, 1}}, false},
      // Past the records that decide, a file of days may hold anything.
      {LateSecond, true},
      {SameDay, true},
  };
  for (const auto& Case : Cases) {
    WriteBars(BarPath, Case.Records);
    EXPECT_EQ(HoldsDayRecords(CBlockFile(BarPath)), Case.bDays) << Case.Records.size();
  }
}

TEST_F(Readers, APipeIsNoFileToWaitFor) {
  // Opening a pipe for reading normally blocks until somebody opens it for writing, and the test
  // would hang here.
  ASSERT_EQ(mkfifo(BarPath.c_str(), 0600), 0);
  EXPECT_THAT(Closes(0, Always), IsEmpty());
}

TEST_F(Readers, AFileReplacedOrRemovedMeanwhileIsReadWholeAsItWas) {
  // A block of 50 bytes covers only two whole records of 24, so the third still has to come from a
  // file that has been replaced or removed by then.
  const std::vector Records = {FlatRecord(20010102, 1), FlatRecord(20010103, 2), FlatRecord(20010104, 3)};
  for (const bool bReplace : {true, false}) {
    WriteBars(BarPath, Records);
    CReader<CBar> Reader = BarReader();
    EXPECT_EQ(Reader.Next().LastBid, 1);
    if (bReplace)
      ReplaceWith(BarPath, [](const std::string& Path) { WriteBars(Path, {FlatRecord(20010102, 9)}); });
    else
      std::filesystem::remove(BarPath);
    EXPECT_EQ(Reader.Next().LastBid, 2);
    EXPECT_EQ(Reader.Next().LastBid, 3);
    Printed([&] { EXPECT_EQ(Reader.Next().GetDay(), 0); });
  }

  WriteTicks(
      TickPath,
      {{20010101, {{0, 1, 1}}}, {20010102, {{0, 200, 200}, {1, 300, 300}}}, {20010103, {{0, 400, 400}}}});
  const std::vector<TQuote> Whole = Quotes(20010102);
  ASSERT_EQ(Whole.size(), 4);
  CReader<CTick> Reader(0, 20010102, Always, 100, TickPath, SmallBlock);
  std::vector<TQuote> Read;
  const auto ReadOne = [&] {
    const CTick& Tick = Reader.Next();
    Read.emplace_back(Tick.GetDay(), Tick.GetSeconds(), Tick.Bid, Tick.Ask);
  };
  ReadOne();
  // The new file is shorter and brings its own index. If its offsets or ticks were mixed with the
  // old ones, the rest of Whole would not come out.
  ReplaceWith(TickPath, [](const std::string& Path) {
    WriteTicks(Path, {{20010101, {{0, 9, 9}}}, {20010102, {}}});
  });
  while (Read.size() < Whole.size()) ReadOne();
  EXPECT_EQ(Read, Whole);
  EXPECT_EQ(Reader.Next().GetDay(), 0);
}

TEST_F(Readers, TicksStartWithTheOneStoredBeforeTheFirstDayOrWithTheFilesFirst) {
  WriteTicks(TickPath, {{20010103, {}},
                        {20010104, {{1, 100, 101}, {2, 150, 175}}},
                        {20010108, {{Clock(23, 59, 58), 65535, 32767}}},
                        {20010109, {}},
                        {20010110, {{5, 200, 225}}},
                        {20010111, {{6, 300, 325}}}});
  // The opening tick was stored on the 4th but is dated the day before Begin, with its seconds
  // kept. The price of 655.35 needs all 16 bits of its field, unsigned.
  EXPECT_THAT(Quotes(20010108, 20010110),
              ElementsAre(TQuote{20010107, 2, 1.5, 1.75}, TQuote{20010108, 86398, 655.35, 327.67},
                          TQuote{20010110, 5, 2, 2.25}));
  EXPECT_THAT(Quotes(20010109, 20010110),
              ElementsAre(TQuote{20010108, 86398, 655.35, 327.67}, TQuote{20010110, 5, 2, 2.25}));
  // No tick lies before the first block, so none is invented for the days before it.
  for (const unsigned Begin : {20001201, 20010103, 20010104}) {
    EXPECT_THAT(Quotes(Begin, 20010105),
                ElementsAre(TQuote{20010104, 1, 1, 1.01}, TQuote{20010104, 2, 1.5, 1.75}))
        << Begin;
  }
}

TEST_F(Readers, AnIndexThatCountsBackSixBytesFromAHeaderAfterAnEmptyBlockGivesNoOpeningTick) {
  // Blocks: the 4th at 0 with ticks at 8 and 14, the empty 5th at 20, the 8th at 28. An index may give each
  // day its header's offset less 6: for the 8th, the last six bytes of the 5th's header, which are no tick.
  WriteTicks(TickPath,
             {{20010104, {{1, 100, 101}, {2, 150, 175}}}, {20010105, {}}, {20010108, {{5, 200, 225}}}});
  {
    std::ofstream Index(SiblingPath(TickPath, ".day"), std::ios::binary);
    // For the 5th, 20 - 6 = 14 is where the last tick of the 4th starts, so this entry does lead
    // to an opening tick.
    for (const RawDayPos Entry : {RawDayPos{20010104, 0}, RawDayPos{20010105, 14}, RawDayPos{20010108, 22}}) {
      WriteRecord(Index, Entry);
    }
  }
  EXPECT_THAT(Quotes(20010105), ElementsAre(TQuote{20010104, 2, 1.5, 1.75}, TQuote{20010108, 5, 2, 2.25}));
  EXPECT_THAT(Quotes(20010106), ElementsAre(TQuote{20010108, 5, 2, 2.25}));
}

TEST_F(Readers, MissingOrDamagedTicksAreRefused) {
  EXPECT_REFUSED(Quotes(20010102), "!!File");
  const std::pair<CTickBlock, const char*> Cases[] = {{{20010103, {{0, 1, 1}}}, "Day != LastDay"},
                                                      {{20200101, {{0, 1, 1}}}, "Day>MINDAY && Day<MAXDAY"},
                                                      {{20011301, {{0, 1, 1}}}, "Month >= 1 && Month <= 12"},
                                                      {{20010102, {{0, 1, 1}}}, "Day >= LastDay"},
                                                      {{20010104, {{Clock(24), 1, 1}}}, BadTime}};
  for (const auto& Case : Cases) {
    WriteTicks(TickPath, {{20010101, {{0, 1, 1}}}, {20010103, {{0, 1, 1}}}, Case.first});
    Printed([&] { EXPECT_REFUSED(Quotes(20010102), Case.second); });
  }
  // The last block on disk is of the 4th, so none is left to start from.
  EXPECT_REFUSED(Quotes(20010105), "0");
  std::filesystem::remove(SiblingPath(TickPath, ".day"));
  EXPECT_REFUSED(Quotes(20010102), "!!DayFile");
}

class FewDescriptors : public Readers {
protected:
  FewDescriptors() {
    getrlimit(RLIMIT_NOFILE, &Saved);
    // Lowers only the soft limit: with the hard one kept, the destructor can raise it again. The
    // limit holds for the whole process and would otherwise reach into later tests.
    const rlimit Few{256, Saved.rlim_max};
    setrlimit(RLIMIT_NOFILE, &Few);
  }
  ~FewDescriptors() override { setrlimit(RLIMIT_NOFILE, &Saved); }

  rlimit Saved{};
};

TEST_F(FewDescriptors, OnlyReadersBeyondTheSpareDescriptorsRefuseAReplacedFile) {
  WriteBars(BarPath, std::vector(4, FlatRecord(20010102, 1)));
  std::deque<CReader<CBar>> Bars;
  for (int i = 0; i < 1000; ++i) {
    Bars.push_back(BarReader());
    ASSERT_EQ(Bars.back().Next().LastBid, 1);
  }
  ReplaceWith(BarPath,
              [](const std::string& Path) { WriteBars(Path, std::vector(4, FlatRecord(20010102, 2))); });
  // The earlier readers took the descriptors that were to spare.
  int NumWhole = 0, NumRefused = 0;
  for (auto& Reader : Bars) {
    try {
      // A price of 2 would mean that a reader went on in the new file. Apart from reading the old
      // one whole, a reader may only refuse, and after the first refusal no later reader may
      // succeed.
      for (int i = 0; i < 3; ++i) ASSERT_EQ(Reader.Next().LastBid, 1);
      ASSERT_EQ(NumRefused, 0);
      ++NumWhole;
    } catch (const std::runtime_error& Error) {
      ASSERT_STREQ(Error.what(), "!!File");
      ++NumRefused;
    }
  }
  EXPECT_GT(NumWhole, 50);
  EXPECT_GT(NumRefused, 500);
}

TEST_F(FewDescriptors, ThousandsOfReadersWorkSideBySide) {
  WriteBars(BarPath, {FlatRecord(20010101, 1), FlatRecord(20010102, 1), FlatRecord(20010103, 1)});
  WriteTicks(TickPath, {{20010101, {{0, 1, 1}}}, {20010102, {{0, 1, 1}}}, {20010103, {{0, 1, 1}}}});
  std::deque<CReader<CBar>> Bars;
  std::deque<CReader<CTick>> Ticks;
  for (int i = 0; i < 5000; ++i) {
    Bars.push_back(BarReader());
    // A tick reader starts with the tick before its Begin, here that of the 1st, so bars and ticks
    // go through the same three days.
    Ticks.emplace_back(i, 20010102, Always, 100, TickPath);
  }
  for (const unsigned Day : {20010101, 20010102, 20010103}) {
    // Each reader takes one step before any takes its next. With 10,000 readers and a limit of 256
    // descriptors, they cannot all keep a file of their own open between the steps.
    for (auto& Reader : Bars) ASSERT_EQ(Reader.Next().GetDay(), Day);
    for (auto& Reader : Ticks) ASSERT_EQ(Reader.Next().GetDay(), Day);
  }
}

}  // namespace
