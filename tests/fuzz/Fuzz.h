/// What every fuzz target needs. A target ends the process when the library breaks a promise; a refusal of
/// its input is no finding.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <stdexcept>
#include <string_view>

#include "Simulation/Print.h"

/// Tries one input. Each target defines it.
void Fuzz(std::string_view Input);

#define REQUIRE(Condition) \
  ((Condition) ? void() : (PrintErrorLine(__FILE__, ':', __LINE__, ": not true: " #Condition), std::abort()))

/// False if the library refuses. Any other exception, such as a failed allocation, is a finding.
template <class TFun>
bool Accepts(TFun Fun) {
  try {
    Fun();
    return true;
  } catch (const std::runtime_error&) {
    return false;
  }
}

/// Takes the front of an input up to the next "~~~~", or else all of it. Parts that are set apart this way
/// stay whole when the fuzzer changes the length of another.
inline std::string_view TakePart(std::string_view& Input) {
  constexpr std::string_view Divider = "~~~~";
  const std::string_view Part = Input.substr(0, Input.find(Divider));
  Input.remove_prefix(std::min(Part.size() + Divider.size(), Input.size()));
  return Part;
}
