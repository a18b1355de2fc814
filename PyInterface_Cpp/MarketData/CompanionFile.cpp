/*
 * Finds the section of one bar length in a companion file and turns its slots into bars. `Find`
 * maps the length to a header entry, checks the bounds and builds the object, whose constructor
 * takes the day of the first slot as the origin. `GetFilePos` reaches a time by arithmetic from
 * that day, so `Read` seeks once and then goes through the slots in sequence. Empty slots are
 * skipped, but prices that contradict each other are refused.
 */
#include "PyInterface_Cpp/MarketData/CompanionFile.h"

#include <algorithm>

#include "Simulation/Print.h"

namespace {

/// A slot of a section. Each spread is the ask less the bid.
struct [[gnu::packed]] RawBar {
  bool IsEmpty() const { return LastAskPips == 0 || HourYearDay >> 11 == 0; }
  unsigned GetDay() const {
    // Day, year and hour share 16 bits, from the top: 36430 is 17 << 11 | 50 << 5 | 14, which is
    // day 17 in 2020, at 14 hours.
    return Types::MakeDate(1970 + (HourYearDay >> 5 & 63), MonthMinSec & 15, HourYearDay >> 11);
  }
  unsigned GetSeconds() const {
    return (HourYearDay & 31) * 3600 + (MonthMinSec >> 4 & 63) * 60 + (MonthMinSec >> 10);
  }

  std::uint16_t HighAskPips, LowBidPips, LastAskPips;
  std::uint8_t HighSpread, LowSpread, LastSpread;
  std::uint16_t MonthMinSec, HourYearDay;
};

constexpr std::int64_t RAWBARBYTES = 13;
static_assert(sizeof(RawBar) == RAWBARBYTES);

bool IsRecordBoundary(std::int64_t Offset) {
  constexpr std::int64_t HeaderSize = sizeof(CFileInfo);
  return Offset >= HeaderSize && (Offset - HeaderSize) % RAWBARBYTES == 0;
}

/// Sets the high, low and last prices of a bar, and refuses those that contradict each other.
void SetPrices(CBar& Bar, const RawBar& Raw) {
  const int HighBidPips = Raw.HighAskPips - Raw.HighSpread, LowAskPips = Raw.LowBidPips + Raw.LowSpread;
  CHECK_INPUT(LowAskPips <= Raw.HighAskPips && HighBidPips >= Raw.LowBidPips,
              "LowAskPips<=HighAskPips && HighBidPips>=LowBidPips");
  // Compared in pips: the mids of the prices may round apart where they are equal.
  const int LastSum = 2 * Raw.LastAskPips - Raw.LastSpread;
  // Each sum is ask plus bid, twice the mid. With a low of 10990/10992, a high of 11008/11010 and
  // a last ask of 11000 at spread 1, 21999 lies between 21982 and 22018.
  CHECK_INPUT(LastSum >= LowAskPips + Raw.LowBidPips && LastSum <= Raw.HighAskPips + HighBidPips,
              "Bar.LastMid()>=Bar.LowMid() && Bar.LastMid()<=Bar.HighMid()");
  Bar.HighAsk = ChartPrice(Raw.HighAskPips);
  Bar.HighBid = ChartPrice(HighBidPips);
  Bar.LowAsk = ChartPrice(LowAskPips);
  Bar.LowBid = ChartPrice(Raw.LowBidPips);
  Bar.LastAsk = ChartPrice(Raw.LastAskPips);
  Bar.LastBid = ChartPrice(Raw.LastAskPips - Raw.LastSpread);
}

}  // namespace

int Factor2Offset(unsigned Seconds) {
  constexpr unsigned Lengths[] = {1, 5, 10, 30, 60, 300, 600, 1800, 3600, 10800, 21600, 43200, 86400};
  const auto* pFound = std::ranges::find(Lengths, Seconds);
  if (pFound == std::end(Lengths)) {
    PrintLine("Factor: ", Seconds);
    Check::FailInput("0");
  }
  // Sections start at entry 1 of the header, hence the added 1: 300 seconds stand at index 5 and
  // give entry 6.
  return static_cast<int>(pFound - Lengths) + 1;
}

