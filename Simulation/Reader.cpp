#include "Simulation/Reader.h"

#include "Simulation/Print.h"

namespace {

void CheckNextDay(unsigned Day, unsigned LastDay) {
  Types::CheckDay(Day);
  CHECK_INPUT(Day >= LastDay);
}

/// The offset of the tick stored before the first block of day `Begin` or later, or 0 where no tick is stored
/// before that block: the file then begins there.
std::int32_t FindTickStart(const std::string& TickPath, unsigned Begin) {
  CBlockFile DayFile(SiblingPath(TickPath, ".day"));
  CHECK_INPUT(DayFile.IsOpen(), "!!DayFile");
  bool bTicksBefore = false;
  for (RawDayPos Entry; DayFile.Read(Entry);) {
    // An index that puts ticks before the day and no position at it is passed over to a day that has one.
    if (Entry.Day >= Begin && (Entry.Pos != 0 || !bTicksBefore)) return Entry.Pos;
    bTicksBefore = bTicksBefore || Entry.Pos != 0;
  }
  Check::FailInput("0");
}

}  // namespace

std::int64_t FindBarDay(const CBlockFile& File, unsigned Day) {
  constexpr std::int64_t RecordSize = sizeof(C24BBar);
  std::int64_t Low = 0, High = File.Size() / RecordSize;
  // Bisection, but for a first look at the first record, which is often the answer.
  for (std::int64_t Probe = 0; Low < High; Probe = (Low + High) / 2) {
    C4BTime Time;
    if (File.ReadAt(Probe * RecordSize, Time) && Time.GetDay() < Day) {
      Low = Probe + 1;
    } else {
      High = Probe;
    }
  }
  return Low * RecordSize;
}

bool HoldsDayRecords(const CBlockFile& File) {
  // A file of minutes or hours may begin with a day that holds only its midnight record, or with that record
  // written twice; within a few days it shows a later second. A day written twice, in a file of days, is a
  // correction: read as minutes, every record of the file would lie outside its sessions.
  constexpr std::int64_t NumLooked = 20;
  C4BTime Time;
  for (std::int64_t N = 0; N < NumLooked && File.ReadAt(N * std::int64_t{sizeof(C24BBar)}, Time); ++N)
    if (Time.GetSeconds() != 0) return false;
  return true;
}

CReader<CBar>::CReader(TTimeRangePtr pTimeRange, int Ticker, unsigned Begin, unsigned End,
                       const CBar& LastBar, const std::string& Path, std::size_t BlockSize)
    : Ticker(Ticker), Begin(Begin), End(End), LastBar(LastBar), File(Path, BlockSize), bDone(!File.IsOpen()) {
  Bar.Time = CTime(CSimpleTime{}, std::move(pTimeRange));
}

void CReader<CBar>::SeekBegin() {
  const std::int64_t Offset = FindBarDay(File, Begin);
  File.Seek(Offset);
  bDone = File.Size() - Offset < std::int64_t{sizeof(C24BBar)};
  if (!bDone && LastBar.GetDay() && LastBar.GetDay() <= End) CheckLastBar();
}

void CReader<CBar>::CheckLastBar() const {
  constexpr std::int64_t RecordSize = sizeof(C24BBar);
  C4BTime LastRecord;
  if (!File.ReadAt((File.Size() / RecordSize - 1) * RecordSize, LastRecord)) return;
  // Delivered after a later record, it would send the run's time back.
  if (LastRecord.GetDay() <= End)
    CHECK_INPUT(LastBar.Time >= LastRecord.GetTime(), "LastBar.Time >= LastRecord.Time");
}

bool CReader<CBar>::EnterDay(unsigned Day) const {
  if (Day > End) return false;
  CheckNextDay(Day, Bar.GetDay());
  return true;
}

const CBar& CReader<CBar>::AfterLastRecord() {
  if (bDone) return Finish();
  if (!LastBar.GetDay() || LastBar.GetDay() > End) {
    PrintLine(Ticker, ": CReader<CBar> eof");
    return Finish();
  }
  PrintLine("LastBar: ", LastBar.LastMid());
  bDone = true;
  return LastBar;
}

const CBar& CReader<CBar>::Finish() {
  bDone = true;
  return Bar = CBar();
}

CReader<CTick>::CReader(int /*Ticker*/, unsigned Begin, unsigned End, int PipsPerUnit,
                        const std::string& Path, std::size_t BlockSize)
    : End(End), PipsPerUnit(PipsPerUnit), File(Path, BlockSize) {
  CHECK_INPUT(File.IsOpen(), "!!File");
  const std::int32_t Start = FindTickStart(Path, Begin);
  // After an empty block, the six bytes before a header may be the end of that block's header, which are no
  // tick. Without a tick before the first day, there is no price to open with and nothing to make bars of
  // before the first block.
  RawTick Opening;
  const bool bOpening = Start != 0 && !(File.ReadAt(Start, Opening) && Opening.TimeAndAsk == 0);
  File.Seek(Start == 0 || bOpening ? Start : Start + std::int64_t{sizeof(RawTick)});
  if (!bOpening) return;
  Remaining = 1;
  Tick.Time.Day = Types::DayDec(Begin);
  LastDay = Types::DayDec(Tick.Time.Day);
}

bool CReader<CTick>::EnterNextDay() {
  RawTickDay Header;
  while (Header.NumTicks <= 0) {
    if (!File.Read(Header)) return false;
  }
  const unsigned Day = Header.Date;
  CHECK_INPUT(Day != LastDay);
  CHECK_INPUT(Day > MINDAY && Day < MAXDAY, "Day>MINDAY && Day<MAXDAY");
  if (Day > End) return false;
  CheckNextDay(Day, LastDay);
  Tick.Time.Day = LastDay = Day;
  Remaining = Header.NumTicks;
  return true;
}

const CTick& CReader<CTick>::Finish() {
  File.Seek(File.Size());
  return Tick = CTick();
}
