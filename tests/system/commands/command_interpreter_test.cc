/*
 * Sends command lines through sys::runCommand and checks what they leave in the files and in the
 * console model. The fixture holds the fake services, and the built-in cases use the interpreter
 * already in them. The external cases replace it through setInterpreter before they run a line, so
 * both kinds take the same path to the console.
 */
#include "system/commands/command_interpreter.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "support/fake_services.h"
#include "support/host.h"
#include "system/commands/choose_interpreter.h"
#include "system/commands/external_interpreter.h"
#include "system/commands/run_command.h"
#include "system/failure.h"

namespace {

using testing_support::readFile;
using testing_support::writeFile;

// Here sh scripts stand for COMSPEC; on Windows the end-to-end tests run the external
// interpreter with a test interpreter built for them.
constexpr const char* kShellScripts = "sh scripts stand for COMSPEC here";

class CommandTest : public ::testing::Test {
 protected:
  testing_support::FakeServices fx;

  void run(const std::string& line) { sys::runCommand(*fx.interpreter, fx.console, line); }

  // A shell script that stands for COMSPEC: it logs its arguments and runs "copy" with cp.
  std::string fakeComspec(const std::string& extra = "") {
    // `extra` runs after the arguments are logged and before the line is acted on, so an `extra`
    // that exits skips copy and type.
    std::string path = fx.path("comspec.sh");
    // The unquoted $2 in "set -- $2" makes sh split the line at blanks: "copy file2.dat file1.dat"
    // gives $1 = copy, $2 = file2.dat, $3 = file1.dat. File names used with it must hold no
    // blanks.
    writeFile(
        path,
        "#!/bin/sh\n"
        "printf '%s|%s\\n' \"$1\" \"$2\" >> " +
            fx.path("comspec.log") + "\n" + extra +
            "set -- $2\n"
            "if [ \"$1\" = copy ]; then cp \"$2\" \"$3\" && echo '        1 file(s) copied'; fi\n"
            "if [ \"$1\" = type ]; then cat \"$2\"; fi\n");
    // The script is started as a program, which needs the execute bit.
    chmod(path.c_str(), 0755);
    return path;
  }
};

TEST_F(CommandTest, BuiltInCopyCopiesTheBytesAndReports) {
  // The 0x1A stands before the end, so a copy that stopped there, as type does, would lose "
  // tail".
  writeFile(fx.path("file2.dat"), "\"A\",1\r\n\x1A tail");
  fx.console.locate(20, 1);
  run("COPY FILE2.DAT file1.dat");
  EXPECT_EQ(readFile(fx.path("file1.dat")), "\"A\",1\r\n\x1A tail");
  // The message takes 24 columns, and with 56 blanks it fills the 80 of the row.
  EXPECT_EQ(fx.row(20), std::string("        1 file(s) copied") + std::string(56, ' '));
  EXPECT_EQ(fx.console.screen().row, 21);
  EXPECT_EQ(fx.console.screen().column, 1);
}

// The cursor is placed once. Each message ends its own line, so the three commands fill rows 20 to
// 23 in turn.
TEST_F(CommandTest, BuiltInReportsMissingFilesAndUnknownCommands) {
  fx.console.locate(20, 1);
  run("COPY nothere.dat file1.dat");
  EXPECT_EQ(fx.trimmedRow(20), "File not found - nothere.dat");
  EXPECT_EQ(fx.trimmedRow(21), "        0 file(s) copied");
  EXPECT_FALSE(testing_support::fileExists(fx.path("file1.dat")));
  run("type nothere.dat");
  EXPECT_EQ(fx.trimmedRow(22), "File not found - nothere.dat");
  run("dir");
  EXPECT_EQ(fx.trimmedRow(23), "Bad command or file name");
}

TEST_F(CommandTest, BuiltInTypeShowsTheFileUpToCtrlZWithItsSequences) {
  // The literal is in two parts because a hex escape takes every hex digit after it: "\x1Aafter"
  // would be read as \x1Aaf and "ter".
  writeFile(fx.path("zelvorin.dat"),
            "\x1b[2J\x1b[3H\x1b[1;33mhello\r\n\x1b[0m\x1A"
            "after");
  fx.console.locate(11, 1);
  run("type ZELVORIN.DAT");
  EXPECT_EQ(fx.trimmedRow(3), "hello");
  // SGR 33 is PC colour 6 and bold adds 8.
  EXPECT_EQ(fx.foregroundAt(3, 1), 14);  // bold yellow
  EXPECT_EQ(fx.console.screen().row, 4);
  for (int row = 5; row <= 25; ++row) EXPECT_EQ(fx.trimmedRow(row), "") << row;
}

TEST_F(CommandTest, CommandLinesUpTo124BytesRun) {
  // "copy a " is 7 bytes, so 117 letters bring the line to exactly 124, and one more makes it
  // fail.
  std::string line = "copy a " + std::string(124 - 7, 'b');
  EXPECT_NO_THROW(run(line));
  try {
    run(line + "c");
    FAIL() << "no failure";
  } catch (const sys::Failure& failure) {
    // rfind with position 0 can match only at the start, so this checks the prefix and leaves the
    // rest of the message open.
    EXPECT_EQ(failure.message().rfind("command line longer than 124 bytes: ", 0), 0u);
  }
}

// The text leaves the cursor behind "row 25" on row 25. The added line end scrolls rows 1 to 24
// and moves to row 24, and row 25 keeps its text.
TEST_F(CommandTest, ACommandEndingOnRow25IsFollowedByALineEnd) {
  writeFile(fx.path("x.txt"), "row 25");
  fx.console.locate(25, 1);
  run("type x.txt");
  EXPECT_EQ(fx.console.screen().row, 24);
  EXPECT_EQ(fx.console.screen().column, 1);
  EXPECT_EQ(fx.trimmedRow(24), "");
  EXPECT_EQ(fx.trimmedRow(25), "row 25");
}

TEST_F(CommandTest, ExternalInterpreterGetsSlashCAndTheLineAndItsOutputReachesTheConsole) {
  if (testing_support::hostIsWindows()) GTEST_SKIP() << kShellScripts;
  fx.setInterpreter(sys::makeExternalInterpreter(fakeComspec(), fx.console));
  writeFile(fx.path("file2.dat"), "abc");
  fx.console.locate(20, 1);
  run("copy file2.dat file1.dat");
  // The whole line arrives as one argument, not split into words.
  EXPECT_EQ(readFile(fx.path("comspec.log")), "/C|copy file2.dat file1.dat\n");
  EXPECT_EQ(readFile(fx.path("file1.dat")), "abc");
  EXPECT_EQ(fx.trimmedRow(20), "        1 file(s) copied");
  EXPECT_EQ(fx.console.screen().row, 21);
}

TEST_F(CommandTest, ExternalInterpreterErrorOutputReachesTheConsoleToo) {
  if (testing_support::hostIsWindows()) GTEST_SKIP() << kShellScripts;
  fx.setInterpreter(
      sys::makeExternalInterpreter(fakeComspec("echo oops >&2\nexit 3\n"), fx.console));
  run("anything");
  EXPECT_EQ(fx.trimmedRow(1), "oops");  // its exit status is not looked at
}

TEST_F(CommandTest, AnInterpreterThatCannotStartIsAFailure) {
  if (testing_support::hostIsWindows()) GTEST_SKIP() << kShellScripts;
  writeFile(fx.path("notexec.sh"), "#!/bin/sh\n");
  chmod(fx.path("notexec.sh").c_str(), 0644);
  // One path does not exist, the other is a file without an execute bit; both must end in the same
  // message with the path in it.
  for (std::string comspec : {fx.path("missing"), fx.path("notexec.sh")}) {
    fx.setInterpreter(sys::makeExternalInterpreter(comspec, fx.console));
    try {
      run("copy a b");
      FAIL() << "no failure for " << comspec;
    } catch (const sys::Failure& failure) {
      EXPECT_EQ(
          failure.message().rfind("cannot start command interpreter \"" + comspec + "\": ", 0), 0u)
          << failure.message();
    }
  }
}

TEST_F(CommandTest, TheInterpreterIsExternalOnlyWhenComspecIsSetAndNotEmpty) {
  EXPECT_TRUE(sys::makeInterpreter(nullptr, fx.files, fx.console)->builtIn());
  EXPECT_TRUE(sys::makeInterpreter("", fx.files, fx.console)->builtIn());
  // Only the choice is checked here; no command is run.
  EXPECT_FALSE(sys::makeInterpreter("/bin/sh", fx.files, fx.console)->builtIn());
}

}  // namespace
