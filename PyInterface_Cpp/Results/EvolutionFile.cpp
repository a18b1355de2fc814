/*
 * Reads fixed records until a read fails, and checks each day before its value is kept.
 */
#include "PyInterface_Cpp/Results/EvolutionFile.h"

#include <cstdint>

#include "Simulation/BlockFile.h"

namespace {

struct CEvolutionRecord {
  std::uint32_t Day;
  float Value;
};
// Records are read as raw memory, so any padding would shift all later ones.
static_assert(sizeof(CEvolutionRecord) == 8);

}  // namespace

TEvolution ReadEvolutionFile(const std::string& Path) {
  TEvolution Points;
  CBlockFile File(Path);
  for (CEvolutionRecord Record{}; File.Read(Record);) {
    const CSimpleTime Time{Record.Day, 0};
    Time.CheckConsistency();
    Points.emplace_back(Time, Record.Value);
  }
  return Points;
}
