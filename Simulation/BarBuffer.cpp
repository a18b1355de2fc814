#include "Simulation/BarBuffer.h"

#include <algorithm>

ILastBarData::ILastBarData(TTimeRangePtr pRange) : pTimeRange(std::move(pRange)) {
  CHECK_INPUT(pTimeRange, "pRange");
}

void ILastBarData::UpdateFilled() const {
  // Slots fill in order, so the search goes on from where it last ended.
  for (std::size_t NumTried = 0; NumTried < Bars.size(); ++NumTried, ++EmptySlot) {
    if (EmptySlot >= Bars.size()) EmptySlot = 0;
    if (Bars[EmptySlot].LastBid == 0) return;
  }
  bFilled = true;
}

void ILastBarData::Activate(std::size_t NumBars) {
  CHECK_INVARIANT(NumBars > Bars.size());
  Bars.resize(NumBars);
  bFilled = false;
  bInactive = false;
}

void ILastBarData::MissedUpTo(const CTime&) { bMissedRecords = true; }

void ILastBarData::Grow(std::int64_t NumBars) {
  CHECK_INPUT(NumBars < MAXNUMBARS);
  // Oldest first, then the new slots. Starting again would lose the start of the period in progress.
  if (NumBarsSeen >= Bars.size()) {
    std::rotate(Bars.begin(), Bars.begin() + (Index + 1), Bars.end());
    Index = static_cast<int>(Bars.size()) - 1;
  }
  Activate(NumBars);
}
