#pragma once

#include <Python.h>

#include <map>
#include <memory>
#include <span>
#include <vector>

#include "PyInterface_Cpp/MarketData/PythonPrefetched.h"
#include "PyInterface_Cpp/Script/TSLBar.h"

/// The bars of a chart, and the price file from which other time frames of it are fetched.
class CBarGetter final : public IBarGetter, public std::enable_shared_from_this<CBarGetter> {
public:
  /// `bFetched` for bars fetched from the price file rather than given by the host.
  CBarGetter(unsigned TimeFrame, std::vector<CBar> Bars, std::shared_ptr<IPrefetchData> pPrefetch,
             bool bFetched = false)
      : IBarGetter(TimeFrame), Bars(std::move(Bars)), bFetched(bFetched), pPrefetch(std::move(pPrefetch)) {}

  const CBar& GetBar(int BarsAgo) override;
  CBarRange GetBars(int BarsAgo, int NumBars) override;
  IndicResultMap* GetResults() override;
  /// Forgotten by `ClearIndicResults`, with the values: the next screened item begins afresh.
  CIndicatorMap<CPersistentCall>& GetPersistentCalls() override;
  int ChartLength() const override { return static_cast<int>(Bars.size()); }

  /// The same span of time in the time frame `TF`, fetched at the first call. The chart must have bars.
  CBarGetter& GetSubGetter(unsigned TF);

  /// The bars of the chart's own time frame from `Begin` to its first bar, which they exclude. Fetched when
  /// a longer span is asked for; valid until then.
  std::span<const CBar> GetEarlierBars(const CTime& Begin);

  std::vector<CBar> Bars;  ///< Oldest first.
  /// Fetched from the price file. A chart trimmed to the session and the whole bars of its time frame behind
  /// it hold different bars at the same times, so their values are cached apart.
  const bool bFetched;

private:
  std::vector<CBar> Fetch(unsigned TF) const;

  const std::shared_ptr<IPrefetchData> pPrefetch;  ///< May be empty.
  std::map<unsigned, std::shared_ptr<CBarGetter>> SubGetters;
  /// Oldest first; from `EarlierBegin` on, as far as the price file has them.
  std::vector<CBar> EarlierBars;
  CSimpleTime EarlierBegin;
  CIndicatorMap<CPersistentCall> PersistentCalls;
  unsigned ResultsGeneration = 0;  ///< That of the values that `PersistentCalls` went with.
};
