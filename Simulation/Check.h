/// The library's checks. A check's text is part of the interface and need not equal its condition, so it may
/// be given as a second argument, where the formatter leaves it alone.
#pragma once

#include <atomic>
#include <cstdio>

/// Reports a failed invariant and ends the process. It must not return.
using TAssertHandler = void (*)(const char* Expr, const char* Func, const char* File, int Line);

/// The handler that failed invariants go to, on any thread. The host sees it as a plain function pointer.
extern "C" std::atomic<TAssertHandler> AssertError;

namespace Check {

/// The initial `AssertError`: reports on standard output and exits with status 1.
[[noreturn]] void DefaultAssertError(const char* Expr, const char* Func, const char* File, int Line);

[[noreturn, gnu::cold]] void FailInvariant(const char* Expr, const char* Func, const char* File, int Line);

/// Throws a `std::runtime_error` whose message is exactly `Text`.
[[noreturn, gnu::cold]] void FailInput(const char* Text);

}  // namespace Check

/// Lists the innermost ten frames of the native call stack on `pStream`.
void PrintStack(std::FILE* pStream = stderr);

/// The first of its arguments: a check's own text if it has one, else its condition.
#define CHECK_TEXT(Text, ...) Text

/// Fails only through a bug of ours, and ends the process through `AssertError`.
#define CHECK_INVARIANT(Condition, ...)                                                              \
  ((Condition) ? void()                                                                              \
               : Check::FailInvariant(CHECK_TEXT(__VA_ARGS__ __VA_OPT__(, ) #Condition, ), __func__, \
                                      __FILE__, __LINE__))

/// A file, a script or the host can make it fail. Python sees a RuntimeError; a run ends with the text in its
/// log.
#define CHECK_INPUT(Condition, ...) \
  ((Condition) ? void() : Check::FailInput(CHECK_TEXT(__VA_ARGS__ __VA_OPT__(, ) #Condition, )))
