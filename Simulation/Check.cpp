/*
 * Splits failures into two kinds: a broken invariant goes to a replaceable handler and the process
 * then ends, while bad input becomes an exception that a caller can catch. A separate helper
 * prints the native call stack.
 */
#include "Simulation/Check.h"

#include <execinfo.h>

#include <array>
#include <cstdlib>
#include <memory>
#include <stdexcept>

#include "Simulation/Print.h"

static_assert(sizeof(AssertError) == sizeof(TAssertHandler) && decltype(AssertError)::is_always_lock_free);

// Constant initialization puts the handler in place before any dynamic initializer runs, so a
// check that fails during static start-up already finds it.
constinit std::atomic<TAssertHandler> AssertError = Check::DefaultAssertError;

void Check::DefaultAssertError(const char* Expr, const char* Func, const char* File, int Line) {
  PrintLine("\n*** Assertion failed ***\n", File, '\t', Line, '\n', Func, '\n', Expr);
  std::exit(1);
}

void Check::FailInvariant(const char* Expr, const char* Func, const char* File, int Line) {
  // One load serves both the null test and the call, even if another thread swaps the handler in
  // between.
  if (const TAssertHandler Handler = AssertError.load()) Handler(Expr, Func, File, Line);
  // The host's handler broke its word. Nothing may run on a broken invariant.
  DefaultAssertError(Expr, Func, File, Line);
}

void Check::FailInput(const char* Text) { throw std::runtime_error(Text); }

void PrintStack(std::FILE* pStream) {
  std::array<void*, 10> Frames;
  const int NumFrames = backtrace(Frames.data(), Frames.size());
  WriteFlushed(pStream, Concat("Obtained ", NumFrames, " stack frames.\n"));

  // The names and their array are one malloc block, freed once as a whole; it is null if memory
  // ran out.
  const std::unique_ptr<char*[], decltype(&std::free)> Symbols(backtrace_symbols(Frames.data(), NumFrames),
                                                               std::free);
  for (int i = 0; Symbols && i < NumFrames; ++i) WriteFlushed(pStream, Concat(Symbols[i], '\n'));
}
