// Stands in for libFuzzer: tries each file of a folder once.
#include <filesystem>
#include <fstream>

#include "tests/fuzz/Fuzz.h"

int main(int NumArgs, char** Args) {
  REQUIRE(NumArgs == 2 && !std::filesystem::is_empty(Args[1]));
  for (const auto& Entry : std::filesystem::directory_iterator(Args[1])) {
    PrintLine("Trying ", Entry.path());
    Fuzz(Concat(std::ifstream(Entry.path(), std::ios::binary).rdbuf()));
  }
}
