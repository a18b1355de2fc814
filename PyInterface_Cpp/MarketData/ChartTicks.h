#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "Simulation/Bar.h"
#include "Simulation/BlockFile.h"

class CTickLastBarData;

/// A tick file and its day index, from which a chart builds the bars that are not precomputed.
class CChartTicks {
public:
  /// Reads the whole index, and refuses an empty one.
  CChartTicks(CBlockFile File_, CBlockFile& DayFile, TTimeRangePtr pTimeRange_);

  /// One bar at second `From`, of the day's ticks from `From` to `To`. It opens flat at `Open`, or without
  /// one at its first tick; without either there is no bar.
  std::optional<CBar> MakeBar(unsigned Day, unsigned From, unsigned To, const std::optional<CTick>& Open);

  /// The last tick inside the session before `Time`, if the file has one.
  std::optional<CTick> LastInSessionBefore(const CSimpleTime& Time);

  /// Bars of the ticks inside the session, continued flat up to `End`. The oldest may lie before `Begin`,
  /// whose day must be in the index.
  void GetFromTicks(std::vector<CBar>& Out, unsigned TimeFrame, const CTime& Begin, const CTime& End);

private:
  /// The offset of the last tick before the day, or 0. Where the index does not say, the blocks are walked.
  std::int64_t FindLastTickBefore(unsigned Day);

  /// Goes to the day's header, and returns the last tick stored before it if there is one.
  std::optional<RawTick> SeekDay(unsigned Day);

  /// The latest day before `Day` that the index or the walk knows a block of. Walked up to `Day`, they know
  /// every block before it, unless the index lacks days before one that it holds.
  std::optional<unsigned> KnownDayBefore(unsigned Day) const;

  /// Reads the header of the next block that has ticks; false at the end of the file.
  bool ReadHeader(RawTickDay& Header);

  /// Feeds the ticks inside the session from the last before `FirstDay` up to `End`, and returns the last of
  /// them.
  std::optional<CTick> Feed(CTickLastBarData& Buffer, unsigned FirstDay, const CSimpleTime& End);

  CBlockFile File;
  std::map<unsigned, std::int32_t> TickFileDayPos;
  TTimeRangePtr pTimeRange;

  /// No block is walked twice, or a chart with an outdated index would read the file once for every day.
  std::int64_t WalkPos = 0;                          ///< of the first header not walked yet
  std::map<unsigned, std::int64_t> WalkedLastTicks;  ///< the offset of each walked day's last tick
};
