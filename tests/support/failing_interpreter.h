// A command interpreter for tests: runs each command line through another interpreter, records
// it, and can fail to start on a chosen run as an external interpreter that cannot be started does.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "system/commands/command_interpreter.h"

namespace testing_support {

class FailingInterpreter : public sys::CommandInterpreter {
 public:
  // `name` stands for the interpreter's path in the failure message.
  explicit FailingInterpreter(std::unique_ptr<sys::CommandInterpreter> inner,
                              std::string name = "/bin/command.com")
      : inner_(std::move(inner)), name_(std::move(name)) {}

  // The `n`-th run (counted from 1) fails to start with `error` (an errno value):
  // cannot start command interpreter "NAME": REASON.
  void failAt(int n, int error) {
    failAt_ = n;
    error_ = error;
  }

  // Reports itself as an external interpreter, so that the program runs every thinning pass.
  void actAsExternal() { external_ = true; }

  // `observer` is called with each command line before it runs (finished false) and once it has
  // run (finished true); a command that fails to start gets only the first call.
  void observe(std::function<void(std::string_view commandLine, bool finished)> observer) {
    observer_ = std::move(observer);
  }

  void run(std::string_view commandLine) override;
  bool builtIn() const override { return !external_ && inner_->builtIn(); }

  // The command lines run (or tried) so far.
  const std::vector<std::string>& commands() const { return commands_; }
  std::string name() const override { return name_; }

 private:
  std::unique_ptr<sys::CommandInterpreter> inner_;
  std::string name_;
  int failAt_ = 0;
  int error_ = 0;
  bool external_ = false;
  std::function<void(std::string_view, bool)> observer_;
  std::vector<std::string> commands_;
};

}  // namespace testing_support
