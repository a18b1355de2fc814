#include "Simulation/BarData.h"

#include <algorithm>

#include "Simulation/PeriodBuffers.h"
#include "Simulation/Print.h"
#include "Simulation/TickBarBuffer.h"

CSimulBarData::CSimulBarData(const std::vector<CTickerInfo>& Tickers_,
                             const std::vector<double>& CurrencyRates, bool bTickData, unsigned StartDay)
    : CSimulTickers(Tickers_),
      StartDay(StartDay),
      bTickData(bTickData),
      Entries(Tickers_.size() + CurrencyRates.size()) {
  for (const CTickerInfo& Info : Tickers_) {
    CHECK_INPUT(Info.Currency >= 0 && Info.Currency < std::ssize(CurrencyRates),
                "Tickers_[i].Currency < NumCurrencies");
  }
  int Entry = NumTickers();
  for (const double Rate : CurrencyRates) Tick(Entry++, CTick{{StartDay, 0}, Rate, Rate});
}

CSimulBarData::~CSimulBarData() { PrintLine("- ~CSimulBarData()"); }

CTime CSimulBarData::GetFirstTime() const {
  if (Entries.empty()) return {};
  CSimpleTime Earliest;
  for (const CEntry& Entry : Entries) {
    const CSimpleTime& First = Entry.FirstTick.Time;
    if (First.Day && (!Earliest.Day || First < Earliest)) Earliest = First;
  }
  return {Earliest, GetTimeRange(0)};
}

CTime CSimulBarData::GetLastTime() const {
  return Entries.empty() ? CTime() : CTime(LatestTime, GetTimeRange(0));
}

void CSimulBarData::FindLatestTime() {
  LatestTime = {};
  for (const CEntry& Entry : Entries) LatestTime = std::max(LatestTime, Entry.LastTick.Time);
}

void CSimulBarData::SetLastDay(unsigned D) {
  CHECK_INPUT(D > MINDAY && D < MAXDAY, "D>MINDAY && D<MAXDAY");
  LastDay = D;
}

ILastBarData& CSimulBarData::AddBuffer(int Ticker, unsigned TF) const {
  CHECK_INPUT(TF);
  CHECK_INPUT(IsEntry(Ticker), "int(TickerLastBars.size()) > Ticker");
  std::unique_ptr<ILastBarData> pBuffer;
  if (bTickData) {
    pBuffer = std::make_unique<CTickLastBarData>(GetTimeRange(Ticker), TF);
  } else {
    pBuffer = MakePeriodBuffer(GetTimeRange(Ticker), TF);
  }
  // From now on it takes every record, and it knows what it has missed.
  pBuffer->Activate(1);
  if (const CTick& Last = Entries[Ticker].LastTick; Last.GetDay())
    pBuffer->MissedUpTo({Last.Time, GetTimeRange(Ticker)});
  std::vector<CTFBuffer>& TFBars = Entries[Ticker].TFBars;
  const auto Place = std::ranges::lower_bound(TFBars, TF, {}, &CTFBuffer::TF);
  return *TFBars.insert(Place, {TF, std::move(pBuffer)})->pBuffer;
}
