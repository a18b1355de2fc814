/*
 * Passes the inputs that libFuzzer makes to the target's `Fuzz`.
 */
#include <cstdint>

#include "tests/fuzz/Fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t Size) {
  Fuzz({reinterpret_cast<const char*>(pData), Size});
  return 0;
}
