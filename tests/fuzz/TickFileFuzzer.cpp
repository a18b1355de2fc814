// Input: a request, a day index and a tick file.
#include "PyInterface_Cpp/MarketData/ChartTicks.h"
#include "tests/fuzz/Backtest.h"
#include "tests/fuzz/Files.h"

namespace {

// First and last prices must lie within the bar's range, on both sides of the quote.
bool HoldsItsPrices(const CBar& Bar) {
  return Bar.LowAsk <= std::min(Bar.FirstAsk, Bar.LastAsk) &&
         Bar.HighAsk >= std::max(Bar.FirstAsk, Bar.LastAsk) &&
         Bar.LowBid <= std::min(Bar.FirstBid, Bar.LastBid) &&
         Bar.HighBid >= std::max(Bar.FirstBid, Bar.LastBid);
}

}  // namespace

void Fuzz(std::string_view Input) {
  // The parts are taken in the order of the input, and what is left at the end is the tick file.
  const CRequest Request(TakePart(Input));
  CBlockFile Index(WriteFile(".day", TakePart(Input)));
  const std::string Path = WriteFile(".tic", Input);
  FuzzBacktest(Path, Request);

  std::optional<CChartTicks> Ticks;
  if (!Accepts([&] { Ticks.emplace(CBlockFile(Path), Index, Request.pSessions); })) return;
  Accepts([&] {
    const std::optional<CTick> Close = Ticks->LastInSessionBefore(Request.Begin);
    REQUIRE(!Close || (Close->Time < Request.Begin && Request.pSessions->IsInSession(Close->Time)));
    // The begin can lie after 16:00: a byte of 70 quarter hours gives 17:30. Having no bar is then
    // an acceptable answer.
    const std::optional<CBar> Bar =
        Ticks->MakeBar(Request.Begin.Day, Request.Begin.Seconds, Clock(16), Close);
    REQUIRE(!Bar || HoldsItsPrices(*Bar));
  });

  // Declared outside `Accepts`, so bars delivered before a refusal are checked as well.
  std::vector<CBar> Bars;
  Accepts([&] { Ticks->GetFromTicks(Bars, Request.TimeFrame, Request.Begin, Request.End); });
  REQUIRE(std::ssize(Bars) <= Request.MaxTickBars() && AreInOrder(Bars));
  for (const CBar& Bar : Bars)
    REQUIRE(Bar.Time.IsConsistent() && Bar.Time <= Request.End && HoldsItsPrices(Bar));
}
