// Input: a request, a day index, a tick file and their companion.
#include "PyInterface_Cpp/MarketData/TickPrefetchData.h"
#include "tests/fuzz/Files.h"
#include "tests/fuzz/Request.h"

void Fuzz(std::string_view Input) {
  const CRequest Request(TakePart(Input));
  WriteFile(".day", TakePart(Input));
  const std::string Path = WriteFile(".tic", TakePart(Input));
  WriteFile(".bar", Input);

  Accepts([&] {
    CTickPrefetchData Data(Request.pSessions, Path);
    const auto Get = [&](bool bSession) {
      std::vector<CBar> Bars;
      Data.Get(Bars, Request.TimeFrame, Request.Begin, Request.End, bSession);
      REQUIRE(std::ssize(Bars) <= Request.MaxTickBars());
      for (const CBar& Bar : Bars) {
        REQUIRE(Bar.Time.IsConsistent() && Bar.LowBid <= Bar.HighBid && Bar.LowAsk <= Bar.HighAsk);
        REQUIRE(bSession || Bar.Time <= Request.End);
      }
      return Bars;
    };
    const std::vector<CBar> Whole = Get(false);
    REQUIRE(Get(true).size() <= Whole.size());
    // A request leaves nothing behind that could change the answer to the next.
    REQUIRE(std::ranges::equal(Get(false), Whole, [](const CBar& A, const CBar& B) {
      return A.Time == B.Time && A.FirstBid == B.FirstBid && A.LastAsk == B.LastAsk;
    }));
  });
}
