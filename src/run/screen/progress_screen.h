// The progress screen of a run: the events of its progress drawn on the console, each message at
// column 1 of its row in its colour, ended by a line end. The only place that knows the rows.
#pragma once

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
  void thinningPass() override;
  void copyStarts() override;
  void sortProgress(float percent) override;

 private:
  // Writes `message` at column 1 of its row, in its colour.
  void show(const layout::Message& message);

  sys::Console& console_;
};

}  // namespace run
