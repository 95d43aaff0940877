// The services of a run for in-process tests: a fresh temporary directory made current, a
// console that writes into a string, files over a RecordingFileSystem, the built-in command
// interpreter (or another one a test installs) and a clock a test may set.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "run/screen/progress_screen.h"
#include "support/recording_file_system.h"
#include "support/temp_dir.h"
#include "system/commands/command_interpreter.h"
#include "system/console/console.h"
#include "system/date/clock.h"
#include "system/files/files.h"
#include "system/output_set/output_set.h"
#include "system/services.h"
#include "system/user/run_user.h"

namespace testing_support {

class StringSink : public sys::TerminalSink {
 public:
  void write(std::string_view bytes) override { bytes_.append(bytes); }
  const std::string& bytes() const { return bytes_; }

 private:
  std::string bytes_;
};

// A user that is never root: in-process tests keep the ids they run with. It names users as the
// system does.
class FakeRunUser : public sys::RunUser {
 public:
  bool isRoot() override { return false; }
  void become(std::uint32_t, std::uint32_t) override {}
  std::string nameOf(std::uint32_t id) override { return sys::hostRunUser().nameOf(id); }
};

// The host's clock until a test sets the time, from which on it stands at that time.
class FakeClock : public sys::Clock {
 public:
  sys::LocalTime now() override { return set_ ? *set_ : host_.now(); }
  void set(const sys::LocalTime& time) { set_ = time; }

 private:
  sys::HostClock host_;
  std::optional<sys::LocalTime> set_;
};

class FakeServices {
 public:
  explicit FakeServices(std::size_t bufferSize = 16);

  // The text of screen row `row` (1 to 25), 80 bytes.
  std::string row(int row) const;
  // The text of screen row `row` without trailing blanks.
  std::string trimmedRow(int row) const;
  // The foreground colour of the cell at (row, column).
  int foregroundAt(int row, int column) const;

  // Uses `interpreter` for commands from now on.
  void setInterpreter(std::unique_ptr<sys::CommandInterpreter> interpreter);

  std::string path(const std::string& name) const { return dir / name; }

  TempDir dir;
  ChangeDirectory cwd{dir.path()};
  StringSink sink;
  sys::Console console{sink, sys::Console::Output::kTerminal, sys::Glyphs::kAscii};
  RecordingFileSystem fileSystem;
  sys::OutputSet outputs{fileSystem};
  sys::Files files;
  std::unique_ptr<sys::CommandInterpreter> interpreter;
  FakeRunUser user;
  FakeClock clock;
  // The run's progress, drawn on the console.
  run::ProgressScreen progress{console};
  sys::Services& services() { return *services_; }

 private:
  std::optional<sys::Services> services_;
};

}  // namespace testing_support
