#include "PyInterface_Cpp/MarketData/VendorText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

#include "Simulation/Check.h"

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

/// Takes the sign off the front of the text and returns it as 1 or -1.
int TakeSign(std::string_view& Text) {
  const bool bNegative = Text.starts_with('-');
  if (bNegative || Text.starts_with('+')) Text.remove_prefix(1);
  return bNegative ? -1 : 1;
}

/// The integer that the text begins with, else 0. One too long stops at a size that no date or volume has.
int64_t LeadingInteger(std::string_view Text) {
  constexpr int64_t Limit = 100'000'000'000'000;
  const int Sign = TakeSign(Text);
  int64_t Value = 0;
  for (const char c : Text) {
    if (!IsDigit(c)) break;
    Value = std::min(Value * 10 + (c - '0'), Limit);
  }
  return Sign * Value;
}

/// The decimal number that the text begins with, else 0. The host's locale has no say in it.
double LeadingNumber(std::string_view Text) {
  const int Sign = TakeSign(Text);
  if (Text.empty() || !(IsDigit(Text.front()) || Text.front() == '.')) return 0;
  double Value = 0;
  const auto Result = std::from_chars(Text.data(), Text.data() + Text.size(), Value);
  // Fields are short, so only an exponent can be out of range; a negative one leaves 0.
  if (Result.ec == std::errc::result_out_of_range && std::find(Text.data(), Result.ptr, '-') == Result.ptr) {
    Value = HUGE_VAL;
  }
  return Sign * Value;
}

/// A day or a second that is too large must not wrap around into a valid one.
unsigned Saturated(int64_t Value) { return std::min<int64_t>(Value, std::numeric_limits<unsigned>::max()); }

/// The values of a line, which includes its newline, if exactly seven fields end before anything foreign.
std::optional<CVendorBar> ReadYahooLine(std::string_view Line) {
  unsigned Date = 0;
  std::array<double, 7> Values{};
  size_t NumFields = 0;
  std::array<char, 62> Buffer;
  size_t Length = 0;
  for (size_t i = 0; i < Line.size(); ++i) {
    const char c = Line[i];
    if (IsDigit(c) || c == '.') {
      if (Length == Buffer.size()) break;
      Buffer[Length++] = c;
    } else if (c == ',' || c == '\n') {
      if (NumFields == Values.size()) return std::nullopt;
      const std::string_view Text(Buffer.data(), Length);
      if (NumFields == 0) {
        Date = Saturated(LeadingInteger(Text));
      } else {
        Values[NumFields] = LeadingNumber(Text);
      }
      ++NumFields;
      Length = 0;
    } else if (c != '-' && Line.substr(i) != "\r\n") {
      break;
    }
  }
  if (NumFields != Values.size()) return std::nullopt;
  return CVendorBar{.Time = {Date, 0},
                    .Volume = static_cast<float>(Values[5]),
                    .Open = Values[1],
                    .High = Values[2],
                    .Low = Values[3],
                    .Close = Values[4],
                    .AdjClose = Values[6]};
}

/// Reads "YYYY-MM-DD HH:MM:SS". What a number means follows from the separator after it.
CSimpleTime GetDateTime(std::string_view Text) {
  CHECK_INPUT(Text.find('.') == Text.npos, "c != '.'");
  const auto NumberBefore = [Text](size_t End) {
    const std::string_view Head = Text.substr(0, End);
    return LeadingInteger(Head.substr(Head.find_last_of("- :") + 1));
  };
  const auto BeforeFirst = [&](char Separator, size_t From = 0) {
    const size_t End = Text.find(Separator, From);
    return End == Text.npos ? 0 : NumberBefore(End);
  };
  const auto BeforeSecond = [&](char Separator) { return BeforeFirst(Separator, Text.find(Separator) + 1); };

  const int64_t Year = BeforeFirst('-'), Month = BeforeSecond('-'), Day = BeforeFirst(' ');
  CHECK_INPUT(Year && Month && Day);
  const CSimpleTime Time{
      Saturated(Year * 10000 + Month * 100 + Day),
      Saturated(BeforeFirst(':') * 3600 + BeforeSecond(':') * 60 + NumberBefore(Text.size()))};
  Time.CheckConsistency();
  return Time;
}

}  // namespace

std::vector<CVendorBar> ParseYahoo(std::string_view Text) {
  std::vector<CVendorBar> Bars;
  for (size_t Begin = 0, End = 0; (End = Text.find('\n', Begin)) != Text.npos; Begin = End + 1) {
    auto Bar = ReadYahooLine(Text.substr(Begin, End + 1 - Begin));
    if (!Bar || Bar->Close == 0) continue;
    if (Bar->Open == 0) {
      if (Bars.empty()) continue;
      Bar->Open = Bars.back().Close;
    }
    if (Bar->High == 0) Bar->High = Bar->Close;
    if (Bar->Low == 0) Bar->Low = Bar->Close;
    Bars.push_back(*Bar);
  }
  return Bars;
}

bool CIQFeedParser::Feed(std::string_view Chunk) {
  for (const char c : Chunk) {
    if (Field == TIMESTAMP && Length == 0 && c != '1' && c != '2') return false;
    if (c == ',' || c == '\n') {
      EndField(c == '\n');
    } else {
      CHECK_INPUT(Length < Buffer.size(), "k < SIZE2");
      Buffer[Length++] = c;
    }
  }
  return true;
}

void CIQFeedParser::EndField(bool bEndOfLine) {
  const std::string_view Text(Buffer.data(), Length);
  switch (Field) {
    case TIMESTAMP: Bar.Time = GetDateTime(Text); break;
    case HIGH: Bar.High = LeadingNumber(Text); break;
    case LOW: Bar.Low = LeadingNumber(Text); break;
    case OPEN: Bar.Open = LeadingNumber(Text); break;
    case CLOSE: Bar.Close = Bar.AdjClose = LeadingNumber(Text); break;
    case FIRST_VOLUME:
    case SECOND_VOLUME:
      if (Field != VolumeField) break;
      Bar.Volume = static_cast<float>(LeadingInteger(Text));
      Bars.push_back(Bar);
      break;
    case IGNORED: CHECK_INPUT(bEndOfLine, "c == '\\n'"); break;
  }
  Field = bEndOfLine && Field >= SECOND_VOLUME ? TIMESTAMP : EField(Field + 1);
  Length = 0;
}
