#pragma once

#include <gmock/gmock.h>

#include <stdexcept>

/// Expects the statement to fail a reachable check with exactly this text.
#define EXPECT_REFUSED(Statement, Text)              \
  EXPECT_THAT([&] { static_cast<void>(Statement); }, \
              testing::ThrowsMessage<std::runtime_error>(testing::StrEq(Text)))

/// What the function prints on standard output.
template <class TFun>
std::string Printed(TFun Fun) {
  testing::internal::CaptureStdout();
  Fun();
  return testing::internal::GetCapturedStdout();
}
