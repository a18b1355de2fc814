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

  /// One bar at second `From`, of the day's ticks from `From` to `To`. It opens at the last tick before that
  /// day, or on the file's first day at its first tick.
  CBar MakeBar(unsigned Day, unsigned From, unsigned To);

  /// Bars of the ticks inside the session, continued flat up to `End`. The oldest may lie before `Begin`,
  /// whose day must be in the index.
  void GetFromTicks(std::vector<CBar>& Out, unsigned TimeFrame, const CTime& Begin, const CTime& End);

private:
  /// The offset of the last tick before the day, or 0. Where the index does not say, the blocks are walked.
  std::int64_t FindLastTickBefore(unsigned Day);

  /// Goes to the day's header, and returns the last tick stored before it if there is one.
  std::optional<RawTick> SeekDay(unsigned Day);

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
