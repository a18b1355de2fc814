/*
 * Builds date texts from one process-wide layout and clock texts by plain division, which that
 * layout doesn't affect. Selecting a layout swaps an atomic pointer to a constant table entry, so
 * readers on other threads need no lock.
 */
#include "PyInterface_Cpp/Bridge/DateFormat.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <iomanip>

#include "Simulation/Check.h"
#include "Simulation/Print.h"
#include "Simulation/SimpleTime.h"

namespace {

struct CDateFormat {
  std::string_view Name;
  // Indexes into the three fields of a text, left to right; each format must use 0, 1 and 2 once.
  int DayPos, MonthPos, YearPos;
  char DateSep;
};

constexpr CDateFormat InitialFormat{"YYYY/MM/DD", 2, 1, 0, '/'};
constexpr std::array<CDateFormat, 3> SelectableFormats{{
    {"YYYY\\MM\\DD", 2, 1, 0, '\\'},
    {"DD/MM/YYYY", 0, 1, 2, '/'},
    {"MM/DD/YYYY", 1, 0, 2, '/'},
}};

constinit std::atomic<const CDateFormat*> pCurrentFormat = &InitialFormat;

std::string Padded(unsigned Number, int Width, char Fill = '0') {
  return Concat(std::setfill(Fill), std::setw(Width), std::to_string(Number));
}

}  // namespace

void SelectDateFormat(std::string_view Format) {
  CHECK_INPUT(Format.size() == 10, "strlen(Format)==10");
  const auto Found = std::ranges::find(SelectableFormats, Format, &CDateFormat::Name);
  CHECK_INPUT(Found != SelectableFormats.end(), "0");
  pCurrentFormat = &*Found;
}

std::string DateText(unsigned Day) {
  if (!Day) return {};
  // Loaded once, so that a format selected meanwhile on another thread can't mix two layouts in
  // one text.
  const CDateFormat& Format = *pCurrentFormat;
  std::array<std::string, 3> Fields;
  Fields[Format.DayPos] = Padded(Types::DateDay(Day), 2);
  Fields[Format.MonthPos] = Padded(Types::DateMonth(Day), 2);
  Fields[Format.YearPos] = Padded(Types::DateYear(Day), 4);
  return Fields[0] + Format.DateSep + Fields[1] + Format.DateSep + Fields[2];
}

std::string TimeText(unsigned Seconds) {
  constexpr unsigned AnyDay = 20020101;
  CSimpleTime{AnyDay, Seconds}.CheckConsistency();
  // 34200 gives 34200 / 3600 = 9, padded with a space, then 570 % 60 = 30 and 34200 % 60 = 0.
  return Padded(Seconds / 3600, 2, ' ') + ':' + Padded(Seconds / 60 % 60, 2) + ':' + Padded(Seconds % 60, 2);
}
