/// The readers that hand a run one instrument's records from day `Begin` to day `End`.
///
/// `Next` returns the reader's own record, which the next call overwrites, and a record of day 0 once there
/// are no more. It refuses a damaged record: an impossible second or month, or a day before the previous one.
/// A run of many instruments passes `CBlockFile::BlockSizeAmong` their number as `BlockSize`.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "Simulation/Bar.h"
#include "Simulation/BlockFile.h"

/// The offset of a bar file's first record of `Day` or later; the end of its records when there is none.
std::int64_t FindBarDay(const CBlockFile& File, unsigned Day);

/// Whether a bar file holds a record per day, as the end-of-day files do: each of its first records, up to
/// twenty, is stamped at second 0. A file that cannot be read counts as one. Runs and charts alike decide by
/// it.
bool HoldsDayRecords(const CBlockFile& File);

template <class TRecord>
class CReader;

template <>
class CReader<CBar> {
public:
  /// A file that cannot be opened has no records. `LastBar`, unless it is null or later than `End`, follows
  /// the last record of the file.
  CReader(TTimeRangePtr pTimeRange, int Ticker, unsigned Begin, unsigned End, const CBar& LastBar,
          const std::string& Path, std::size_t BlockSize = CBlockFile::DefaultBlockSize);

  /// Goes to the first record of day `Begin` or later. Without one there are no records, not even `LastBar`.
  /// Refuses a `LastBar` that would be delivered after a later record.
  void SeekBegin();

  const CBar& Next() {
    C24BBar Record;
    if (bDone || !File.Read(Record)) [[unlikely]]
      return AfterLastRecord();
    const unsigned Day = Record.Time.GetDay();
    if (Day != Bar.GetDay() && !EnterDay(Day)) return Finish();
    Bar.Assign(Record);
    return Bar;
  }
  void Prefetch() const { File.Prefetch(); }
  bool IsOpen() const { return File.IsOpen(); }

private:
  void CheckLastBar() const;
  bool EnterDay(unsigned Day) const;
  const CBar& AfterLastRecord();
  const CBar& Finish();

  int Ticker;
  unsigned Begin, End;
  CBar LastBar;
  CBlockFile File;
  bool bDone;
  CBar Bar;
};

template <>
class CReader<CTick> {
public:
  /// Refuses a missing tick file or index, and an index without a day from `Begin` on. Where ticks are stored
  /// before the first block of day `Begin` or later, the first record is the last of them, dated the day
  /// before `Begin`: it gives an opening price, unless the index points at the end of an empty block's
  /// header. Where none are, the first record is the file's first tick.
  CReader(int Ticker, unsigned Begin, unsigned End, int PipsPerUnit, const std::string& Path,
          std::size_t BlockSize = CBlockFile::DefaultBlockSize);

  const CTick& Next() {
    RawTick Record;
    if ((Remaining <= 0 && !EnterNextDay()) || !File.Read(Record)) [[unlikely]]
      return Finish();
    --Remaining;
    Tick.Time.Seconds = Record.GetSeconds();
    Tick.Time.CheckConsistency();
    Tick.Bid = Record.BidPips / PipsPerUnit;
    Tick.Ask = Record.GetAskPips() / PipsPerUnit;
    return Tick;
  }
  void Prefetch() const { File.Prefetch(); }

private:
  bool EnterNextDay();
  const CTick& Finish();

  unsigned End;
  double PipsPerUnit;
  CBlockFile File;
  int Remaining = 0;     ///< ticks left in the current block
  unsigned LastDay = 0;  ///< of the last block entered
  CTick Tick;
};
