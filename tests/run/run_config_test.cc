/*
 * Checks how a configuration file becomes a RunConfig and how each file that cannot be used is
 * reported. A test writes its file into the temporary folder that FakeServices makes current and
 * then asks for it by an upper-case name, so the lookup without regard to case is exercised along
 * the way. Refusals go through failureFor, which turns the thrown Failure into a value whose text
 * and kind can be compared.
 */
#include "run/run_config.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "support/fake_services.h"
#include "support/host.h"
#include "system/failure.h"
#include "system/files/files.h"

namespace {

using sys::Failure;
using testing_support::foundAs;
using testing_support::writeFile;

class RunConfigTest : public ::testing::Test {
 protected:
  testing_support::FakeServices fx;

  // When the read succeeds, the placeholder text matches none of the expected messages, so the
  // comparison in the caller fails.
  Failure failureFor(const std::string& tail) {
    try {
      run::readRunConfig(fx.services(), tail);
    } catch (const Failure& failure) {
      // The cases of one test share fx, so a file left open by one failure would still be open in
      // the next case.
      fx.files.closeAll();  // as the end of the run would
      return failure;
    }
    return Failure("(no failure)");
  }
};

TEST_F(RunConfigTest, ReadsFourLinesWholeAndIgnoresTheRest) {
  writeFile(fx.path("cfg.txt"),
            "C:\\BBS\\FILES.LST\r\n  Top 30 downloads  \r\nansi.bbs\r\nplain.bbs\r\nextra\r\nmore");
  run::RunConfig config = run::readRunConfig(fx.services(), "CFG.TXT");
  EXPECT_EQ(config.listingPath, "C:\\BBS\\FILES.LST");
  EXPECT_EQ(config.bulletinHeading, "  Top 30 downloads  ");
  EXPECT_EQ(config.ansiBulletinPath, "ansi.bbs");
  EXPECT_EQ(config.plainBulletinPath, "plain.bbs");
  EXPECT_TRUE(fx.fileSystem.openDescriptors().empty());  // closed again
}

TEST_F(RunConfigTest, AFourthLineWithoutLineEndIsReadWhole) {
  writeFile(fx.path("cfg.txt"), "a\r\n\r\nc\r\nlast line");
  run::RunConfig config = run::readRunConfig(fx.services(), "CFG.TXT");
  EXPECT_EQ(config.bulletinHeading, "");  // an empty line is an empty value
  EXPECT_EQ(config.plainBulletinPath, "last line");
}

TEST_F(RunConfigTest, AByteOrderMarkAtTheStartIsSkipped) {
  // The literal is split after the first mark because a hex escape takes in every hex digit that
  // follows: the "f" of "files" would become part of \xBF. The second mark needs no split, since
  // "H" is not a hex digit.
  writeFile(fx.path("cfg.txt"),
            "\xEF\xBB\xBF"
            "files.lst\r\n\xEF\xBB\xBFHeading\r\na\r\np\r\n");
  run::RunConfig config = run::readRunConfig(fx.services(), "CFG.TXT");
  EXPECT_EQ(config.listingPath, "files.lst");
  EXPECT_EQ(config.bulletinHeading, "\xEF\xBB\xBFHeading");  // only at the very start
}

TEST_F(RunConfigTest, FailuresSayWhatIsWrong) {
  writeFile(fx.path("three.txt"), "a\r\nb\r\nc\r\n");
  // LF alone does not end a line, so this file falls short although it has four lines by LF, and
  // its message adds the hint about CR LF. The message for three.txt has no hint, as its three
  // lines end properly.
  writeFile(fx.path("unix.txt"), "a\nb\nc\nd\n");
  // The kind is kUsage where no file could be opened, and kFailure where one was opened but its
  // content falls short.
  struct Case {
    std::string tail;
    std::string message;
    Failure::Kind kind;
  } cases[] = {
      {"", "no configuration file given", Failure::Kind::kUsage},
      {"MISSING.CFG",
       "cannot open configuration file \"MISSING.CFG\"" +
           testing_support::lookedFor(fx.dir.path(), "MISSING.CFG") + ": " +
           testing_support::reasonText(ENOENT),
       Failure::Kind::kUsage},
      {"--HELP",
       "cannot open configuration file \"--HELP\"" +
           testing_support::lookedFor(fx.dir.path(), "--HELP") + ": " +
           testing_support::reasonText(ENOENT),
       Failure::Kind::kUsage},
      {"THREE.TXT",
       "configuration file \"THREE.TXT\"" + foundAs("three.txt") + " has fewer than four lines",
       Failure::Kind::kFailure},
      {"UNIX.TXT",
       "configuration file \"UNIX.TXT\"" + foundAs("unix.txt") +
           " has fewer than four lines; its lines must end with CR LF",
       Failure::Kind::kFailure},
  };
  for (const Case& c : cases) {
    Failure failure = failureFor(c.tail);
    EXPECT_EQ(failure.message(), c.message);
    EXPECT_EQ(failure.kind(), c.kind) << c.tail;
  }
}

}  // namespace
