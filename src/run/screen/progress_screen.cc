#include "run/screen/progress_screen.h"

#include "bulletin/credit_text.h"
#include "system/console/console.h"
#include "text/number_form.h"

namespace run {

void ProgressScreen::show(const layout::Message& message) {
  console_.setColor(message.foreground, layout::kBackground);
  console_.locate(message.row, 1);
  console_.writeLine(message.text);
}

void ProgressScreen::title() {
  console_.setColor(layout::kTitle.foreground, layout::kBackground);
  console_.locate(layout::kTitle.row, 1);
  console_.writeLine(bulletin::kCreditText);
}

void ProgressScreen::clearingWorkFiles() { show(layout::kClearing); }

void ProgressScreen::thinningPass() { show(layout::kThinning); }

void ProgressScreen::copyStarts() { console_.locate(layout::kCopyRow, 1); }

void ProgressScreen::sortProgress(float percent) {
  show(layout::kWorking);
  console_.setColor(layout::kPercent.foreground, layout::kBackground);
  console_.locate(layout::kPercent.row, 1);
  console_.writeText(layout::kPercent.text);
  console_.writeLine(text::printForm(percent));
}

}  // namespace run
