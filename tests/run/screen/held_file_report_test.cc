// A wait for a file that another process holds, as the progress screen shows it: row 22 says
// what the run waits for, in its colour, and is put back as it was once the wait is over; the
// cursor and the colours stay where they were.
#include "run/screen/held_file_report.h"

#include <gtest/gtest.h>

#include "run/screen/progress_screen.h"
#include "support/fake_services.h"
#include "system/console/console.h"
#include "system/file_system/held_file_watch.h"

namespace {

TEST(HeldFileReportTest, Row22SaysWhatTheRunWaitsForUntilTheWaitIsOver) {
  testing_support::FakeServices fx;
  run::ProgressScreen progress(fx.console);
  fx.console.locate(22, 1);
  fx.console.writeText("        1 file(s) copied");
  fx.console.setColor(9, 0);
  fx.console.locate(10, 24);
  sys::HostNames windows;
  windows.utf8Paths = true;
  {
    run::HeldFileReport report(fx.console, progress, windows);
    ASSERT_EQ(sys::heldFileWatcher(), &report);
    struct Case {
      const char* hostPath;
      const char* shown;
    } cases[] = {
        {"C:/BBS/TEXT/TOPDL.ANS", "TOPDL.ANS"},
        // Row 22 holds code page 437: u with diaeresis is 0x81, a character it lacks "?".
        {"C:/Users/\u0141ukasz/M\u00FCll\u2019s.ans", "M\x81ll?s.ans"},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.hostPath);
      // The wait comes while the program's thread waits on the console.
      fx.console.beginWait();
      sys::heldFileWatcher()->waitBegins(c.hostPath);
      EXPECT_TRUE(fx.console.inWait());
      EXPECT_EQ(fx.trimmedRow(22),
                std::string("Waiting for \"") + c.shown + "\": in use by another process");
      EXPECT_EQ(fx.foregroundAt(22, 1), 14);
      sys::heldFileWatcher()->waitEnds();
      fx.console.endWait();
      EXPECT_EQ(fx.trimmedRow(22), "        1 file(s) copied");
      EXPECT_EQ(fx.console.screen().row, 10);
      EXPECT_EQ(fx.console.screen().column, 24);
      EXPECT_EQ(fx.console.screen().foreground, 9);
    }
  }
  EXPECT_EQ(sys::heldFileWatcher(), nullptr);
}

}  // namespace
