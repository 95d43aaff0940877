/*
 * Checks when a terminal console writes and whether the bytes show its model. The sink records
 * every write with the time of a fake clock that the tests move by hand, so the pacing of about 50
 * ms is measured without waiting. The recorded bytes are replayed through a TerminalParser, and
 * expectShows compares the result with the console's own screen. The locale tests at the end
 * change environment variables and put them back.
 */
#include "system/console/console.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "support/host.h"
#include "system/console/terminal_parser.h"

namespace sys {
namespace {

using namespace std::chrono_literals;
using TimePoint = std::chrono::steady_clock::time_point;

// Keeps every write, with the fake time at which it came.
class RecordingSink : public TerminalSink {
 public:
  explicit RecordingSink(const TimePoint& now) : now_(now) {}
  void write(std::string_view bytes) override {
    this->bytes += bytes;
    times.push_back(now_);
  }
  std::string bytes;
  std::vector<TimePoint> times;

 private:
  // A reference, so each write gets the clock's time at that moment; the clock must outlive the
  // sink.
  const TimePoint& now_;
};

class ConsoleTest : public testing::Test {
 protected:
  // What a terminal shows after all the bytes written so far.
  Screen terminal() {
    // Replays everything from the first byte, since later writes build on what earlier ones left
    // on the terminal.
    TerminalParser parser(unknownTerminal(), true);
    parser.feed(sink_.bytes);
    return parser.screen();
  }

  static Screen unknownTerminal() {
    Screen screen;
    // No cell of a cleared model equals this one (a blank there is ' ' with a colour attribute),
    // so a cell the console failed to draw shows up as a difference.
    screen.cells.fill(Cell{0, 0});
    return screen;
  }

  void showCounter(long count) {
    console_.locate(7, 1);
    console_.writeText("Downloaded files found = ");
    console_.writeLine(std::to_string(count));
  }

  // The order of these members matters: the sink refers to the clock and the console to the sink,
  // so each must be built before its user and destroyed after it.
  TimePoint now_ = TimePoint{} + 1h;
  RecordingSink sink_{now_};
  Console console_{sink_, Console::Output::kTerminal, Glyphs::kUtf8, [this] { return now_; }};
};

TEST_F(ConsoleTest, MillionUpdatesWithTheClockStillWriteLittle) {
  console_.setColor(14, 0);
  // The clock does not move in this loop, so at most one write may happen; the flush below has to
  // bring the rest.
  for (long i = 1; i <= 1000000; ++i) showCounter(i);
  EXPECT_LT(sink_.bytes.size(), 4096u);
  EXPECT_LE(sink_.times.size(), 1u);
  console_.flush();
  expectShows(terminal(), console_.screen());
}

TEST_F(ConsoleTest, WritesAgainOnceTheClockMovesOn) {
  for (int i = 1; i <= 10; ++i) {
    std::size_t before = sink_.times.size();
    // 60 ms is longer than the pause between writes, so every update must write by itself.
    now_ += 60ms;
    showCounter(i);
    EXPECT_GT(sink_.times.size(), before) << "update " << i;
  }
}

TEST_F(ConsoleTest, WritesAboutEvery50msWhileTheScreenChanges) {
  for (int i = 1; i <= 1000; ++i) {
    now_ += 1ms;
    showCounter(i);
  }
  ASSERT_GE(sink_.times.size(), 2u);
  for (std::size_t i = 1; i < sink_.times.size(); ++i) {
    auto gap = sink_.times[i] - sink_.times[i - 1];
    EXPECT_GE(gap, 50ms);
    // The clock moves in steps of 1 ms, so a write may come slightly after the 50 ms are over.
    EXPECT_LE(gap, 52ms);
  }
  // The gaps say nothing about the time after the last write; this catches a console that stops
  // writing midway.
  EXPECT_LE(now_ - sink_.times.back(), 52ms);
}

TEST_F(ConsoleTest, FlushShowsTheModelExactly) {
  console_.clearScreen();
  console_.flush();
  expectShows(terminal(), console_.screen());
  std::size_t writes = sink_.times.size();

  console_.setColor(15, 0);
  console_.locate(1, 1);
  console_.writeLine("Title");
  console_.setColor(12, 0);
  console_.locate(3, 1);
  console_.writeLine("Killing old data files.....");
  console_.locate(24, 1);
  // 80 characters leave the cursor after column 80 of row 24, and the line end then scrolls rows 1
  // to 24, so the flush must also show moved rows.
  console_.writeText(std::string(80, '\xC4'));
  console_.lineEnd();
  console_.locate(25, 1);
  console_.writeText("row 25");
  console_.beginCommand();
  console_.commandOutput("\x1b[1;33;44mcopied\r\n\x1b[0m\xDA\xC4\xBF\x1b[10;70H");
  console_.flush();
  EXPECT_EQ(sink_.times.size(), writes + 1);  // one write per flush
  expectShows(terminal(), console_.screen());

  console_.flush();  // nothing changed: nothing written
  EXPECT_EQ(sink_.times.size(), writes + 1);
}

TEST_F(ConsoleTest, CommandOutputStartsFromTheCurrentColours) {
  console_.setColor(14, 0);
  console_.beginCommand();
  // Colour 14 is 6 plus 8 for bold. SGR 34 replaces only the 6 with 1, which gives 1 + 8 = 9.
  console_.commandOutput("\x1b[34mx");
  EXPECT_EQ(console_.screen().at(1, 1), (Cell{'x', 0x09}));  // still bold: light blue
}

TEST_F(ConsoleTest, FinishResetsTheAttributesLast) {
  console_.setColor(9, 0);
  console_.writeLine("Working ..... ");
  console_.finish();
  // With SGR 0 as the last bytes, whatever is written to the terminal afterwards does not inherit
  // the console's colours.
  const std::string reset = "\x1b[0m";
  ASSERT_GE(sink_.bytes.size(), reset.size());
  EXPECT_EQ(sink_.bytes.substr(sink_.bytes.size() - reset.size()), reset);
  sink_.bytes.resize(sink_.bytes.size() - reset.size());
  expectShows(terminal(), console_.screen());
}

// Saves the locale variables and restores them after each test, since the environment belongs to
// the whole process.
class LocaleTest : public testing::Test {
 protected:
  // In order of precedence; saved_ uses the same indices.
  static constexpr const char* kNames[] = {"LC_ALL", "LC_CTYPE", "LANG"};

