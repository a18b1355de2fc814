#include "PyInterface_Cpp/MarketData/ChartTicks.h"

#include <algorithm>
#include <utility>

#include "PyInterface_Cpp/MarketData/CompanionFile.h"
#include "Simulation/SessionBars.h"
#include "Simulation/TickBarBuffer.h"

namespace {

constexpr std::int64_t TickSize = sizeof(RawTick), HeaderSize = sizeof(RawTickDay);
constexpr unsigned MaxNumBars = 1000000;

CTick Decode(const RawTick& Raw, unsigned Day) {
  return {{Day, Raw.GetSeconds()}, ChartPrice(Raw.BidPips), ChartPrice(static_cast<int>(Raw.GetAskPips()))};
}

}  // namespace

CChartTicks::CChartTicks(CBlockFile File_, CBlockFile& DayFile, TTimeRangePtr pTimeRange_)
    : File(std::move(File_)), pTimeRange(std::move(pTimeRange_)) {
  for (RawDayPos Entry; DayFile.Read(Entry);) TickFileDayPos[Entry.Day] = Entry.Pos;
  CHECK_INPUT(!TickFileDayPos.empty());
}

std::int64_t CChartTicks::FindLastTickBefore(unsigned Day) {
  if (const auto Entry = TickFileDayPos.find(Day); Entry != TickFileDayPos.end() && Entry->second != 0)
    return Entry->second;

  RawTickDay Header;
  for (File.Seek(WalkPos); File.Read(Header) && Header.Date < Day; File.Seek(WalkPos)) {
    WalkPos += HeaderSize + std::max(Header.NumTicks, 0) * TickSize;
    if (Header.NumTicks > 0) WalkedLastTicks[Header.Date] = WalkPos - TickSize;
  }
  const auto Later = WalkedLastTicks.lower_bound(Day);
  return Later == WalkedLastTicks.begin() ? 0 : std::prev(Later)->second;
}

std::optional<RawTick> CChartTicks::SeekDay(unsigned Day) {
  const std::int64_t TickPos = FindLastTickBefore(Day);
  File.Seek(TickPos);
  if (TickPos == 0) return std::nullopt;
  RawTick Raw;
  CHECK_INPUT(File.Read(Raw), "0");
  // After an empty block, the six bytes before a header may be the end of that block's header.
  return Raw.TimeAndAsk == 0 ? std::nullopt : std::optional(Raw);
}

bool CChartTicks::ReadHeader(RawTickDay& Header) {
  while (File.Read(Header)) {
    if (Header.NumTicks > 0) return true;
  }
  return false;
}

std::optional<unsigned> CChartTicks::KnownDayBefore(unsigned Day) const {
  const auto Latest = [Day](const auto& Days) {
    const auto Later = Days.lower_bound(Day);
    return Later == Days.begin() ? 0U : std::prev(Later)->first;
  };
  const unsigned Before = std::max(Latest(TickFileDayPos), Latest(WalkedLastTicks));
  if (Before <= MINDAY || Before >= MAXDAY) return std::nullopt;
  return Before;
}

std::optional<CBar> CChartTicks::MakeBar(unsigned Day, unsigned From, unsigned To,
                                         const std::optional<CTick>& Open) {
  std::optional<CBar> Bar;
  const auto OpenAt = [&](const CTick& Tick) {
    Bar.emplace();
    Bar->Time = CTime(Day, From, pTimeRange);
    Bar->SetFlat(Tick.Ask, Tick.Bid);
  };
  if (Open) OpenAt(*Open);
  SeekDay(Day);
  RawTickDay Header;
  CHECK_INPUT(ReadHeader(Header), "0");
  if (Header.Date != Day) return Bar;
  for (int i = 0; i < Header.NumTicks; ++i) {
    RawTick Raw;
    CHECK_INPUT(File.Read(Raw), "bRead");
    const CTick Tick = Decode(Raw, Day);
    if (Tick.Time.Seconds > To) break;
    if (Tick.Time.Seconds < From) continue;
    if (!Bar) OpenAt(Tick);
    Bar->Tick(Tick.Ask, Tick.Bid, 0);
  }
  return Bar;
}

