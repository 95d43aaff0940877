// The clock a run reads the local date and time from: the host's, or, for tests of the whole
// program, one set in advance through the environment.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "system/date/local_date.h"

namespace sys {

class Clock {
 public:
  virtual ~Clock() = default;

  // The local date and time now.
  virtual LocalTime now() = 0;
};

// The environment variable that sets the program's clock, for tests only: a local time written
// YYYY-MM-DDTHH:MM (2027-01-09T03:30).
inline constexpr std::string_view kTestTimeVariable = "ZELVORIN_TEST_NOW";

// The host's clock; given the value of kTestTimeVariable, a clock that stands at that time.
class HostClock : public Clock {
 public:
  explicit HostClock(std::optional<std::string> testTime = std::nullopt)
      : testTime_(std::move(testTime)) {}

  // A test time that is not a local time of that form is a Failure.
  LocalTime now() override;

 private:
  std::optional<std::string> testTime_;
};

}  // namespace sys
