#pragma once

#include <cstddef>
#include <span>

/// Has the processor begin to fetch these objects into its cache. It changes nothing but speed.
template <class T>
void PrefetchAll(std::span<T> Objects) {
  constexpr std::size_t CacheLine = 64;
  const std::span Bytes = std::as_bytes(Objects);
  for (std::size_t Offset = 0; Offset < Bytes.size(); Offset += CacheLine) __builtin_prefetch(&Bytes[Offset]);
  asm volatile("");  // Without it, g++ takes a function that only prefetches for useless and drops its calls.
}
