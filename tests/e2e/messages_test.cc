// Messages that point at the fix: the line of the configuration that holds a bad name, the full
// path that a relative name was looked for at, a drive letter that no folder stands for, and
// "read-only" only for a file that is there and read-only. Each run ends with its one line, exit
// status 1, and nothing changed.
#include <gtest/gtest.h>

#include <cerrno>
#include <map>
#include <string>

#include "support/host.h"
#include "support/listing_builder.h"
#include "support/program_run.h"
#include "support/temp_dir.h"

namespace {

using namespace testing_support;

TEST(MessagesTest, AMessageSaysWhereTheFaultLies) {
  struct Case {
    const char* what;
    std::string listing, ansi, plain;  // the configuration's lines 1, 3 and 4
    std::string message;               // "DIR" stands for the run's folder
    bool posixOnly = false;            // a drive letter dropped, which Windows keeps
  } cases[] = {
      {"an empty listing name", "", "ansi.bbs", "plain.bbs",
       "invalid file name \"\" on line 1 of configuration \"cfg.txt\": the name is empty"},
      {"a bar in the colour bulletin's name", "files.lst", "an|si.bbs", "plain.bbs",
       "invalid file name \"an|si.bbs\" on line 3 of configuration \"cfg.txt\": \"|\" is not "
       "allowed in a name"},
      {"a control byte in the plain bulletin's name", "files.lst", "ansi.bbs", "pl\x01.bbs",
       "invalid file name \"pl\\x01.bbs\" on line 4 of configuration \"cfg.txt\": a control "
       "character is not allowed in a name"},
      {"a relative listing that is missing", "NOTHERE.LST", "ansi.bbs", "plain.bbs",
       "cannot open listing \"NOTHERE.LST\"" + lookedFor("DIR", "NOTHERE.LST") + ": " +
           testing_support::reasonText(ENOENT)},
      {"a relative folder that is missing", "files.lst", "ansi.bbs", "BULL\\TOP.ASC",
       "cannot create plain bulletin \"BULL\\TOP.ASC\"" + lookedFor("DIR", "BULL/TOP.ASC") +
           ": the folder \"BULL\" does not exist"},
      {"a drive letter that no folder stands for", "C:\\BBS\\FILES.LST", "ansi.bbs", "plain.bbs",
       "cannot open listing \"C:\\BBS\\FILES.LST\" (/BBS/FILES.LST): the folder \"/BBS\" does not "
       "exist (C: is not mapped; set ZELVORIN_DRIVE_C to the folder that stands for C:)",
       true},
  };
  for (Case c : cases) {
    SCOPED_TRACE(c.what);
    if (c.posixOnly && hostIsWindows()) continue;
    TempDir dir;
    for (std::size_t at; (at = c.message.find("DIR")) != std::string::npos;) {
      c.message.replace(at, 3, shownHost(dir.path()));
    }
    std::string config = configText(c.listing, "Heading", c.ansi, c.plain);
    std::string listing = listingOf({{"ROCKET.ZIP", "37"}});
    writeFile(dir / "cfg.txt", config);
    writeFile(dir / "files.lst", listing);
    writeFile(dir / "ansi.bbs", "OLD COLOUR\r\n");
    writeFile(dir / "plain.bbs", "OLD PLAIN\r\n");
    auto before = directoryContents(dir.path());
    ProgramResult result = runZelvorin(dir.path(), {"cfg.txt"});
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_EQ(result.standardError, errorLine("zelvorin: " + c.message));
    // Nothing changed but what a started run clears: the work files.
    auto after = directoryContents(dir.path());
    for (const char* name : {"cfg.txt", "files.lst", "ansi.bbs", "plain.bbs"}) {
      EXPECT_EQ(after[name], before[name]) << name;
    }
  }
}

}  // namespace
