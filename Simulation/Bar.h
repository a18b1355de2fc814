/// The two price records. Both are plain values; prices are in the instrument's currency.
#pragma once

#include <algorithm>

#include "Simulation/PriceFormats.h"
#include "Simulation/Types.h"

struct CTick {
  unsigned GetDay() const { return Time.Day; }
  unsigned GetSeconds() const { return Time.Seconds; }
  double Mid() const { return (Bid + Ask) * 0.5; }

  CSimpleTime Time;
  double Bid = 0;
  double Ask = 0;
};

/// The prices of one period. Like its `CTime`, a bar is cheaper to assign over than to copy anew.
struct CBar {
  /// The null bar: the null time, no volume and no prices.
  CBar() = default;

  CBar(const CTime& Time, float Volume, double FirstAsk, double FirstBid, double HighAsk, double HighBid,
       double LowAsk, double LowBid, double LastAsk, double LastBid)
      : Time(Time),
        Volume(Volume),
        FirstAsk(FirstAsk),
        FirstBid(FirstBid),
        HighAsk(HighAsk),
        HighBid(HighBid),
        LowAsk(LowAsk),
        LowBid(LowBid),
        LastAsk(LastAsk),
        LastBid(LastBid) {
    CHECK_INPUT(!Time.GetDay() || Time.GetRange());
  }

  /// A bar from a file has no spread.
  CBar(const C24BBar& Record, TTimeRangePtr Range) : Time(CSimpleTime{}, std::move(Range)) { Assign(Record); }

  /// Takes over a file record and keeps the session table. Refuses a time that is not consistent.
  void Assign(const C24BBar& Record) {
    const CSimpleTime RecordTime = Record.Time.GetTime();
    RecordTime.CheckConsistency();
    Time.SetTime(RecordTime);
    Volume = Record.Volume;
    FirstAsk = FirstBid = C24BBar::UnpackPrice(Record.Open);
    HighAsk = HighBid = C24BBar::UnpackPrice(Record.High);
    LowAsk = LowBid = C24BBar::UnpackPrice(Record.Low);
    LastAsk = LastBid = C24BBar::UnpackPrice(Record.Close);
  }

  /// Sets all four asks and all four bids.
  void SetFlat(double Ask, double Bid) {
    FirstAsk = HighAsk = LowAsk = LastAsk = Ask;
    FirstBid = HighBid = LowBid = LastBid = Bid;
  }

  /// Folds in one more quote. Not-a-number never becomes a high or a low.
  void Tick(double Ask, double Bid, float TickVolume) {
    HighAsk = std::max(HighAsk, Ask);
    LowAsk = std::min(LowAsk, Ask);
    HighBid = std::max(HighBid, Bid);
    LowBid = std::min(LowBid, Bid);
    LastAsk = Ask;
    LastBid = Bid;
    Volume += TickVolume;
  }

  /// Folds in a later bar. Ask prices serve for both sides; the time and the first prices stay.
  void Merge(const CBar& Later) {
    HighAsk = HighBid = std::max(HighAsk, Later.HighAsk);
    LowAsk = LowBid = std::min(LowAsk, Later.LowAsk);
    LastAsk = LastBid = Later.LastAsk;
    Volume += Later.Volume;
  }

  double FirstMid() const { return (FirstAsk + FirstBid) * 0.5; }
  double HighMid() const { return (HighAsk + HighBid) * 0.5; }
  double LowMid() const { return (LowAsk + LowBid) * 0.5; }
  double LastMid() const { return (LastAsk + LastBid) * 0.5; }
  double Range() const { return HighAsk - LowBid; }
  double LastSpread() const { return LastAsk - LastBid; }
  unsigned GetDay() const { return Time.Day; }
  unsigned GetSeconds() const { return Time.Seconds; }

  CTime Time;  ///< for a bar of a time frame, the start of its period
  double Volume = 0;
  double FirstAsk = 0, FirstBid = 0;
  double HighAsk = 0, HighBid = 0;
  double LowAsk = 0, LowBid = 0;
  double LastAsk = 0, LastBid = 0;
};
