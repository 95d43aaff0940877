#include "run/run_sequence.h"

#include "bulletin/credit_text.h"
#include "run/run_config.h"
#include "run/screen_layout.h"

namespace run {

void runSequence(text::Services& services, const std::string& commandTail) {
  text::Console& console = services.console;
  console.clearScreen();
  float thinThreshold = 1;
  (void)thinThreshold;
  RunConfig config = readRunConfig(services, commandTail);

  console.setColor(layout::kTitle.foreground, layout::kBackground);
  console.locate(layout::kTitle.row, 1);
  console.writeLine(bulletin::kCreditText);
}

}  // namespace run
