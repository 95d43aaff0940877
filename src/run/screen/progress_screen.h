// The progress screen of a run: the events of its progress drawn on the console, each message at
// column 1 of its row in its colour, ended by a line end. The only place that knows the rows.
#pragma once

#include <string>

#include "layout/screen_layout.h"
#include "progress/progress.h"

namespace sys {
class Console;
}

namespace run {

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

 private:
  // Writes `message` at column 1 of its row, in its colour.
  void show(const layout::Message& message);

  sys::Console& console_;
  // Row 7 while the board is read.
  float shownFound_ = 0;     // the count it shows
  std::string foundForm_;    // that count, in print form
  bool foundLabel_ = false;  // its label is on the screen
};

}  // namespace run
