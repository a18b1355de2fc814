#include "Simulation/Tickers.h"

#include <algorithm>
#include <string_view>

namespace {

constexpr int PipsPerUnit = 100;

/// "/data/EURUSD/daily/x.bar" names EURUSD.
std::string NameFromPath(std::string_view Path) {
  const auto SeparatorBefore = [Path](std::size_t End) {
    const std::string_view Head = Path.substr(0, End);
    return std::min(Head.rfind('/'), Head.rfind('\\'));
  };
  const std::size_t Slash2 = SeparatorBefore(SeparatorBefore(Path.size()));
  const std::size_t Slash1 = SeparatorBefore(Slash2);
  CHECK_INPUT(Slash1 != Path.npos && Slash2 != Path.npos && Slash1 + 1 < Slash2,
              "Slash1!=string::npos && Slash2!=string::npos && Slash1+1<Slash2");
  return std::string(Path.substr(Slash1 + 1, Slash2 - Slash1 - 1));
}

}  // namespace

CSimulTickers::CSimulTickers(const std::vector<CTickerInfo>& Tickers) {
  for (const CTickerInfo& Info : Tickers) {
    TickerNames.push_back(NameFromPath(Info.Path));
    CHECK_INPUT(Info.TimeRange, "pRange");
    TickersByName.try_emplace(TickerNames.back(), NumTickers());
    TickerPaths.push_back(Info.Path);
    TickerCurrencies.push_back(static_cast<int>(std::ssize(Tickers) + Info.Currency));
    TickerUnitPips.push_back(PipsPerUnit);
    TickerTimeRanges.push_back(Info.TimeRange);
  }
}

int CSimulTickers::Str2Ticker(const std::string& Name) const {
  const auto Found = TickersByName.find(Name);
  return Found == TickersByName.end() ? -1 : Found->second;
}
