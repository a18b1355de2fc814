// Input: an evolution file.
#include <cmath>

#include "PyInterface_Cpp/Results/EvolutionFile.h"
#include "tests/fuzz/Files.h"

void Fuzz(std::string_view Input) {
  struct CRecord {
    std::uint32_t Day;
    float Value;
  };
  const auto Records = RecordsOf<CRecord>(Input);
  TEvolution Points;
  const bool bAccepted = Accepts([&] { Points = ReadEvolutionFile(WriteFile(".evo", Input)); });
  // Refusal must depend on the days alone. A content of 20 bytes holds two records, and its 4
  // spare bytes are no reason to refuse it.
  REQUIRE(bAccepted == std::ranges::all_of(Records, IsValidDay, &CRecord::Day));
  if (!bAccepted) return;
  // A NaN differs even from itself, so it needs its own test.
  REQUIRE(std::ranges::equal(Points, Records, [](const auto& Point, const CRecord& Record) {
    return Point.first.Day == Record.Day && Point.first.Seconds == 0 &&
           (std::isnan(Record.Value) ? std::isnan(Point.second) : Point.second == Record.Value);
  }));
}
