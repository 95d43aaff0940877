// The progress screen of a run: the events of its progress drawn on the console, each message at
// column 1 of its row in its colour, ended by a line end. The only place that knows the rows.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "progress/progress.h"
#include "system/console/screen.h"

namespace sys {
class Console;
}

namespace run {

// Every message's row and colour, and its text.
struct Message {
  int row;
  int foreground;
  std::string_view text;
};

inline constexpr int kBackground = 0;
inline constexpr Message kTitle{1, 15, ""};  // the text is the credit text
inline constexpr Message kClearing{3, 12, "Killing old data files....."};
inline constexpr Message kScanning{5, 12, "Analyzing file listing....."};  // sets no colour
inline constexpr Message kDownloadsFound{7, 14, "Downloaded files found = "};
inline constexpr Message kWorking{9, 9, "Working ..... "};
inline constexpr Message kPercent{10, 9, "Percent Complete ..... "};
inline constexpr Message kThinning{15, 12, "Thinning files....."};
inline constexpr int kCopyRow = 20;  // the copy command's report starts here
// While the run waits for a file another process holds: `Waiting for "TOPDL.ANS": in use by
// another process`.
inline constexpr Message kWaitingForFile{22, 14, "Waiting for "};
inline constexpr std::string_view kHeldBy = ": in use by another process";

class ProgressScreen final : public progress::Progress {
 public:
  explicit ProgressScreen(sys::Console& console) : console_(console) {}

  // Row 1: the program's credit line, once the screen is cleared.
  void title();

  void clearingWorkFiles() override;
  void readingBoard() override;
  // Changes the screen without the console's break test: the one who tells it makes that test.
  void filesFound(float files) override;
  void thinningPass() override;
  void copyStarts() override;
  void sortProgress(float percent) override;
  // Row 22 says what the run waits for, and is put back as it was when the wait is over; the
  // cursor and the colours stay where they are.
  void waitingForHeldFile(std::string_view name) override;
  void heldFileWaitOver() override;

 private:
  // Writes `message` at column 1 of its row, in its colour.
  void show(const Message& message);

  sys::Console& console_;
  // Row 7 while the board is read.
  float shownFound_ = 0;     // the count it shows
  std::string foundForm_;    // that count, in print form
  bool foundLabel_ = false;  // its label is on the screen
  // Row 22 as it was before a wait for a held file drew on it.
  std::optional<std::array<sys::Cell, sys::kColumns>> heldRow_;
};

}  // namespace run
