/*
 * Checks the two kinds of checks: CHECK_INPUT throws an error that a caller can catch, while
 * CHECK_INVARIANT prints a report and ends the process with code 1.
 */
#include "Simulation/Check.h"

#include <unistd.h>

#include <algorithm>

#include "tests/engine/Checks.h"

namespace {

TEST(Check, ReachableCheckThrowsItsText) {
  int NumEvaluations = 0;
  // The counter shows that a condition is evaluated once, whether it fails here or holds below.
  EXPECT_REFUSED(CHECK_INPUT(++NumEvaluations < 0), "++NumEvaluations < 0");
  EXPECT_REFUSED(CHECK_INPUT(NumEvaluations == 0, "N==0"), "N==0");
  CHECK_INPUT(++NumEvaluations == 2);
  EXPECT_EQ(NumEvaluations, 2);
}

void BreakInvariant() {
  dup2(STDERR_FILENO, STDOUT_FILENO);  // a death test sees only standard error
  const int j = 7;
  CHECK_INVARIANT(j < 7);
}

constexpr const char* Report =
    "^\n\\*\\*\\* Assertion failed \\*\\*\\*\n\\.\\./tests/engine/CheckTest\\.cpp\t[0-9]+\nBreakInvariant\nj "
    "< 7\n$";

TEST(CheckDeathTest, InvariantReportsAndExits) {
  EXPECT_EXIT(BreakInvariant(), testing::ExitedWithCode(1), Report);
}

TEST(CheckDeathTest, HandlerThatReturnsDoesNotResumeTheProgram) {
  const TAssertHandler Returns = [](const char*, const char*, const char*, int) {};
  // The handler is set inside the statement, which runs in the death test's child process, so the
  // other tests keep theirs.
  EXPECT_EXIT((AssertError = Returns, BreakInvariant()), testing::ExitedWithCode(1), Report);
}

TEST(Check, StackListingStopsAtTenFrames) {
  // The test framework's own frames make the stack deeper than ten.
  testing::internal::CaptureStderr();
  PrintStack();
  const std::string Listing = testing::internal::GetCapturedStderr();
  EXPECT_THAT(Listing, testing::StartsWith("Obtained 10 stack frames.\n"));
  // One heading and ten frames.
  EXPECT_EQ(std::ranges::count(Listing, '\n'), 11);
}

}  // namespace