std::optional<CCompanionSection> CCompanionSection::Find(CBlockFile& File, const CFileInfo& Info,
                                                         unsigned Length) {
  if (Length > SecondsPerDay) return std::nullopt;
  const auto* pBegin = Info.begin() + Factor2Offset(Length);
  if (*pBegin == 0) return std::nullopt;
  CHECK_INPUT(IsRecordBoundary(*pBegin),
              "(FilePos.first-sizeof(CFileInfo))%CPrefetchBarData::RAWBARBYTES==0");

  // Where the next length has no section, a longer one may still follow in the file.
  const auto* pEnd = pBegin + 1;
  if (pEnd != Info.end() && *pEnd == 0) {
    // Zeros are passed over, since `*pBegin` is at least the header size by now. With the offsets
    // 56, 0 and 1356, the section runs from 56 to 1356 and has 100 slots.
    pEnd = std::find_if(pEnd, Info.end(), [pBegin](std::int32_t Offset) { return Offset >= *pBegin; });
  }
  if (pEnd == Info.end()) return CCompanionSection(File, *pBegin, File.Size(), Length);
  CHECK_INPUT(IsRecordBoundary(*pEnd), "(FileBarsEnd-sizeof(CFileInfo))%CPrefetchBarData::RAWBARBYTES==0");
  CHECK_INPUT(*pBegin <= *pEnd, "FileBarsBegin_ <= FileBarsEnd_");
  return CCompanionSection(File, *pBegin, *pEnd, Length);
}

CCompanionSection::CCompanionSection(CBlockFile& File_, std::int64_t Begin, std::int64_t End,
                                     unsigned Length_)
    : File(File_), FileBarsBegin(Begin), FileBarsEnd(End), Length(Length_) {
  RawBar First{};
  CHECK_INPUT(File.ReadAt(Begin, First), "0");
  FirstDate = First.GetDay();
}

std::int64_t CCompanionSection::GetFilePos(const CSimpleTime& Time) const {
  const std::int64_t NumDays = Types::DaysBetween(FirstDate, Time.Day);
  // A day has 288 slots of 300 seconds. Two days after `FirstDate`, at 34330 seconds, the slot is
  // 2 * 288 + 114 = 690, so 8970 bytes into the section.
  return FileBarsBegin + RAWBARBYTES * (NumDays * (SecondsPerDay / Length) + Time.Seconds / Length);
}

void CCompanionSection::Read(std::vector<CBar>& Out, const CTime& Begin, const CTime& End,
                             const TTimeRangePtr& pTimeRange) {
  const std::int64_t FirstPos = std::max(GetFilePos(Begin), FileBarsBegin);
  // The last slot starts one record before the exclusive end. Where the range misses the section,
  // `LastPos` falls below `FirstPos` and the loop does not run.
  const std::int64_t LastPos = std::min(GetFilePos(End), FileBarsEnd - RAWBARBYTES);
  File.Seek(FirstPos);
  CBar Bar;
  RawBar Raw{};
  for (std::int64_t Pos = FirstPos; Pos <= LastPos && File.Read(Raw); Pos += RAWBARBYTES) {
    if (Raw.IsEmpty()) continue;
    const int LastBidPips = Raw.LastAskPips - Raw.LastSpread;
    CHECK_INPUT(LastBidPips > 0 && LastBidPips < 50000);
    Bar.Time = CTime(Raw.GetDay(), Raw.GetSeconds(), pTimeRange);
    if (Bar.Time > End) break;
    // `Bar` outlives the iteration, so it still holds the previous close until `SetPrices`
    // overwrites it. Empty slots leave it alone, which carries the close across gaps.
    Bar.FirstAsk = Bar.LastAsk;
    Bar.FirstBid = Bar.LastBid;
    SetPrices(Bar, Raw);
    Out.push_back(Bar);
  }
  // The slots count plain seconds, so a Begin outside the session has its slot all the same.
  const CSimpleTime FirstSlot{Begin.Day, Begin.Seconds - Begin.Seconds % Length};
  CHECK_INPUT(Out.empty() || Out.front().Time >= FirstSlot,
              "R.empty() || R.front().Time>=Begin-(Begin.GetSeconds()%SecondFactor0(TimeFrame))");
}
