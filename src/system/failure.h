// The one way a run-time failure leaves a service. Every service throws it; runProgram (in
// run/run_program.h) catches it once and ends the run with the report the operator sees.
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
    kStopped,  // SIGTERM or SIGHUP: one message line, exit status 128 plus the signal's number
  };

  explicit Failure(std::string message, Kind kind = Kind::kFailure, int signal = 0)
      : message_(std::move(message)), kind_(kind), signal_(signal) {}

  // What failed and why, without the program's name ("cannot open listing ...").
  const char* what() const noexcept override { return message_.c_str(); }
  const std::string& message() const { return message_; }
  Kind kind() const { return kind_; }
  // The signal that stopped the run, for kStopped.
  int signal() const { return signal_; }

 private:
  std::string message_;
  Kind kind_;
  int signal_;
};

// Throws a Failure of kind kFailure with `message`.
[[noreturn]] void fail(std::string message);

// A name as it appears in a message: in double quotes, every byte outside 0x20 to 0x7E shown as
// \xHH, so that a byte-order mark, a CR or a control byte can be seen.
std::string quoted(std::string_view name);

// The same without the quotes, for a host path shown beside a name.
std::string escaped(std::string_view name);

}  // namespace sys
