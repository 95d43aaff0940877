#include "system/console.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>

#include "system/break_key.h"
#include "system/screen_model.h"
#include "system/terminal_renderer.h"

namespace sys {
namespace {

using namespace std::chrono_literals;

// The terminal is brought up to date at least this often while the screen changes.
constexpr auto kFlushInterval = 50ms;
// While changes come faster than one per kFastChanges, the clock is read only every so many of
// them, at most kMaxChangesPerClock.
constexpr auto kFastChanges = 1ms;
constexpr std::uint32_t kMaxChangesPerClock = 32;

}  // namespace

// ---- FdSink ----

void FdSink::write(std::string_view bytes) {
  while (!broken_ && !bytes.empty()) {
    ssize_t written = ::write(fd_, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      broken_ = true;
    } else {
      bytes.remove_prefix(static_cast<std::size_t>(written));
    }
  }
}

// ---- Console ----

Console::Console(TerminalSink& sink, bool utf8, Clock clock)
    : sink_(sink), utf8_(utf8), clock_(std::move(clock)) {}

Console::~Console() = default;

void Console::clearScreen() {
  checkBreak();
  sys::clearScreen(model_);
  changed();
}

void Console::setColor(int foreground, int background) {
  checkBreak();
  sys::setColor(model_, foreground, background);
  changed();
}

void Console::locate(int row, int column) {
  checkBreak();
  sys::locate(model_, row, column);
  changed();
}

void Console::writeText(std::string_view text) {
  checkBreak();
  sys::writeText(model_, text);
  changed();
}

void Console::writeLine(std::string_view text) {
  checkBreak();
  sys::writeLine(model_, text);
  changed();
}

void Console::lineEnd() {
  sys::lineEnd(model_);
  changed();
}

void Console::beginCommand() { interpreter_.begin(model_); }

void Console::commandOutput(std::string_view bytes) {
  interpreter_.feed(model_, bytes);
  changed();
}

void Console::flush() {
  if (terminalKnown_ && !dirty_) return;
  std::string bytes = renderScreen(shown_, model_, !terminalKnown_, utf8_);
  if (!bytes.empty()) sink_.write(bytes);
  shown_ = model_;
  terminalKnown_ = true;
  dirty_ = false;
}

void Console::finish() {
  flush();
  sink_.write("\x1b[0m");
}

void Console::lookAtClock() {
  changesSinceClock_ = 0;
  auto now = clock_();
  if (now - lastClock_ < kFastChanges) {
    changesPerClock_ = std::min(changesPerClock_ * 2, kMaxChangesPerClock);
  } else {
    changesPerClock_ = 1;
  }
  lastClock_ = now;
  if (now - lastFlush_ >= kFlushInterval) {
    flush();
    lastFlush_ = now;
  }
}

// ---- Locale ----

bool localeIsUtf8() {
  const char* locale = nullptr;
  for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    locale = std::getenv(name);
    if (locale != nullptr && *locale != '\0') break;
    locale = nullptr;
  }
  if (locale == nullptr) return false;
  std::string_view value = locale;
  std::size_t dot = value.find('.');
  if (dot == std::string_view::npos) return false;
  std::string_view codeset = value.substr(dot + 1);
  codeset = codeset.substr(0, codeset.find('@'));
  std::string lower;
  for (char c : codeset) lower += (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
  return lower == "utf-8" || lower == "utf8";
}

}  // namespace sys
