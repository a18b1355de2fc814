#include "Simulation/BarData.h"

#include <algorithm>

#include "Simulation/PeriodBuffers.h"
#include "Simulation/Print.h"
#include "Simulation/Reader.h"
#include "Simulation/TickBarBuffer.h"

CSimulBarData::CSimulBarData(const std::vector<CTickerInfo>& Tickers_,
                             const std::vector<double>& CurrencyRates, bool bTickData, unsigned StartDay)
    : CSimulTickers(Tickers_),
      StartDay(StartDay),
      bTickData(bTickData),
      Entries(Tickers_.size() + CurrencyRates.size()) {
  for (const CTickerInfo& Info : Tickers_) {
    CHECK_INPUT(Info.Currency >= 0 && Info.Currency < std::ssize(CurrencyRates),
                "Tickers_[i].Currency < NumCurrencies");
  }
  if (!bTickData) {
    for (int T = 0; T < NumTickers(); ++T)
      Entries[T].bDayRecords = HoldsDayRecords(CBlockFile(Tickers_[T].Path));
  }
  int Entry = NumTickers();
  for (const double Rate : CurrencyRates) Tick(Entry++, CTick{{StartDay, 0}, Rate, Rate});
}

CSimulBarData::~CSimulBarData() { PrintLine("- ~CSimulBarData()"); }

CTime CSimulBarData::GetFirstTime() const {
  if (Entries.empty()) return {};
  CSimpleTime Earliest;
  for (const CEntry& Entry : Entries) {
    const CSimpleTime& First = Entry.FirstTick.Time;
    if (First.Day && (!Earliest.Day || First < Earliest)) Earliest = First;
  }
  return {Earliest, GetTimeRange(0)};
}

CTime CSimulBarData::GetLastTime() const {
  return Entries.empty() ? CTime() : CTime(LatestTime, GetTimeRange(0));
}

void CSimulBarData::FindLatestTime() {
  LatestTime = {};
  for (const CEntry& Entry : Entries) LatestTime = std::max(LatestTime, Entry.LastTick.Time);
}

void CSimulBarData::SetLastDay(unsigned D) {
  CHECK_INPUT(D > MINDAY && D < MAXDAY, "D>MINDAY && D<MAXDAY");
  LastDay = D;
}

namespace {

bool IsCalendar(unsigned TF) { return TF == Types::OneWeek || TF == Types::OneMonth || TF == Types::OneYear; }

/// Gives a new buffer of weeks, months or years the days that `Days` holds, which are every record that the
/// instrument had since the oldest of them, or since `Missed` if that is their first. False if it holds none.
bool TakeDays(IBarLastBarData& Buffer, ILastBarData& Days, const CTime& Missed) {
  const std::int64_t NumDays = std::min<std::int64_t>(Days.NumHeld(), Days.NumBarsSeen - Days.NumPartialBars);
  const CBarRange Held = NumDays > 0 ? Days.GetRange(static_cast<int>(NumDays), 0) : CBarRange();
  if (Held.empty()) return false;
  const CTime& Oldest = Held.front().Time;
  Buffer.Activate(Buffer.NumBars(Oldest, Held.back().Time));
  if (!Days.IsFirstBar(static_cast<int>(NumDays) - 1))
    Buffer.MissedUpTo({Types::DayDec(Oldest.Day), 0, Oldest.GetRange()});
  else if (Missed.Day != 0)
    Buffer.MissedUpTo(Missed);
  for (const CBar& Day : Held) Buffer.Tick(Day);
  // A day of several records makes no bar of one record.
  if (!Days.NewestOfOneRecord()) ++Buffer.NumMerges;
  return true;
}

/// Whether every bar of `Inner`, a day or shorter, lies within one bar of `Outer`, a day or longer.
bool LiesWithin(unsigned Inner, unsigned Outer) {
  using namespace Types;
  return (TimeFrameUnit(Inner) < _TU_DAY || Inner == OneDay) && TimeFrameUnit(Outer) >= _TU_DAY &&
         Outer > Inner;
}

}  // namespace

