#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Simulation/Bar.h"
#include "Simulation/BarRange.h"
#include "Simulation/Prefetch.h"

/// A ring that grows on demand stays below this size.
inline constexpr int MAXNUMBARS = 10000;

/// The last bars of one instrument in one time frame, built record by record in a ring. Used by one thread at
/// a time.
///
/// A buffer ignores what it is fed until somebody asks it for bars. Asking sizes the ring, and bars are
/// delivered once every slot holds one. Asking for more grows the ring, which keeps its bars. A bar whose
/// period began before the buffer took records is never delivered.
class ILastBarData {
public:
  ILastBarData(const ILastBarData&) = delete;
  ILastBarData& operator=(const ILastBarData&) = delete;
  virtual ~ILastBarData() = default;

  /// A buffer takes either ticks or bars.
  virtual void Tick(const CTick& Tick) = 0;
  virtual void Tick(const CBar& Bar) = 0;

  /// Whether so many bars can be read now. Grows a shorter ring; refuses to grow it to `MAXNUMBARS`.
  bool HasEnoughBars(std::int64_t NumBars) {
    if (NumBars <= std::ssize(Bars)) return IsFilled();
    Grow(NumBars);
    return false;
  }

  /// The `NumBars` bars that end `BarsAgo` bars before the newest, which may still be growing. Empty when
  /// they cannot be delivered yet. Valid until the buffer is fed or grown.
  CBarRange GetRange(int NumBars, int BarsAgo) {
    return CanDeliver(NumBars, BarsAgo) ? View(NumBars, BarsAgo) : CBarRange();
  }

  /// `GetRange` for one bar; null when it cannot be delivered yet.
  const CBar* GetBar(int BarsAgo) { return CanDeliver(1, BarsAgo) ? &Bars[SlotOf(BarsAgo)] : nullptr; }

  /// `GetRange` as a copy. Leaves `Out` untouched when the bars cannot be delivered yet.
  void GetLast(std::vector<CBar>& Out, int NumBars, int BarsAgo) {
    if (CanDeliver(NumBars, BarsAgo)) View(NumBars, BarsAgo).CopyTo(Out);
  }

  /// The size of a filled ring; until then the number of bars before the newest, and -1 without any.
  int NumAvailableBars() const { return IsFilled() ? static_cast<int>(Bars.size()) : Index; }

  /// Has the processor begin to fetch the ring, unless it is so long that most of it will not be read.
  void Prefetch() const {
    if (Bars.size() <= 100) PrefetchAll(std::span(Bars));
  }

  /// Sets `bFilled` when no slot is empty, in constant time on average.
  void UpdateFilled() const;

  /// Gives a new buffer a ring of at least one slot, beyond `MAXNUMBARS` if need be, and activates it.
  void Activate(std::size_t NumBars);

  /// Tells a buffer that begins in mid-run the time of the last record that it has not seen.
  virtual void MissedUpTo(const CTime& Time);

  /// The number of bars that the ring holds. Until it is filled, they stand in order from the first slot.
  std::int64_t NumHeld() const { return IsFilled() ? std::ssize(Bars) : Index + 1; }

  /// Whether no record came before the bar `BarsAgo`, which can be delivered.
  bool IsFirstBar(int BarsAgo) const {
    return !bMissedRecords && NumBarsSeen == static_cast<unsigned>(BarsAgo) + 1;
  }

  /// Whether the newest bar is made of one record, the last that the buffer took, with the time of its
  /// period; null if not.
  const CBar* NewestOfOneRecord() const {
    return Index >= 0 && NumMerges == MergesBeforeNewest ? &Bars[Index] : nullptr;
  }

  const TTimeRangePtr pTimeRange;
  unsigned NumBarsSeen = 0;  ///< opened since construction
  unsigned NumMerges = 0;    ///< records that may have changed a bar which was open already
  bool bInactive = true;
  std::vector<CBar> Bars;  ///< a slot whose `LastBid` is 0 counts as empty
  mutable bool bFilled = false;
  int Index = -1;               ///< the slot of the newest bar; -1 while there is none
  bool bMissedRecords = false;  ///< the instrument had records before the buffer took any
  unsigned NumPartialBars = 0;  ///< the first bars opened, which lack records of their period

protected:
  explicit ILastBarData(TTimeRangePtr pTimeRange);

  /// Makes the oldest slot the newest bar, for the caller to overwrite.
  CBar& OpenBar() {
    if (++Index == std::ssize(Bars)) Index = 0;
    ++NumBarsSeen;
    MergesBeforeNewest = NumMerges;
    return Bars[Index];
  }

private:
  bool IsFilled() const {
    if (!bFilled) UpdateFilled();
    return bFilled;
  }

  bool CanDeliver(int NumBars, int BarsAgo) {
    CHECK_INPUT(BarsAgo >= 0);
    CHECK_INPUT(NumBars >= 0);
    const std::int64_t Total = std::int64_t{NumBars} + BarsAgo;
    if (Total == 0) return false;
    // A ring that has grown goes on delivering the bars that it holds.
    HasEnoughBars(Total);
    return Total <= NumHeld() && NumBarsSeen - Total >= NumPartialBars;
  }

  std::size_t SlotOf(int BarsAgo) const {
    return BarsAgo <= Index ? Index - BarsAgo : std::ssize(Bars) + Index - BarsAgo;
  }

  CBarRange View(int NumBars, int BarsAgo) const {
    if (NumBars == 0) return {};
    const CBarRange::TSpan Ring(Bars);
    const std::size_t Count = NumBars, End = SlotOf(BarsAgo) + 1;
    if (Count <= End) return CBarRange(Ring.subspan(End - Count, Count));
    return CBarRange(Ring.last(Count - End), Ring.first(End));
  }

  void Grow(std::int64_t NumBars);

  mutable std::size_t EmptySlot = 0;  ///< where `UpdateFilled` last found one
  unsigned MergesBeforeNewest = 0;    ///< `NumMerges` when the newest bar was opened
};
