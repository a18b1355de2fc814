#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "Simulation/Bar.h"

/// One instrument of a run, as the host describes it.
struct CTickerInfo {
  CTickerInfo(std::string Path, TTimeRangePtr TimeRange, int Currency, CBar LastBar)
      : Path(std::move(Path)),
        TimeRange(std::move(TimeRange)),
        Currency(Currency),
        LastBar(std::move(LastBar)) {}

  std::string Path;  ///< of the price file; the folder two levels above it names the instrument
  TTimeRangePtr TimeRange;
  int Currency;  ///< index into the run's currency rates
  CBar LastBar;  ///< follows the data of a bar file; null when there is none
};

/// The instruments of a run. An instrument is known everywhere by its index here, its "ticker"; an index that
/// does not exist is refused. The table never changes, so any thread may read it.
class CSimulTickers {
public:
  /// Refuses a path that names no instrument, and a last bar with a price that is not finite.
  explicit CSimulTickers(const std::vector<CTickerInfo>& Tickers);

  int NumTickers() const { return static_cast<int>(TickerPaths.size()); }
  bool IsTicker(int T) const { return T >= 0 && T < NumTickers(); }

  /// The first instrument of exactly this name, or -1.
  int Str2Ticker(const std::string& Name) const;

  const std::string& GetTickerPath(int T) const {
    CHECK_INPUT(IsTicker(T), "TTicker(TickerPaths.size()) > T");
    return TickerPaths[T];
  }
  const TTimeRangePtr& GetTimeRange(int T) const {
    CHECK_INPUT(IsTicker(T), "TTicker(TickerTimeRanges.size()) > T");
    return TickerTimeRanges[T];
  }
  int GetPipsPerUnit(int T) const {
    CHECK_INPUT(IsTicker(T), "TTicker(TickerUnitPips.size())>T");
    return TickerUnitPips[T];
  }
  /// The index of the pseudo-instrument that carries the instrument's currency rate.
  int GetCurrency(int T) const {
    CHECK_INPUT(IsTicker(T), "TTicker(TickerCurrencies.size())>T");
    return TickerCurrencies[T];
  }

  std::vector<std::string> TickerPaths;
  std::vector<std::string> TickerNames;
  std::vector<int> TickerCurrencies;
  std::vector<int> TickerUnitPips;
  std::vector<TTimeRangePtr> TickerTimeRanges;

private:
  std::unordered_map<std::string, int> TickersByName;
};
