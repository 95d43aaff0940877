// Bulletins that a node of the board holds open while the run puts its outputs in place, on
// Windows: once a stop has come (the console closing, which Windows follows with the end of the
// process), a target still held gets at most 2 seconds, not 10, and what was replaced goes back.
#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>

#include "support/failure_of.h"
#include "support/fake_services.h"
#include "system/break_key/break_key.h"

namespace {

using testing_support::failureOf;
using testing_support::Operation;
using testing_support::readFile;
using testing_support::writeFile;

TEST(HeldTargetsTest, AfterAStopAHeldTargetGetsTwoSecondsAndWhatWasReplacedGoesBack) {
  testing_support::FakeServices fx;
  writeFile(fx.path("plain.bbs"), "OLD PLAIN\r\n");
  writeFile(fx.path("ansi.bbs"), "OLD COLOUR\r\n");
  for (const char* name : {"plain.bbs", "ansi.bbs"}) {
    fx.files.openForWriting(1, name, sys::Files::Writing::kReplaceWhole);
    fx.files.writeLine(1, std::string("NEW ") + name);
    fx.files.closeFile(1);
  }
  // A node shows the colour bulletin: it may be read, not replaced.
  HANDLE node =
      CreateFileA(fx.path("ansi.bbs").c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(node, INVALID_HANDLE_VALUE);
  // The stop comes as the renames begin.
  fx.fileSystem.hookAt(Operation::kRename, 1, [] { sys::noteSignal(sys::kTerminateSignal); });
  auto start = std::chrono::steady_clock::now();
  std::string failure = failureOf([&] { fx.outputs.putInPlace(); });
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  sys::clearBreak();
  CloseHandle(node);
  EXPECT_EQ(failure, "cannot write \"ansi.bbs\": the file is in use by another process");
  EXPECT_GE(seconds, 2.0);
  EXPECT_LT(seconds, 8.0);  // not the 10 seconds a run that goes on gets
  EXPECT_EQ(readFile(fx.path("plain.bbs")), "OLD PLAIN\r\n");
  EXPECT_EQ(readFile(fx.path("ansi.bbs")), "OLD COLOUR\r\n");
  EXPECT_FALSE(fx.outputs.outputsReplaced());
}

}  // namespace
