#pragma once

#include <cstring>

#include "tests/engine/PriceFiles.h"
#include "tests/fuzz/Fuzz.h"

/// Replaces the process's one file with this extension, and returns its path. They all lie side by side.
inline std::string WriteFile(const char* Extension, std::string_view Content) {
  static const CTempFolder Folder;
  const std::string Path = Folder.InstrumentPath("FUZZ", Extension);
  std::filesystem::remove(Path);  // some file systems flush a file that is truncated
  REQUIRE(std::ofstream(Path, std::ios::binary) << Content << std::flush);
  return Path;
}

/// The whole records of a file's content.
template <class TRecord>
std::vector<TRecord> RecordsOf(std::string_view Content) {
  std::vector<TRecord> Records(Content.size() / sizeof(TRecord));
  if (!Records.empty()) std::memcpy(Records.data(), Content.data(), Records.size() * sizeof(TRecord));
  return Records;
}
