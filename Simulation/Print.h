/// The library's printed lines. Each is written whole and at once, so that threads never mix their lines.
#pragma once

#include <cstdio>
#include <sstream>
#include <string>

/// The values one after the other, as an output stream formats them.
template <class... TValues>
std::string Concat(const TValues&... Values) {
  std::ostringstream Text;
  (Text << ... << Values);
  return Text.str();
}

inline void WriteFlushed(std::FILE* pStream, const std::string& Text) {
  std::fwrite(Text.data(), 1, Text.size(), pStream);
  std::fflush(pStream);
}

/// Prints the values and a newline on standard output.
template <class... TValues>
[[gnu::cold]] void PrintLine(const TValues&... Values) {
  WriteFlushed(stdout, Concat(Values..., '\n'));
}

/// Prints the values and a newline on standard error.
template <class... TValues>
[[gnu::cold]] void PrintErrorLine(const TValues&... Values) {
  WriteFlushed(stderr, Concat(Values..., '\n'));
}
