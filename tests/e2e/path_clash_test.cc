// Paths of a configuration that name one file: the run ends before it shows or touches
// anything, with a message that names both paths.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "support/host.h"
#include "support/listing_builder.h"
#include "support/program_run.h"
#include "support/temp_dir.h"

namespace {

using namespace testing_support;

// Runs the program against configurations whose paths clash and compares its complete output and
// the folder's contents with what is expected. The first and third tests are table-driven: each
// row gets a fresh folder, a snapshot of it is taken just before the run, and the same snapshot
// afterwards must match. The second test is the counterpart, a pair of equal names that must be
// accepted. The first test takes its clashes from the configuration and the links on disk, the
// third from the command line's --state.
TEST(PathClashTest, TwoPathsOfOneFileEndTheRunBeforeAnythingIsTouched) {
  struct Case {
    const char* what;
    // Paths exactly as the configuration spells them, in the order configText takes them around
    // the heading. The message quotes that spelling, so "LISTING.TXT" and "listing.txt" both
    // appear in it although they count as one file.
    std::string listing, ansi, plain;
    // Adds what a row needs beyond the common files. A nullptr row leaves the function empty, and
    // calling an empty std::function throws, hence the test before the call.
    std::function<void(const TempDir&)> prepare;
    std::string message;
    bool symbolicLinks = false;  // made by `prepare`: not on Windows, where they need a privilege
  } cases[] = {
      {"the plain bulletin is the listing", "listing.txt", "ansi.bbs", "LISTING.TXT", nullptr,
       "the plain bulletin \"LISTING.TXT\" is the same file as the listing \"listing.txt\""},
      {"the plain bulletin is the configuration file", "listing.txt", "ansi.bbs", "cfg.txt",
       nullptr,
       "the plain bulletin \"cfg.txt\" is the same file as the configuration file \"cfg.txt\""},
      {"the listing is the configuration file", "CFG.TXT", "ansi.bbs", "plain.bbs", nullptr,
       "the listing \"CFG.TXT\" is the same file as the configuration file \"cfg.txt\""},
      {"both bulletins are one new file", "listing.txt", "top.bbs", "top.bbs", nullptr,
       "the plain bulletin \"top.bbs\" is the same file as the colour bulletin \"top.bbs\""},
      {"both bulletins are one file through another case", "listing.txt", "top.bbs", "TOP.BBS",
       [](const TempDir& dir) { writeFile(dir / "top.bbs", "old\r\n"); },
       "the plain bulletin \"TOP.BBS\" is the same file as the colour bulletin \"top.bbs\""},
      {"a bulletin is a work file", "listing.txt", "file2.dat", "plain.bbs", nullptr,
       "the colour bulletin \"file2.dat\" is the same file as the work file \"file2.dat\""},
      {"a bulletin is a work file an earlier run left", "listing.txt", "ansi.bbs", "FILE4.DAT",
       [](const TempDir& dir) { writeFile(dir / "file4.dat", "\"OLD\",1\r\n"); },
       "the plain bulletin \"FILE4.DAT\" is the same file as the work file \"file4.dat\""},
      {"a bulletin is the preview copy", "listing.txt", ".\\zelvorin.dat", "plain.bbs", nullptr,
       "the colour bulletin \".\\zelvorin.dat\" is the same file as the preview copy "
       "\"zelvorin.dat\""},
      {"a bulletin is the listing through a symbolic link", "listing.txt", "ansi.bbs", "link.bbs",
       [](const TempDir& dir) { std::filesystem::create_symlink("listing.txt", dir / "link.bbs"); },
       "the plain bulletin \"link.bbs\" is the same file as the listing \"listing.txt\"", true},
      {"a new bulletin spelled as a work file in capitals", "listing.txt", "ansi.bbs", "FILE3.DAT",
       nullptr, "the plain bulletin \"FILE3.DAT\" is the same file as the work file \"file3.dat\""},
      {"two new bulletins that differ in case", "listing.txt", "top.ans", "TOP.ANS", nullptr,
       "the plain bulletin \"TOP.ANS\" is the same file as the colour bulletin \"top.ans\""},
      {"two links to one file not made yet", "listing.txt", "a.lnk", "b.lnk",
       [](const TempDir& dir) {
         // The target comes first, the link second. A relative target is resolved from the link's
         // own folder, and no "target.bbs" is made, so both links dangle: the clash has to be
         // found without a file to look at.
         std::filesystem::create_symlink("target.bbs", dir / "a.lnk");
         std::filesystem::create_symlink("target.bbs", dir / "b.lnk");
       },
       "the plain bulletin \"b.lnk\" is the same file as the colour bulletin \"a.lnk\"", true},
      {"a link to a work file not made yet", "listing.txt", "ansi.bbs", "c.lnk",
       [](const TempDir& dir) { std::filesystem::create_symlink("file2.dat", dir / "c.lnk"); },
       "the plain bulletin \"c.lnk\" is the same file as the work file \"file2.dat\"", true},
      {"a bulletin is the listing through a linked folder", "listing.txt", "here/listing.txt",
       "plain.bbs",
       [](const TempDir& dir) { std::filesystem::create_directory_symlink(".", dir / "here"); },
       "the colour bulletin \"here/listing.txt\" is the same file as the listing "
       "\"listing.txt\"",
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Skips just this row, before its folder is made; the rows after it still run.
    if (c.symbolicLinks && hostIsWindows()) continue;
    TempDir dir;
    writeFile(dir / "listing.txt", listingOf({{"ROCKET.ZIP", "37"}, {"DEMO.ZIP", "9"}}));
    writeFile(dir / "cfg.txt", configText(c.listing, "Heading", c.ansi, c.plain));
    // Old contents under the usual bulletin names, so that a run which deletes or overwrites them
    // shows up in the comparison, also in rows that name other bulletins.
    writeFile(dir / "ansi.bbs", "old colour bulletin\r\n");
    writeFile(dir / "plain.bbs", "old plain bulletin\r\n");
    writeFile(dir / "file1.dat", "\"OLD\",1\r\n");
    // Must come before the snapshot: a link or file made after it would look like a change made by
    // the run.
    if (c.prepare) c.prepare(dir);
    auto before = directoryContents(dir.path());
    ProgramResult result = runZelvorin(dir.path(), {"cfg.txt"});
    EXPECT_EQ(result.exitStatus, 1);
    // The whole of standard error is compared, so an additional warning fails the row as well.
    EXPECT_EQ(result.standardError, errorLine("zelvorin: " + c.message));
    EXPECT_EQ(result.standardOutput, "");              // nothing shown
    EXPECT_EQ(directoryContents(dir.path()), before);  // nothing deleted or written
  }
}

TEST(PathClashTest, DevicesAreNoFiles) {
  TempDir dir;
  writeFile(dir / "listing.txt", listingOf({{"ROCKET.ZIP", "37"}}));
  // The two names differ only in case, which for ordinary files is a clash, as with "top.ans" and
  // "TOP.ANS" above. As a device, the screen may serve both bulletins.
  writeFile(dir / "cfg.txt", configText("listing.txt", "Heading", "SCRN:", "scrn:"));
  ProgramResult result = runZelvorin(dir.path(), {"cfg.txt"});
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(result.standardError, "");
}

// The state file kept from run to run is replaced with the bulletins: it is none of the run's
// other files.
TEST(PathClashTest, TheStateFileIsNoneOfTheRunsOtherFiles) {
  struct Case {
    // Passed to --state; the configuration is the same in each row and has no clash of its own.
    std::string state;
    std::string message;
  } cases[] = {
      {"plain.bbs",
       "the state file \"plain.bbs\" is the same file as the plain bulletin \"plain.bbs\""},
      {"listing.txt",
       "the state file \"listing.txt\" is the same file as the listing \"listing.txt\""},
      {"cfg.txt",
       "the state file \"cfg.txt\" is the same file as the configuration file \"cfg.txt\""},
      {"FILE1.DAT", "the state file \"FILE1.DAT\" is the same file as the work file \"file1.dat\""},
      {"zelvorin.dat",
       "the state file \"zelvorin.dat\" is the same file as the preview copy \"zelvorin.dat\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.state);
    TempDir dir;
    writeFile(dir / "listing.txt", listingOf({{"ROCKET.ZIP", "37"}, {"DEMO.ZIP", "9"}}));
    writeFile(dir / "cfg.txt", configText("listing.txt", "Heading", "ansi.bbs", "plain.bbs"));
    // This file and "file1.dat" exist beforehand while "zelvorin.dat" does not, so the rows cover
    // clashes with present and with absent files.
    writeFile(dir / "plain.bbs", "old plain bulletin\r\n");
    writeFile(dir / "file1.dat", "\"OLD\",1\r\n");
    auto before = directoryContents(dir.path());
    ProgramResult result =
        runZelvorin(dir.path(), {"--state", c.state, "--period", "week", "cfg.txt"});
    EXPECT_EQ(result.exitStatus, 1);
    // "plain.bbs" holds no valid state, yet the clash is what gets reported: it is found before
    // the contents are complained about.
    EXPECT_EQ(result.standardError, errorLine("zelvorin: " + c.message));
    EXPECT_EQ(result.standardOutput, "");
    EXPECT_EQ(directoryContents(dir.path()), before);
  }
}

}  // namespace
