/// The records of the price files, byte for byte as they are stored. See docs/file-formats.md.
#pragma once

#include <bit>
#include <cstdint>
#include <string>

#include "Simulation/SimpleTime.h"

static_assert(std::endian::native == std::endian::little, "records are copied to and from files as they are");

/// The packed time of a bar record: a day of the years 1901 to 2027, and a second rounded down to five.
class C4BTime {
public:
  C4BTime() = default;
  /// Refuses a time that the fields cannot hold.
  C4BTime(unsigned Day, unsigned Seconds);

  std::uint32_t GetIntData() const { return Data; }
  void SetIntData(std::uint32_t Value) { Data = Value; }

  /// Decoded without a check: a damaged record may give any month up to 15 and a second beyond the day.
  unsigned GetDay() const { return Types::MakeDate(1900 + (Data >> 9 & 127), Data >> 5 & 15, Data & 31); }
  unsigned GetSeconds() const { return (Data >> 16) * 5; }
  CSimpleTime GetTime() const { return {GetDay(), GetSeconds()}; }

private:
  std::uint32_t Data = 0;
};

/// One record of a bar file. Prices are in ten-thousandths.
struct C24BBar {
  C24BBar() = default;
  /// Refuses what `C4BTime` and `PackPrice` refuse.
  C24BBar(unsigned Day, unsigned Seconds, float Volume, double Open, double High, double Low, double Close);

  /// Cuts off what follows the fourth decimal. Refuses anything but a price from 0 to 429496.7295.
  static std::uint32_t PackPrice(double Price);
  static double UnpackPrice(std::uint32_t Stored) { return Stored / 10000.0; }

  C4BTime Time;
  float Volume = 0;
  std::uint32_t Open = 0, High = 0, Low = 0, Close = 0;
};
static_assert(sizeof(C24BBar) == 24);

/// The header of one day's block in a tick file.
struct RawTickDay {
  std::uint32_t Date = 0;
  std::int32_t NumTicks = 0;  ///< the `RawTick`s that follow; a block with 0 or fewer is empty
};
static_assert(sizeof(RawTickDay) == 8);

/// One tick of a tick file. Prices are in pips.
struct [[gnu::packed]] RawTick {
  unsigned GetAskPips() const { return TimeAndAsk >> 17; }
  /// Decoded without a check: a damaged record may give a second beyond the day.
  unsigned GetSeconds() const {
    return (TimeAndAsk & 31) * 3600 + (TimeAndAsk >> 5 & 63) * 60 + (TimeAndAsk >> 11 & 63);
  }

  std::uint16_t BidPips = 0;
  std::uint32_t TimeAndAsk = 0;
};
static_assert(sizeof(RawTick) == 6);

/// One entry of a tick file's day index.
struct RawDayPos {
  std::uint32_t Day = 0;
  std::int32_t Pos = 0;  ///< offset of the last tick stored before the day's header; 0 when there is none
};
static_assert(sizeof(RawDayPos) == 8);

/// The path of a file that lies beside a tick file: `Extension` in place of the last four characters.
std::string SiblingPath(const std::string& TickPath, const char* Extension);
