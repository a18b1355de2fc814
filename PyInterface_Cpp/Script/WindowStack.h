#pragma once

#include <boost/container/small_vector.hpp>
#include <cstddef>
#include <cstdint>
#include <utility>

#include "Simulation/Check.h"

/// The bars from `Start` to `End` - 1, counted back from the newest.
struct CWindow {
  int Periods() const { return End - Start; }

  int Start;
  int End;
};

/// The windows of a bar getter. Scripts read relative to the top one.
class CWindowStack {
public:
  class CScope;

  /// No window reaches further, so that sums of starts, lengths and indices fit in an `int`.
  static constexpr int MaxReach = 1'000'000'000;

  static constexpr const char* NoWindow = "pCurGetter && !pCurGetter->Stack.empty()";

  /// With `bAllowFuture`, a window may start after the newest bar.
  explicit CWindowStack(bool bAllowFuture) : MinStart(bAllowFuture ? -MaxReach : 0) {}

  bool empty() const { return Windows.empty(); }
  std::size_t size() const { return Windows.size(); }

  const CWindow& Top() const {
    CHECK_INPUT(!empty(), "!Stack.empty()");
    return Windows.back();
  }

  int Periods() const {
    CHECK_INPUT(!empty(), NoWindow);
    return Windows.back().Periods();
  }

  /// A window that starts `Start` bars before the top one. `Length` 0 keeps the length.
  void Push(int Start, int Length) {
    if (Length == 0) Length = Periods();
    PushAt(std::int64_t{Top().Start} + Start, Length);
  }

  /// A window that starts `Start` bars before the newest bar.
  void PushAt(std::int64_t Start, int Length) {
    CHECK_INPUT(Start >= MinStart && Length >= 0 && Length <= MaxReach && Start + Length <= MaxReach,
                "Start>=0 && Periods>=0");
    Windows.push_back({static_cast<int>(Start), static_cast<int>(Start + Length)});
  }

  /// Refuses a window that is held.
  void Pop() {
    CHECK_INPUT(size() > NumHeld, NoWindow);
    Windows.pop_back();
  }

  /// Keeps scripts from popping the top window, until the result is given to `Release`.
  [[nodiscard]] std::size_t Hold() { return std::exchange(NumHeld, size()); }

  /// Pops whatever a script has left on top of the held window, and lets go of that.
  void Release(std::size_t NumHeldBefore) {
    while (size() > NumHeld) Windows.pop_back();
    NumHeld = NumHeldBefore;
  }

  /// Takes the windows of `Other`, none of them held.
  void CopyWindows(const CWindowStack& Other) { Windows = Other.Windows; }

private:
  boost::container::small_vector<CWindow, 8> Windows{CWindow{0, 0}};
  std::size_t NumHeld = 0;
  const int MinStart;
};

/// Pushes and holds, for a scope, a window of no length at the bar `BarsAgo` before the newest.
class CWindowStack::CScope {
public:
  CScope(CWindowStack& Stack, int BarsAgo) : Stack(Stack) {
    Stack.PushAt(BarsAgo, 0);
    NumHeldBefore = Stack.Hold();
  }
  ~CScope() {
    Stack.Release(NumHeldBefore);
    Stack.Windows.pop_back();
  }
  CScope(const CScope&) = delete;
  CScope& operator=(const CScope&) = delete;

private:
  CWindowStack& Stack;
  std::size_t NumHeldBefore;
};
