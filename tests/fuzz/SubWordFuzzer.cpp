// Input: script text.
#include "PyInterface_Cpp/Script/WordSubstitution.h"
#include "tests/fuzz/Fuzz.h"

void Fuzz(std::string_view Input) {
  REQUIRE(SubstituteWords(Input, {}) == Input);

  const TReplacements Swaps = {{"a", "Period"}, {"Period", "a"}, {"_", "x1"}, {"x1", "_"}};
  const std::string Swapped = SubstituteWords(Input, Swaps);
  REQUIRE(SubstituteWords(Swapped, Swaps) == Input);

  // A comment is left alone, and changes nothing for the lines after it.
  const std::string Comment = Concat('#', Input.substr(0, Input.find('\n')), '\n');
  REQUIRE(SubstituteWords(Concat(Comment, Input), Swaps) == Comment + Swapped);
}
