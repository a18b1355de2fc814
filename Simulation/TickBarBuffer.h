#pragma once

#include <cstdint>

#include "Simulation/BarBuffer.h"

/// Builds bars from ticks. A bar opens, flat at the previous close, at every multiple of the time frame from
/// midnight that lies inside the session, whether or not a tick falls into it; the bar in which a session
/// begins opens with the session, stamped with its multiple. A tick before the session's begin still belongs
/// to the previous bar. Time frames of a day or more all give one bar a day, stamped at midnight.
class CTickLastBarData final : public ILastBarData {
public:
  /// Refuses a time frame without length.
  CTickLastBarData(TTimeRangePtr pTimeRange, unsigned TimeFrame);

  void Tick(const CTick& Tick) override;
  void Tick(const CBar& Bar) override;

  const unsigned TimeFrame;

private:
  /// Opens the bars of the tick's day from second `Start` up to the tick, then folds the tick in.
  void TickTF(const CTick& Tick, std::uint64_t Start);

  const std::uint64_t TFSec;
};