std::optional<CTick> CChartTicks::LastInSessionBefore(const CSimpleTime& Time) {
  // The walk, where the index needs it, then knows every block before the day. Days are read only as far back
  // as the first one with a tick inside its session.
  FindLastTickBefore(Time.Day);
  for (std::optional<unsigned> Day = Time.Day; Day; Day = KnownDayBefore(*Day)) {
    const unsigned WeekDay = Types::WeekDay(*Day), Begin = pTimeRange->WeekDayBegin[WeekDay];
    const unsigned End = *Day == Time.Day ? std::min(pTimeRange->WeekDayEnd[WeekDay], Time.Seconds)
                                          : pTimeRange->WeekDayEnd[WeekDay];
    if (Begin >= End) continue;
    SeekDay(*Day);
    RawTickDay Header;
    if (!ReadHeader(Header) || Header.Date != *Day) continue;
    std::optional<CTick> Last;
    for (int i = 0; i < Header.NumTicks; ++i) {
      RawTick Raw;
      CHECK_INPUT(File.Read(Raw), "bRead");
      const CTick Tick = Decode(Raw, *Day);
      if (Tick.Time.Seconds >= End) break;
      if (Tick.Time.Seconds >= Begin) Last = Tick;
    }
    if (Last) return Last;
  }
  return std::nullopt;
}

std::optional<CTick> CChartTicks::Feed(CTickLastBarData& Buffer, unsigned FirstDay, const CSimpleTime& End) {
  std::optional<CTick> LastFed;
  const auto TakeUpToEnd = [&](const CTick& Tick) {
    Tick.Time.CheckConsistency();
    if (Tick.Time > End) return false;
    if (pTimeRange->IsInSession(Tick.Time)) Buffer.Tick(LastFed.emplace(Tick));
    return true;
  };

  unsigned LastDate = Types::DayDec(FirstDay);
  CHECK_INPUT(LastDate >= 19000101 && LastDate < 20500101,
              "RawTickDay.Date >= 19000101 && RawTickDay.Date < 20500101");
  if (const auto Before = SeekDay(FirstDay)) TakeUpToEnd(Decode(*Before, LastDate));
  for (RawTickDay Header; ReadHeader(Header); LastDate = Header.Date) {
    CHECK_INPUT(Header.Date > MINDAY && Header.Date < MAXDAY,
                "RawTickDay.Date>MINDAY && RawTickDay.Date<MAXDAY");
    // Each step back in time would have the buffer fill the days in between all over again.
    CHECK_INPUT(Header.Date >= LastDate, "RawTickDay.Date >= LastDate");
    for (int i = 0; i < Header.NumTicks; ++i) {
      RawTick Raw;
      CHECK_INPUT(File.Read(Raw), "0");
      if (!TakeUpToEnd(Decode(Raw, Header.Date))) return LastFed;
    }
  }
  return LastFed;
}

void CChartTicks::GetFromTicks(std::vector<CBar>& Out, unsigned TimeFrame, const CTime& Begin,
                               const CTime& End) {
  CHECK_INPUT(TickFileDayPos.contains(Begin.Day),
              "TickFileDayPos.find(Begin.GetDay())!=TickFileDayPos.end()");
  const unsigned Length = Types::SecondFactor0(TimeFrame);
  CTickLastBarData Buffer(pTimeRange, TimeFrame);
  // The open seconds of the range may keep the bar before it too, but a day may hold more bars than they
  // make, and the bars follow the data set's sessions, which may be far longer than those of `End`.
  const std::uint64_t NumBars =
      std::max<std::uint64_t>((End - Begin) / Length + 2ULL, Buffer.NumBars(Begin, End));
  CHECK_INPUT(NumBars < MaxNumBars && pTimeRange->SubTimes(End, Begin) / Length < MaxNumBars,
              "NumBars < 1000000");
  Buffer.Activate(NumBars);

  const std::optional<CTick> Last = Feed(Buffer, Begin.Day, End);
  if (!Last) return;
  // The last bar goes on flat up to `End`: one tick at the last open second opens every bar before it. Steps
  // of a bar's length in open seconds would leave out the bars after the last step where a session is shorter
  // than a day or begins inside a bar.
  if (const auto Final = LastOpenSecond(*pTimeRange, End); Final && *Final > Last->Time) {
    Buffer.Tick(CTick{*Final, Last->Bid, Last->Ask});
  }
  Buffer.bFilled = true;
  Buffer.GetLast(Out, static_cast<int>(std::min<std::uint64_t>(NumBars, Buffer.NumBarsSeen)), 0);
}
