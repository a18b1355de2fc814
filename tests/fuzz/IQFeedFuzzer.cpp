// Input: IQFeed history records.
#include <optional>

#include "tests/fuzz/Histories.h"

namespace {

/// Nothing if the text is refused.
std::optional<std::vector<CVendorBar>> Parse(std::string_view Text, bool bFirstVolume,
                                             std::size_t ChunkSize) {
  CIQFeedParser Parser(bFirstVolume);
  const bool bAccepted = Accepts([&] {
    // An empty text skips the loop, which matters as its `ChunkSize` may then be 0 and `Pos` would
    // not advance.
    for (std::size_t Pos = 0; Pos < Text.size() && Parser.Feed(Text.substr(Pos, ChunkSize));)
      Pos += ChunkSize;
  });
  return bAccepted ? std::optional(Parser.GetBars()) : std::nullopt;
}

}  // namespace

void Fuzz(std::string_view Input) {
  for (const bool bFirstVolume : {true, false}) {
    // Chunks of 3 characters cut through fields and line ends, so the parser has to carry
    // unfinished text from one `Feed` to the next.
    const auto Whole = Parse(Input, bFirstVolume, Input.size()), Cut = Parse(Input, bFirstVolume, 3);
    REQUIRE(Whole.has_value() == Cut.has_value());
    if (!Whole) continue;
    REQUIRE(AreEqual(*Whole, *Cut));
    for (const CVendorBar& Bar : *Whole) REQUIRE(Bar.Time.IsConsistent());
    FuzzAdjustment(*Whole);
  }
}
