// Fuzzes the interpretation of command output. The first five bytes set the screen's cursor and
// colours, the console's character set and how the rest is cut into pieces; the rest is the
// command's output. Fed whole or piece by piece, it must leave the same screen, with the cursor
// and the colours always in range; through the console (which also renders the screen to the
// terminal) it must leave that screen too.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "system/console/console.h"
#include "system/console/ecma48_interpreter.h"
#include "system/console/screen.h"

namespace {

constexpr std::size_t kHeader = 5;

class NullSink : public sys::TerminalSink {
 public:
  void write(std::string_view bytes) override { written += bytes.size(); }
  std::size_t written = 0;
};

void checkInRange(const sys::Screen& screen) {
  fuzz::check(screen.row >= 1 && screen.row <= sys::kRows, "cursor row out of range");
  fuzz::check(screen.column >= 1 && screen.column <= sys::kColumns + 1,
              "cursor column out of range");
  fuzz::check(screen.foreground >= 0 && screen.foreground <= 31, "foreground out of range");
  fuzz::check(screen.background >= 0 && screen.background <= 15, "background out of range");
}

// Piece lengths of 1 to 16 bytes from a small generator seeded by `seed`.
class Pieces {
 public:
  explicit Pieces(std::uint8_t seed) : state_(seed * 2654435761u + 1) {}
  std::size_t next() {
    state_ = state_ * 1103515245u + 12345u;
    return 1 + (state_ >> 16) % 16;
  }

 private:
  std::uint32_t state_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < kHeader) return 0;
  sys::Screen start;
  start.row = 1 + data[0] % sys::kRows;
  start.column = 1 + data[1] % (sys::kColumns + 1);
  start.foreground = data[2] % 32;
  start.background = data[3] % 16;
  for (std::size_t i = 0; i < start.cells.size(); ++i) {
    start.cells[i].character = static_cast<std::uint8_t>('A' + i % 26);
  }
  bool utf8 = data[4] & 1;
  std::string_view output(reinterpret_cast<const char*>(data + kHeader), size - kHeader);

  sys::Screen whole = start;
  sys::Ecma48Interpreter interpreter;
  interpreter.begin(whole);
  interpreter.feed(whole, output);
  checkInRange(whole);

  sys::Screen pieces = start;
  sys::Ecma48Interpreter pieceInterpreter;
  pieceInterpreter.begin(pieces);
  Pieces lengths(data[4]);
  for (std::string_view rest = output; !rest.empty();) {
    std::size_t length = std::min(lengths.next(), rest.size());
    pieceInterpreter.feed(pieces, rest.substr(0, length));
    checkInRange(pieces);
    rest.remove_prefix(length);
  }
  fuzz::check(pieces == whole, "pieces leave another screen than the whole output");

  // Through the console, whose clock moves 20 ms per look so that it renders now and then.
  NullSink sink;
  auto now = std::chrono::steady_clock::time_point{};
  sys::Console console(sink, sys::Console::Output::kTerminal,
                       utf8 ? sys::Glyphs::kUtf8 : sys::Glyphs::kAscii,
                       [&now] { return now += std::chrono::milliseconds(20); });
  console.screen() = start;
  console.flush();
  console.beginCommand();
  Pieces consoleLengths(data[4] ^ 0x5A);
  for (std::string_view rest = output; !rest.empty();) {
    std::size_t length = std::min(consoleLengths.next(), rest.size());
    console.commandOutput(rest.substr(0, length));
    rest.remove_prefix(length);
  }
  console.finish();
  fuzz::check(console.screen() == whole, "the console leaves another screen");
  return 0;
}
