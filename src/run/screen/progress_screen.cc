#include "run/screen/progress_screen.h"

#include "bulletin/credit_text.h"
#include "system/console/console.h"
#include "system/console/screen_model.h"
#include "text/number_form.h"

namespace run {
namespace {

// Brings `form`, the print form of `count - 1`, to that of `count`. Below 10,000,000 the count is
// its plain digits between two blanks and grows by one each time, so a digit or two change.
void stepCount(std::string& form, float count) {
  if (form.empty() || count >= 1e7f) {
    form.clear();
    text::appendPrintForm(form, count);
    return;
  }
  std::size_t i = form.size() - 2;
  while (i >= 1 && form[i] == '9') form[i--] = '0';
  if (i >= 1) {
    ++form[i];
  } else {
    form.insert(1, 1, '1');
  }
}

}  // namespace

void ProgressScreen::show(const Message& message) {
  console_.setColor(message.foreground, kBackground);
  console_.locate(message.row, 1);
  console_.writeLine(message.text);
}

void ProgressScreen::title() {
  console_.setColor(kTitle.foreground, kBackground);
  console_.locate(kTitle.row, 1);
  console_.writeLine(bulletin::kCreditText);
}

void ProgressScreen::clearingWorkFiles() { show(kClearing); }

void ProgressScreen::readingBoard() {
  console_.locate(kScanning.row, 1);
  console_.writeLine(kScanning.text);
  shownFound_ = 0;
  foundForm_.clear();
  foundLabel_ = false;
}

void ProgressScreen::filesFound(float files) {
  sys::Screen& screen = console_.screen();
  if (!foundLabel_) {
    sys::setColor(screen, kDownloadsFound.foreground, kBackground);
    sys::locate(screen, kDownloadsFound.row, 1);
    sys::writeText(screen, kDownloadsFound.text);
    foundLabel_ = true;
  } else {
    // Nothing else writes to the console while the board is read, so the colour and the label
    // are still in place from the last count: writing them again would change nothing.
    sys::locate(screen, kDownloadsFound.row, 1 + static_cast<int>(kDownloadsFound.text.size()));
  }
  if (shownFound_ + 1 == files) {
    stepCount(foundForm_, files);
  } else {
    foundForm_.clear();
    text::appendPrintForm(foundForm_, files);
  }
  shownFound_ = files;
  sys::writeText(screen, foundForm_);
  console_.lineEnd();
}

void ProgressScreen::waitingForHeldFile(std::string_view name) {
  sys::Screen& screen = console_.screen();
  const int row = kWaitingForFile.row;
  if (!heldRow_) {
    heldRow_.emplace();
    for (int column = 1; column <= sys::kColumns; ++column) {
      (*heldRow_)[column - 1] = screen.at(row, column);
    }
  }
  std::string text =
      std::string(kWaitingForFile.text) + "\"" + std::string(name) + "\"" + std::string(kHeldBy);
  sys::Cell blank;
  blank.attribute = static_cast<std::uint8_t>(kBackground << 4 | kWaitingForFile.foreground);
  for (int column = 1; column <= sys::kColumns; ++column) {
    sys::Cell cell = blank;
    if (static_cast<std::size_t>(column) <= text.size()) {
      cell.character = static_cast<std::uint8_t>(text[column - 1]);
    }
    screen.at(row, column) = cell;
  }
  console_.touched();
}

void ProgressScreen::heldFileWaitOver() {
  if (!heldRow_) return;
  sys::Screen& screen = console_.screen();
  for (int column = 1; column <= sys::kColumns; ++column) {
    screen.at(kWaitingForFile.row, column) = (*heldRow_)[column - 1];
  }
  heldRow_.reset();
  console_.touched();
}

void ProgressScreen::thinningPass() { show(kThinning); }

void ProgressScreen::copyStarts() { console_.locate(kCopyRow, 1); }

void ProgressScreen::sortProgress(float percent) {
  show(kWorking);
  console_.setColor(kPercent.foreground, kBackground);
  console_.locate(kPercent.row, 1);
  console_.writeText(kPercent.text);
  console_.writeLine(text::printForm(percent));
}

}  // namespace run