void CSimulBarData::SetReadFrom(int Ticker, unsigned Day) {
  CHECK_INPUT(IsEntry(Ticker));
  CEntry& Entry = Entries[Ticker];
  Entry.ReadFrom = Day;
  if (Entry.LastTick.GetDay() != 0) return;
  for (const CTFBuffer& Buffer : Entry.TFBars) {
    if (const CTime Unread = UnreadOf(Ticker, Buffer.TF); Unread.Day != 0) Buffer.pBuffer->MissedUpTo(Unread);
  }
}

CTime CSimulBarData::UnreadOf(int Ticker, unsigned TF) const {
  // What came before the run's first record is not known, only whether the records were read from a
  // session day that still belongs to the period.
  const unsigned ReadFrom = Entries[Ticker].ReadFrom;
  if (bTickData || !IsCalendar(TF) || ReadFrom == 0) return {};
  const TTimeRangePtr& pRange = GetTimeRange(Ticker);
  return {pRange->SubDate(ReadFrom, 1), 0, pRange};
}

ILastBarData& CSimulBarData::AddBuffer(int Ticker, unsigned TF) const {
  CHECK_INPUT(TF);
  CHECK_INPUT(IsEntry(Ticker), "int(TickerLastBars.size()) > Ticker");
  const CEntry& Entry = Entries[Ticker];
  const TTimeRangePtr& pRange = GetTimeRange(Ticker);
  const CTime Unread = UnreadOf(Ticker, TF);
  std::unique_ptr<ILastBarData> pBuffer;
  if (bTickData) {
    pBuffer = std::make_unique<CTickLastBarData>(pRange, TF);
  } else {
    auto pPeriods = MakePeriodBuffer(pRange, TF);
    // Days add up to weeks, months and years, so those begin with what has been kept of the days.
    ILastBarData* pDays = FindBuffer(Ticker, Types::OneDay);
    const bool bTookDays = IsCalendar(TF) && pDays && TakeDays(*pPeriods, *pDays, Unread);
    pPeriods->bDayRecords = Entry.bDayRecords;
    if (bTookDays) return Insert(Ticker, TF, std::move(pPeriods));
    if (auto pSeeded = SeedWithLastRecord(Ticker, TF)) return Insert(Ticker, TF, std::move(pSeeded));
    pBuffer = std::move(pPeriods);
  }
  // From now on it takes every record, and it knows what it has missed.
  pBuffer->Activate(1);
  if (Entry.LastTick.GetDay())
    pBuffer->MissedUpTo({Entry.LastTick.Time, pRange});
  else if (Unread.Day != 0)
    pBuffer->MissedUpTo(Unread);
  return Insert(Ticker, TF, std::move(pBuffer));
}

std::unique_ptr<IBarLastBarData> CSimulBarData::SeedWithLastRecord(int Ticker, unsigned TF) const {
  const CEntry& Entry = Entries[Ticker];
  if (Entry.LastTick.GetDay() == 0) return nullptr;
  for (const CTFBuffer& Longer : Entry.TFBars) {
    const CBar* pRecord = Longer.pBuffer->bInactive ? nullptr : Longer.pBuffer->NewestOfOneRecord();
    if (!pRecord || !LiesWithin(TF, Longer.TF)) continue;
    // The records before it belong to an earlier period of the longer bar, and so of this one.
    const CTime Before{Types::DayDec(pRecord->GetDay()), 0, pRecord->Time.GetRange()};
    CBar Record = *pRecord;
    Record.Time = {Entry.LastTick.Time, pRecord->Time.GetRange()};
    // A buffer of its own: the last record may lie outside the session and make no bar, and the caller then
    // begins one afresh.
    auto pBuffer = MakePeriodBuffer(GetTimeRange(Ticker), TF);
    pBuffer->bDayRecords = Entry.bDayRecords;
    pBuffer->Activate(1);
    pBuffer->MissedUpTo(Before);
    pBuffer->Tick(Record);
    return pBuffer->NumBarsSeen == 1 ? std::move(pBuffer) : nullptr;
  }
  return nullptr;
}

ILastBarData& CSimulBarData::Insert(int Ticker, unsigned TF, std::unique_ptr<ILastBarData> pBuffer) const {
  std::vector<CTFBuffer>& TFBars = Entries[Ticker].TFBars;
  const auto Place = std::ranges::lower_bound(TFBars, TF, {}, &CTFBuffer::TF);
  return *TFBars.insert(Place, {TF, std::move(pBuffer)})->pBuffer;
}
