#pragma once

#include <memory>
#include <vector>

#include "Simulation/BarBuffer.h"
#include "Simulation/StateLock.h"
#include "Simulation/Tickers.h"

class IBarLastBarData;

/// The market data of a run: the first and last tick of every entry, and the bar buffers that have been asked
/// for. The entries are the instruments, then one pseudo-instrument for each currency, whose only tick is its
/// rate. Fed on the thread that runs the simulation; other threads need the run's state lock.
class CSimulBarData : public CSimulTickers {
public:
  /// Refuses an instrument whose currency has no rate.
  CSimulBarData(const std::vector<CTickerInfo>& Tickers_, const std::vector<double>& CurrencyRates,
                bool bTickData, unsigned StartDay);
  ~CSimulBarData();

  /// Feeds one record of an existing entry. A bar counts as a tick at its last ask.
  void Tick(int T, const CTick& Tick) { Feed(T, Tick, Tick); }
  void Tick(int T, const CBar& Bar) { Feed(T, {Bar.Time, Bar.LastAsk, Bar.LastAsk}, Bar); }

  /// Whether any entry has a record. A currency rate counts as one.
  bool HasData() const { return LatestTime.Day != 0; }
  bool HasTickerData(int T) const { return IsEntry(T) && Entries[T].LastTick.GetDay() != 0; }
  bool HasTickData() const { return bTickData; }
  /// Whether an instrument's file holds a record per day (see `HoldsDayRecords`).
  bool HasDayRecords(int T) const { return IsEntry(T) && Entries[T].bDayRecords; }

  /// Day 0 until the entry has a record. A tick without an ask does not count as the first.
  const CTick& GetFirstTick(int Ticker) const {
    CHECK_INPUT(IsEntry(Ticker), "Ticker < int(FirstTicks.size())");
    return Entries[Ticker].FirstTick;
  }
  const CTick& GetLastTick(int Ticker) const {
    CHECK_INPUT(IsEntry(Ticker), "Ticker < int(LastTicks.size())");
    return Entries[Ticker].LastTick;
  }

  /// The times of those ticks with the instrument's session table. Per record, use the tick's own time.
  CTime GetFirstTime(int Ticker) const { return {GetFirstTick(Ticker).Time, GetTimeRange(Ticker)}; }
  CTime GetLastTime(int Ticker) const { return {GetLastTick(Ticker).Time, GetTimeRange(Ticker)}; }

  /// The earliest first and the latest last time of all entries, with the first instrument's session table.
  CTime GetFirstTime() const;
  CTime GetLastTime() const;
  /// `GetLastTime()` without the table.
  const CSimpleTime& GetLatestTime() const { return LatestTime; }

  /// The day from which the run reads an instrument's records. A week, month or year that began before it
  /// lacks its start.
  void SetReadFrom(int Ticker, unsigned Day);

  /// The day of the record fed last.
  unsigned GetLastDay() const { return LastDay; }
  void SetLastDay(unsigned D);

  double GetLastCurrencyRate(int T) const { return Entries[GetCurrency(T)].LastTick.Mid(); }

  /// An instrument's buffer of a time frame, made on first demand; it then lives as long as this object.
  /// The buffers are a cache, which is why reading them, though it sizes them, counts as constant.
  ILastBarData& GetBuffer(int Ticker, unsigned TF) const {
    ILastBarData* pBuffer = FindBuffer(Ticker, TF);
    return pBuffer ? *pBuffer : AddBuffer(Ticker, TF);
  }

  /// The reads of `ILastBarData`, on that buffer.
  const CBar* GetBar(int Ticker, unsigned TF, int BarsAgo) const {
    return GetBuffer(Ticker, TF).GetBar(BarsAgo);
  }
  CBarRange GetRange(int Ticker, unsigned TF, int NumBars, int BarsAgo) const {
    return GetBuffer(Ticker, TF).GetRange(NumBars, BarsAgo);
  }
  void GetLast(std::vector<CBar>& Out, int Ticker, unsigned TF, int NumBars, int BarsAgo) const {
    GetBuffer(Ticker, TF).GetLast(Out, NumBars, BarsAgo);
  }

  /// Has the processor begin to fetch the bars that are kept of an existing instrument.
  void Prefetch(int Ticker) const {
    for (const CTFBuffer& Buffer : Entries[Ticker].TFBars) Buffer.pBuffer->Prefetch();
  }

  /// Makes no buffer: 0 where there is none.
  int NumAvailableBars(int Ticker, unsigned TF) const {
    const ILastBarData* pBuffer = FindBuffer(Ticker, TF);
    return pBuffer ? pBuffer->NumAvailableBars() : 0;
  }

  /// How far back a read can reach without making or growing a buffer.
  int NumKeptBars(int Ticker, unsigned TF) const {
    const ILastBarData* pBuffer = FindBuffer(Ticker, TF);
    return pBuffer ? static_cast<int>(pBuffer->Bars.size()) : 0;
  }

  const unsigned StartDay;  ///< the run's first day
  const bool bTickData;     ///< the records are ticks rather than bars
  /// The run's lock. It is made here, with the first of the run's parts.
  const std::shared_ptr<CStateLock> pStateLock = std::make_shared<CStateLock>();

private:
  struct CTFBuffer {
    unsigned TF;
    std::unique_ptr<ILastBarData> pBuffer;
  };

  struct CEntry {
    CTick FirstTick, LastTick;
    mutable std::vector<CTFBuffer> TFBars;  ///< a few, by increasing time frame
    unsigned ReadFrom = 0;                  ///< 0 if the run reads every record
    bool bDayRecords = false;               ///< of a bar file that holds a record per day
  };

  bool IsEntry(int T) const { return T >= 0 && T < std::ssize(Entries); }

  template <class TRecord>
  void Feed(int T, const CTick& Tick, const TRecord& Record) {
    CEntry& Entry = Entries[T];
    const bool bWentBack = Tick.Time < Entry.LastTick.Time;
    LastDay = Tick.GetDay();
    Entry.LastTick = Tick;
    if (Entry.FirstTick.Ask == 0) Entry.FirstTick = Tick;
    if (LatestTime < Tick.Time) LatestTime = Tick.Time;
    if (bWentBack) [[unlikely]]
      FindLatestTime();
    for (const CTFBuffer& Buffer : Entry.TFBars) Buffer.pBuffer->Tick(Record);
  }

  ILastBarData* FindBuffer(int Ticker, unsigned TF) const {
    if (!IsEntry(Ticker)) return nullptr;
    for (const CTFBuffer& Buffer : Entries[Ticker].TFBars) {
      if (Buffer.TF == TF) return Buffer.pBuffer.get();
    }
    return nullptr;
  }

  ILastBarData& AddBuffer(int Ticker, unsigned TF) const;
  /// Gives a new buffer of bars of a day or shorter the instrument's last record, if that record alone makes
  /// the newest bar of a longer time frame kept already, and so the bar in progress of this one: a first read
  /// at the first record of a longer bar is served at once. Null if it does not.
  std::unique_ptr<IBarLastBarData> SeedWithLastRecord(int Ticker, unsigned TF) const;
  ILastBarData& Insert(int Ticker, unsigned TF, std::unique_ptr<ILastBarData> pBuffer) const;
  /// Just before the day from which the run reads, if a bar of `TF` may lack its start for that.
  CTime UnreadOf(int Ticker, unsigned TF) const;
  void FindLatestTime();

  std::vector<CEntry> Entries;
  unsigned LastDay = 0;
  CSimpleTime LatestTime;
};
