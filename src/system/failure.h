// The one way a run-time failure leaves a service. Every service throws it; main catches it once
// and ends the run with the report the operator sees.
#pragma once

#include <exception>
#include <string>
#include <string_view>

namespace sys {

class Failure : public std::exception {
 public:
  enum class Kind {
    kFailure,  // an ordinary run-time failure: one message line, exit status 1
    kUsage,    // as kFailure, followed by the usage line
    kBreak,    // the break key: "*Break*" on the screen, exit status 130
  };

  explicit Failure(std::string message, Kind kind = Kind::kFailure)
      : message_(std::move(message)), kind_(kind) {}

  // What failed and why, without the program's name ("cannot open listing ...").
  const char* what() const noexcept override { return message_.c_str(); }
  const std::string& message() const { return message_; }
  Kind kind() const { return kind_; }

 private:
  std::string message_;
  Kind kind_;
};

// Throws a Failure of kind kFailure with `message`.
[[noreturn]] void fail(std::string message);

// A name as it appears in a message: in double quotes, control bytes shown as \xHH.
std::string quoted(std::string_view name);

}  // namespace sys
