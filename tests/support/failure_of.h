// The message of the failure that an action ends with, for tests that compare it.
#pragma once

#include <functional>
#include <string>

#include "system/failure.h"

namespace testing_support {

// The message of the sys::Failure that `action` throws, or "(no failure)" when it ends normally.
inline std::string failureOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const sys::Failure& failure) {
    return failure.message();
  }
  return "(no failure)";
}

}  // namespace testing_support
