#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "Simulation/Bar.h"

/// A view of consecutive bars, oldest first, that lie in one piece or, where a ring wraps, in two. It owns
/// nothing: a view of a bar buffer lasts until that buffer is fed or grown.
class CBarRange {
public:
  using TSpan = std::span<const CBar>;

  /// Enough of an iterator for a range-based `for`.
  struct CIterator {
    const CBar& operator*() const { return (*pRange)[Position]; }
    void operator++() { ++Position; }
    bool operator==(const CIterator&) const = default;

    const CBarRange* pRange;
    std::size_t Position;
  };

  CBarRange() = default;
  explicit CBarRange(TSpan Older, TSpan Newer = {}) : Older(Older), Newer(Newer) {}

  std::size_t size() const { return Older.size() + Newer.size(); }
  bool empty() const { return size() == 0; }
  const CBar& operator[](std::size_t i) const {
    return i < Older.size() ? Older[i] : Newer[i - Older.size()];
  }
  const CBar& front() const { return (*this)[0]; }
  const CBar& back() const { return (*this)[size() - 1]; }
  CIterator begin() const { return {this, 0}; }
  CIterator end() const { return {this, size()}; }

  /// Replaces the content of `Out`, assigning over the bars that it already has.
  void CopyTo(std::vector<CBar>& Out) const {
    Out.resize(size());
    std::ranges::copy(Newer, std::ranges::copy(Older, Out.begin()).out);
  }

private:
  TSpan Older, Newer;
};
