#pragma once

#include <cstdint>

#include "Simulation/BarBuffer.h"

/// Builds bars from ticks. A bar opens, flat at the previous close, at every multiple of the time frame from
/// midnight that lies inside the session, whether or not a tick falls into it; the bar in which a session
/// begins opens with the session, stamped with its multiple. A tick outside the session belongs to no bar.
/// The first tick that a buffer takes from the start of a run or a chart opens only the bar that holds it.
/// Time frames of a day or more all give one bar a day, stamped at midnight.
class CTickLastBarData final : public ILastBarData {
public:
  /// Refuses a time frame without length.
  CTickLastBarData(TTimeRangePtr pTimeRange, unsigned TimeFrame);

  void Tick(const CTick& Tick) override;
  void Tick(const CBar& Bar) override;

  /// The number of bars it opens from the one that holds `From` up to `To`, both included: those of the days
  /// between, and on the last day those whose session has begun by `To`.
  std::uint64_t NumBars(const CSimpleTime& From, const CSimpleTime& To) const;

  const unsigned TimeFrame;

private:
  /// Opens the bars of the tick's day from second `Start` up to the tick, then folds the tick in.
  void TickTF(const CTick& Tick, std::uint64_t Start);

  const std::uint64_t TFSec;
};