  LocaleTest() {
    for (const char* name : kNames) {
      const char* value = std::getenv(name);
      // The value is copied because later changes to the environment may invalidate getenv's
      // pointer. nullopt marks a variable that was not set, as opposed to an empty one.
      saved_.push_back(value ? std::optional<std::string>(value) : std::nullopt);
    }
  }
  ~LocaleTest() override {
    for (std::size_t i = 0; i < saved_.size(); ++i)
      set(kNames[i], saved_[i] ? saved_[i]->c_str() : nullptr);
  }

  static void set(const char* name, const char* value) {
    testing_support::setVariable(name, value);
  }

  std::vector<std::optional<std::string>> saved_;
};

TEST_F(LocaleTest, Utf8WhenTheFirstSetVariableNamesIt) {
  struct Case {
    const char* all;
    const char* ctype;
    const char* lang;
    bool utf8;
  } cases[] = {
      {nullptr, nullptr, nullptr, false},   {nullptr, nullptr, "en_US.UTF-8", true},
      {"", "", "en_US.UTF-8", true},  // empty ones do not count
      {"C", nullptr, "en_US.UTF-8", false}, {nullptr, "de_DE.utf8@euro", "C", true},
      {"C.Utf-8", nullptr, nullptr, true},  {nullptr, nullptr, "en_US.ISO-8859-1", false},
      {nullptr, nullptr, "UTF-8", false},  // no codeset part
      {nullptr, nullptr, "POSIX", false},
  };
  // Each case sets or removes all three variables, so nothing is left over from the case before.
  for (const Case& c : cases) {
    set("LC_ALL", c.all);
    set("LC_CTYPE", c.ctype);
    set("LANG", c.lang);
    EXPECT_EQ(localeIsUtf8(), c.utf8) << (c.all ? c.all : "-") << " " << (c.ctype ? c.ctype : "-")
                                      << " " << (c.lang ? c.lang : "-");
  }
}

}  // namespace
}  // namespace sys
