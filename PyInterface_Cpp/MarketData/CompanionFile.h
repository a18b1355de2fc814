/// The precomputed bars beside a tick file (docs/file-formats.md).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "Simulation/Bar.h"
#include "Simulation/BlockFile.h"

/// Charts take the pips of tick files and companions for ten-thousandths.
inline double ChartPrice(int Pips) { return Pips / 10000.0; }

/// The header: at 1 to 13, the offset of each bar length's section, or 0 where there is none.
using CFileInfo = std::array<std::int32_t, 14>;

/// The header entry of a bar length in seconds. Prints and refuses a length that has none.
int Factor2Offset(unsigned Seconds);

/// The bars of one length: a slot for every period of every calendar day from the section's first day on.
class CCompanionSection {
public:
  /// The section of `Length`-second bars, if the file has one. The file must outlive it.
  static std::optional<CCompanionSection> Find(CBlockFile& File, const CFileInfo& Info, unsigned Length);

  /// Appends the bars from the slot of `Begin` up to `End`. Each opens at the close of the one before it, and
  /// the first at 0.
  void Read(std::vector<CBar>& Out, const CTime& Begin, const CTime& End, const TTimeRangePtr& pTimeRange);

private:
  CCompanionSection(CBlockFile& File_, std::int64_t Begin, std::int64_t End, unsigned Length_);

  /// The offset of a time's slot, which may lie outside the section.
  std::int64_t GetFilePos(const CSimpleTime& Time) const;

  CBlockFile& File;
  std::int64_t FileBarsBegin;
  std::int64_t FileBarsEnd;  ///< exclusive
  unsigned Length;
  unsigned FirstDate;
};
