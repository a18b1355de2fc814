#include "Simulation/BarBuffer.h"

#include <algorithm>
#include <cstddef>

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
  // Oldest first, then the new slots. Starting again would lose the start of the period in progress. Only a
  // ring that has wrapped holds a bar after its newest: the slots of an earlier growth may still be empty.
  const std::size_t Next = static_cast<std::size_t>(Index) + 1;
  if (Index >= 0 && Next < Bars.size() && Bars[Next].GetDay() != 0) {
    std::rotate(Bars.begin(), Bars.begin() + static_cast<std::ptrdiff_t>(Next), Bars.end());
    Index = static_cast<int>(Bars.size()) - 1;
  }
  Activate(NumBars);
}
