/// Price files for tests, in a folder that goes away with the test.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "Simulation/PriceFormats.h"

class CTempFolder {
public:
  CTempFolder() : Root(std::filesystem::temp_directory_path() / "morvane-XXXXXX") {
    if (!mkdtemp(Root.data())) throw std::runtime_error("cannot make " + Root);
  }
  CTempFolder(const CTempFolder&) = delete;
  CTempFolder& operator=(const CTempFolder&) = delete;
  ~CTempFolder() { std::filesystem::remove_all(Root); }

  /// A path from which a run takes `Name` as the instrument's name. Its folders exist.
  std::string InstrumentPath(const std::string& Name, const std::string& Extension = ".bar") const {
    const std::string Folder = Root + "/" + Name + "/data";
    std::filesystem::create_directories(Folder);
    return Folder + "/prices" + Extension;
  }

private:
  std::string Root;
};

template <class TRecord>
void WriteRecord(std::ostream& File, const TRecord& Record) {
  File.write(reinterpret_cast<const char*>(&Record), sizeof Record);
}

/// A daily bar that has one price.
inline C24BBar FlatRecord(unsigned Day, double Price) { return {Day, 0, 0, Price, Price, Price, Price}; }

/// Records are {Day, Seconds, Volume, Open, High, Low, Close}. Returns the path.
inline std::string WriteBars(const std::string& Path, const std::vector<C24BBar>& Records) {
  std::ofstream File(Path, std::ios::binary);
  for (const C24BBar& Record : Records) WriteRecord(File, Record);
  return Path;
}

/// One day of a tick file. A run reads 100 pips as one unit of price.
struct CTickBlock {
  struct CQuote {
    unsigned Seconds, BidPips, AskPips;
  };
  unsigned Day;
  std::vector<CQuote> Quotes;
};

/// Writes a tick file and its day index, and returns the path. The index gives the first block no tick before
/// it, so a reader that starts there begins with the file's first tick.
inline std::string WriteTicks(const std::string& Path, const std::vector<CTickBlock>& Blocks) {
  std::ofstream File(Path, std::ios::binary), Index(SiblingPath(Path, ".day"), std::ios::binary);
  std::int32_t LastTickPos = 0;
  for (const CTickBlock& Block : Blocks) {
    WriteRecord(Index, RawDayPos{Block.Day, LastTickPos});
    WriteRecord(File, RawTickDay{Block.Day, static_cast<std::int32_t>(Block.Quotes.size())});
    for (const auto& [Seconds, BidPips, AskPips] : Block.Quotes) {
      LastTickPos = static_cast<std::int32_t>(File.tellp());
      const unsigned Time = Seconds / 3600 | Seconds / 60 % 60 << 5 | Seconds % 60 << 11;
      WriteRecord(File, RawTick{static_cast<std::uint16_t>(BidPips), Time | AskPips << 17});
    }
  }
  return Path;
}
