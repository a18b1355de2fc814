/*
 * Turns the host's list of instruments into parallel columns, so that one index reads every
 * property of an instrument. Entries are checked as they are added: the path must yield a name, a
 * session table must be there, and the last bar must hold finite prices. An index from name to
 * number is filled in the same pass and serves the lookup by name.
 */
#include "Simulation/Tickers.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <utility>

namespace {

constexpr int PipsPerUnit = 100;

/// "/data/EURUSD/daily/x.bar" names EURUSD.
std::string NameFromPath(std::string_view Path) {
  const auto SeparatorBefore = [Path](std::size_t End) {
    const std::string_view Head = Path.substr(0, End);
    // A separator that does not occur gives npos, the largest value, so in a path with one kind of
    // separator the minimum picks that kind.
    return std::min(Head.rfind('/'), Head.rfind('\\'));
  };
  const std::size_t Slash2 = SeparatorBefore(SeparatorBefore(Path.size()));
  const std::size_t Slash1 = SeparatorBefore(Slash2);
  // In the example above the separators are found at 12 and 5, which leaves six characters from 6
  // on. EURUSD/daily/x.bar is refused, as no separator comes before the name.
  CHECK_INPUT(Slash1 != Path.npos && Slash2 != Path.npos && Slash1 + 1 < Slash2,
              "Slash1!=string::npos && Slash2!=string::npos && Slash1+1<Slash2");
  return std::string(Path.substr(Slash1 + 1, Slash2 - Slash1 - 1));
}

/// A last bar is filled at and valued at like a bar of the file, so a price that is not finite would spread
/// to the account. The null bar stands for none.
void CheckLastBar(const CBar& Bar) {
  if (!Bar.GetDay()) return;
  static constexpr std::pair<double CBar::*, const char*> Prices[] = {
      {&CBar::FirstAsk, "std::isfinite(LastBar.FirstAsk)"},
      {&CBar::FirstBid, "std::isfinite(LastBar.FirstBid)"},
      {&CBar::HighAsk, "std::isfinite(LastBar.HighAsk)"},
      {&CBar::HighBid, "std::isfinite(LastBar.HighBid)"},
      {&CBar::LowAsk, "std::isfinite(LastBar.LowAsk)"},
      {&CBar::LowBid, "std::isfinite(LastBar.LowBid)"},
      {&CBar::LastAsk, "std::isfinite(LastBar.LastAsk)"},
      {&CBar::LastBid, "std::isfinite(LastBar.LastBid)"},
  };
  for (const auto& [Price, Text] : Prices) CHECK_INPUT(std::isfinite(Bar.*Price), Text);
}

}  // namespace

CSimulTickers::CSimulTickers(const std::vector<CTickerInfo>& Tickers) {
  for (const CTickerInfo& Info : Tickers) {
    TickerNames.push_back(NameFromPath(Info.Path));
    CHECK_INPUT(Info.TimeRange, "pRange");
    CheckLastBar(Info.LastBar);
    // Must come before the path is added: NumTickers() counts the paths, so here it is still this
    // entry's own index. A repeated name keeps its first index.
    TickersByName.try_emplace(TickerNames.back(), NumTickers());
    TickerPaths.push_back(Info.Path);
    // Currency rates are numbered after the instruments: with 3 instruments, currency 1 becomes 4.
    TickerCurrencies.push_back(static_cast<int>(std::ssize(Tickers) + Info.Currency));
    TickerUnitPips.push_back(PipsPerUnit);
    TickerTimeRanges.push_back(Info.TimeRange);
  }
}

int CSimulTickers::Str2Ticker(const std::string& Name) const {
  const auto Found = TickersByName.find(Name);
  return Found == TickersByName.end() ? -1 : Found->second;
}
