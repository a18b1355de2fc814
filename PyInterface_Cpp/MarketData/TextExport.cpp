/*
 * Formats bars as lines of delimited text and writes them to a file. `Write` has `FormatLine`
 * build each line from the fields of the format, in their order, and reuses one string for all
 * bars. Failures to open, write or close are reported through the state of the stream.
 */
#include "PyInterface_Cpp/MarketData/TextExport.h"

#include <charconv>
#include <limits>

#include "Simulation/BarField.h"
#include "Simulation/Check.h"
#include "Simulation/Print.h"

namespace {

constexpr int PriceDecimals = 6;

/// Appends what `std::to_chars` makes of the arguments, which unlike `printf` is the same in every locale.
template <class... TArgs>
void AppendNumber(std::string& Line, TArgs... Args) {
  // Room for the longest fixed number: a sign, 309 digits, the point and 6 decimals make 317
  // characters.
  char Text[std::numeric_limits<double>::max_exponent10 + PriceDecimals + 3];
  Line.append(Text, std::to_chars(std::begin(Text), std::end(Text), Args...).ptr);
}

void AppendPrice(std::string& Line, double Price) {
  AppendNumber(Line, Price, std::chars_format::fixed, PriceDecimals);
}

void AppendDate(std::string& Line, unsigned Day, const CExportFormat& Format) {
  for (const long Part : Format.DateParts) {
    switch (Part) {
      case _TU_DAY: AppendNumber(Line, Types::DateDay(Day)); break;
      case _TU_MONTH: AppendNumber(Line, Types::DateMonth(Day)); break;
      case _TU_YEAR: AppendNumber(Line, Types::DateYear(Day)); break;
      default: break;
    }
    Line += Format.DateSep;
  }
  // Takes off the separator after the last part, so there must be at least one part; `FormatLine`
  // sees to that. Numbers are not padded: day, month and year with a dot give 5.3.2024.
  Line.pop_back();
}

/// Leaves the line empty, without even a newline, where the format has no column.
void FormatLine(std::string& Line, const CBar& Bar, const CExportNames& Names, const CExportFormat& Format) {
  Line.clear();
  for (const long Field : Format.Fields) {
    switch (Field) {
      case _BAR_FIRSTMID: AppendPrice(Line, Bar.FirstMid()); break;
      case _BAR_HIGHMID: AppendPrice(Line, Bar.HighMid()); break;
      case _BAR_LOWMID: AppendPrice(Line, Bar.LowMid()); break;
      case _BAR_LASTMID: AppendPrice(Line, Bar.LastMid()); break;
      case _BAR_VOLUME: AppendNumber(Line, Bar.Volume, std::chars_format::fixed, 0); break;
      case _BAR_DATE:
        // `continue` goes on with the next field and skips the separator too, so there is no date
        // column at all. An unknown field, in contrast, leaves an empty column.
        if (Format.DateParts.empty()) continue;
        AppendDate(Line, Bar.Time.GetDay(), Format);
        break;
      case _BAR_SYMBOL: Line += Names.Symbol; break;
      case _BAR_ISIN: Line += Names.ISIN; break;
      case _BAR_TKRNAME: Line += Names.Name; break;
      default: break;
    }
    Line += Format.Sep;
  }
  // The separator after the last column becomes the line end.
  if (!Line.empty()) Line.back() = '\n';
}

}  // namespace

CExportFile::CExportFile(const std::string& Path) : File(Path) { CHECK_INPUT(File, "*pExportFile"); }

CExportFile CExportFile::ForSymbol(const std::string& Folder, const std::string& Symbol) {
  const std::string Path = Folder + '/' + Symbol + ".txt";
  PrintLine(Path);
  // A slash could lead out of the folder, and without a folder the file would go to the root.
  CHECK_INPUT(!Folder.empty() && Symbol.find('/') == Symbol.npos, "*pExportFile");
  return CExportFile(Path);
}

void CExportFile::Write(const std::vector<CBar>& Bars, const CExportNames& Names,
                        const CExportFormat& Format) {
  std::string Line;
  for (const CBar& Bar : Bars) {
    FormatLine(Line, Bar, Names, Format);
    File.write(Line.data(), std::ssize(Line));
  }
  // A failed write leaves the stream in a failed state, so one check after the loop covers all
  // lines.
  CHECK_INPUT(File, "*pExportFile");
}

void CExportFile::Close() {
  File.close();
  // Closing flushes what is still buffered, so a full disk may show only here.
  CHECK_INPUT(File, "*pExportFile");
}
