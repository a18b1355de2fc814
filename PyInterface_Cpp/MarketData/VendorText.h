/// The price histories of the Yahoo and IQFeed services, read from their text (docs/file-formats.md).
#pragma once

#include <array>
#include <string_view>
#include <vector>

#include "Simulation/Types.h"

/// One entry of a bar dictionary.
struct CVendorBar {
  CSimpleTime Time{};
  float Volume = 0;
  double Open = 0;
  double High = 0;
  double Low = 0;
  double Close = 0;
  double AdjClose = 0;  ///< the vendor's adjusted close; the close itself where it gives none
};

/// The bars of a Yahoo daily history in the order of its lines. Lines that do not fit are passed over, and
/// dates are not checked.
std::vector<CVendorBar> ParseYahoo(std::string_view Text);

/// Reads IQFeed history records from chunks of text, which may be cut anywhere.
class CIQFeedParser {
public:
  /// Records have two volumes, of which `bFirstVolume` chooses.
  explicit CIQFeedParser(bool bFirstVolume) : VolumeField(bFirstVolume ? FIRST_VOLUME : SECOND_VOLUME) {}

  /// False once a record begins with anything but a year, which ends the history: feed no more then.
  bool Feed(std::string_view Chunk);

  const std::vector<CVendorBar>& GetBars() const { return Bars; }

private:
  enum EField { TIMESTAMP, HIGH, LOW, OPEN, CLOSE, FIRST_VOLUME, SECOND_VOLUME, IGNORED };

  void EndField(bool bEndOfLine);

  EField VolumeField;
  EField Field = TIMESTAMP;
  std::array<char, 63> Buffer{};
  size_t Length = 0;  ///< of the field's text in `Buffer`
  CVendorBar Bar;     ///< as far as the current record has been read
  std::vector<CVendorBar> Bars;
};
