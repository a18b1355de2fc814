/// Daily bars written as text, one line each (docs/file-formats.md).
#pragma once

#include <fstream>
#include <string>
#include <vector>

#include "Simulation/Bar.h"

/// The layout of a line. A code that means nothing gives an empty column or date part.
struct CExportFormat {
  std::vector<long> Fields;  ///< `_BAR_` codes, one per column
  char Sep;
  std::vector<long> DateParts;  ///< `_TU_DAY`, `_TU_MONTH` or `_TU_YEAR`
  char DateSep;
};

/// The texts that stand for an instrument.
struct CExportNames {
  std::string Symbol;
  std::string ISIN;
  std::string Name;
};

/// An output file of an export. Whatever goes wrong with it fails the check "*pExportFile".
class CExportFile {
public:
  /// Creates the file, or empties it.
  explicit CExportFile(const std::string& Path);

  /// The file of one instrument in `Folder`. Its path is printed.
  static CExportFile ForSymbol(const std::string& Folder, const std::string& Symbol);

  void Write(const std::vector<CBar>& Bars, const CExportNames& Names, const CExportFormat& Format);

  /// The last lines are not known to be written until this has returned.
  void Close();

private:
  std::ofstream File;
};
