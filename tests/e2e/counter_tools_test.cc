// Counts read as the counter tools and the board packages write them, run as a sysop runs the
// program: each FILES.BBS's kind of counter by its entries' majority, a board without counters
// refused, folders without a FILES.BBS and patterns that leave out nothing warned of, NOTOPS.CTL
// read as the counter tools read it, Synchronet's empty list and a list cut short, the wrong
// --from named, option values in any case, a UTF-8 listing, the configuration as the sysop typed
// it, and the log's last line. A failure is one line on standard error and exit status 1, with no
// bulletin changed; a warning follows a good run, exit status 0.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "support/host.h"
#include "support/listing_builder.h"
#include "support/program_run.h"
#include "support/synchronet_list.h"
#include "support/temp_dir.h"

namespace {

using namespace testing_support;

// What both bulletins hold before each run. Comparing against these texts afterwards tells a
// replaced bulletin from one left alone, so they must stay unlike anything a run could write.
const std::string kOldColour = "OLD COLOUR\r\n";
const std::string kOldPlain = "OLD PLAIN\r\n";

// An entry line of a classic listing whose first 12 columns are `columns`.
std::string entryWith(const std::string& columns) { return columns + entryLine("X").substr(12); }

TEST(CounterToolsTest, WhatEachBoardsFilesSayAndWhatTheRunSaysOfThem) {
  // The first 81 bytes of a well-formed list. The expected message says "ends at byte 81", so the
  // length here and the number there must change together.
  const std::string cutList = synchronetList({{"DOOM19S.ZIP", 42, "games"}}).substr(0, 81);
  const std::string noCounter =
      "no download counters in FILES.BBS \"PB\"; is it the board's "
      "listing? (--from listing reads \"# Downloads:\" lines)";
  struct Case {
    const char* what;
    // A path may name folders that do not exist yet, as "PB/F/G/X.ZIP" does; the loop below makes
    // them before it writes the file.
    std::map<std::string, std::string> files;  // paths below the run's folder, and their bytes
    std::string line1;                         // of the configuration
    std::vector<std::string> arguments;        // before the configuration's name
    // Also chooses the checks: 0 asks for a replaced bulletin and a last log line, anything else
    // for bulletins left as they were.
    int status;
    // Several lines are joined by "\n" with none at the end, since the comparison adds the last
    // one. The warnings must come in exactly this order.
    std::string errors;        // standard error, each line without its line end
    // An empty string means the case says nothing about the file, not that the file is empty.
    std::string records;       // "file1.dat", when not empty; "-" when there must be none
    // Left empty in a good run, it still requires that some line starting with "zelvorin: " is in
    // the output, only not which one.
    std::string summary;       // the log's last line, after a good run
    // Set for the SQLite and JSON listings, which are refused by what they contain. Other failing
    // cases leave it false, and then standard output is not compared at all.
    bool beforeTitle = false;  // a failure before the screen is cleared: nothing on standard output
  } cases[] = {
      {"a year in brackets in an area counted with [N]",
       {{"PB/GAMES/FILES.BBS",
         "DOOM.ZIP [12] Doom\r\nFX2000.ZIP (1995) FastTracker 2\r\nQUAKE.ZIP [07] Quake\r\n"}},
       "PB",
       {"--from", "files-bbs"},
       0,
       "",
       "\"DOOM.ZIP\",12\r\n\"FX2000.ZIP\",0\r\n\"QUAKE.ZIP\",7\r\n",
       "zelvorin: 3 files read from \"PB\"; \"ansi.bbs\" and \"plain.bbs\" replaced"},
      {"--from files-bbs over the board's classic listing",
       {{"PB/FILES.BBS", listingOf({{"ROCKET.ZIP", "37"}, {"GAME.ARJ", "5"}})}},
       "PB",
       {"--from", "files-bbs"},
       1,
       "zelvorin: " + noCounter,
       "",
       ""},
      {"NOTOPS.CTL's lines are prefixes",
       {{"PB/FILES.BBS", "ALLFILES.ZIP [90] All\r\nALLFILES.LZH [80] All\r\nDOOM.ZIP [5] Doom\r\n"},
        {"NOTOPS.CTL", "ALLFILES\r\n"}},
       "PB",
       {"--from", "files-bbs", "--exclude-from", "NOTOPS.CTL"},
       0,
       "",
       "\"DOOM.ZIP\",5\r\n",
       "zelvorin: 1 file read from \"PB\"; \"ansi.bbs\" and \"plain.bbs\" replaced"},
      {"a NOTOPS.CTL with a byte-order mark keeps its first line",
       {{"PB/FILES.BBS", "ALLFILES.ZIP [90] All\r\nDOOM.ZIP [5] Doom\r\n"},
        {"NOTOPS.CTL",
         "\xEF\xBB\xBF"
         "ALLFILES\r\n"}},
       "PB",
       {"--from", "files-bbs", "--exclude-from", "NOTOPS.CTL"},
       0,
       "",
       "\"DOOM.ZIP\",5\r\n",
       ""},
      {"a pattern in UTF-8 matches the name in code page 437",
       {{"PB/FILES.BBS", "CAF\x82.ZIP [3] Caf\r\nDOOM.ZIP [5] Doom\r\n"}},
       "PB",
       {"--from", "files-bbs", "--exclude", typedArgument("caf\xC3\xA9.zip")},
       0,
       "",
       "\"DOOM.ZIP\",5\r\n",
       ""},
      {"a folder with files but no FILES.BBS",
       {{"PB/GAMES/FILES.BBS", "DOOM.ZIP [5] Doom\r\n"}, {"PB/UPLOADS/NEW.ZIP", "PK"}},
       "PB",
       {"--from", "files-bbs"},
       0,
       "zelvorin: warning: folder \"UPLOADS\" holds files but no FILES.BBS; they are not ranked",
       "",
       ""},
      {"seven such folders: five named",
       {{"PB/GAMES/FILES.BBS", "DOOM.ZIP [5] Doom\r\n"},
        {"PB/A/X.ZIP", "PK"},
        {"PB/B/X.ZIP", "PK"},
        {"PB/C/X.ZIP", "PK"},
        {"PB/D/X.ZIP", "PK"},
        {"PB/E/X.ZIP", "PK"},
        {"PB/F/X.ZIP", "PK"},
        {"PB/F/G/X.ZIP", "PK"}},
       "PB",
       {"--from", "files-bbs"},
       0,
       "zelvorin: warning: folder \"A\" holds files but no FILES.BBS; they are not ranked\n"
       "zelvorin: warning: folder \"B\" holds files but no FILES.BBS; they are not ranked\n"
       "zelvorin: warning: folder \"C\" holds files but no FILES.BBS; they are not ranked\n"
       "zelvorin: warning: folder \"D\" holds files but no FILES.BBS; they are not ranked\n"
       "zelvorin: warning: folder \"E\" holds files but no FILES.BBS; they are not ranked\n"
       "zelvorin: warning: ... and 2 more folders",
       "",
       ""},
      {"patterns that leave out nothing",
       {{"PB/GAMES/FILES.BBS", "ALLFILES.ZIP [90] All\r\nDOOM.ZIP [5] Doom\r\n"},
        {"NOTOPS.CTL", "ALLFILES\r\n; the board's own\r\nNOPE\r\n"}},
       "PB",
       {"--from", "files-bbs", "--exclude-from", "NOTOPS.CTL", "--exclude", "DOOM?.ZIP",
        "--exclude-area", "GXF"},
       0,
       "zelvorin: warning: --exclude \"DOOM?.ZIP\" matched no file\n"
       "zelvorin: warning: line 3 of \"NOTOPS.CTL\" matched no file\n"
       "zelvorin: warning: --exclude-area \"GXF\" matched no area",
       "\"DOOM.ZIP\",5\r\n",
       ""},
      {"Synchronet's list of a board without files: 0 bytes",
       {{"FL.JSON", ""}},
       "FL.JSON",
       {"--from", "synchronet"},
       1,
       "zelvorin: no files in the file list \"FL.JSON\"",
       "",
       ""},
      {"a list of blanks and line ends",
       {{"FL.JSON", "  \r\n"}},
       "FL.JSON",
       {"--from", "synchronet"},
       1,
       "zelvorin: no files in the file list \"FL.JSON\"",
       "",
       ""},
      {"a list cut short",
       {{"FL.JSON", cutList}},
       "FL.JSON",
       {"--from", "synchronet"},
       1,
       "zelvorin: the file list \"FL.JSON\" ends at byte 81 before its JSON is complete (was it "
       "cut short?)",
       "",
       ""},
      {"an ENiGMA database as the listing",
       {{"FILE.SQLITE3",
         std::string("SQLite format 3\0\x10\0\x02\x02", 20) + std::string(80, '\0')}},
       "FILE.SQLITE3",
       {},
       1,
       "zelvorin: listing \"FILE.SQLITE3\" is an SQLite database; read a board's database with "
       "--from enigma",
       "-",
       "",
       true},
      {"a Synchronet list as the listing",
       {{"FL.JSON", "\xEF\xBB\xBF\r\n" + synchronetList({{"DOOM19S.ZIP", 42, "games"}})}},
       "FL.JSON",
       {},
       1,
       "zelvorin: listing \"FL.JSON\" is JSON; read a file list with --from synchronet",
       "-",
       "",
       true},
      {"a FILES.BBS as the listing",
       {{"FILES.LST", "PB_220.ZIP  [809]  Superb BBS program\r\nGAME.ZIP  [04]  A game\r\n"}},
       "FILES.LST",
       {},
       1,
       "zelvorin: no download lines in listing \"FILES.LST\" (a FILES.BBS? read it with --from "
       "files-bbs)",
       "",
       ""},
      {"option values in any case",
       {{"FL.JSON", synchronetList({{"DOOM19S.ZIP", 42, "games"}})}},
       "FL.JSON",
       {"--from", "Synchronet", "--marks", "MORE"},
       0,
       "",
       "\"DOOM19S.ZIP\",42\r\n",
       "zelvorin: 1 file read from \"FL.JSON\"; \"ansi.bbs\" and \"plain.bbs\" replaced"},
      {"a UTF-8 listing with its byte-order mark",
       {{"FILES.LST",
         "\xEF\xBB\xBF" + entryWith("CAF\xC3\x89.ZIP    ") + "\r\n" + downloadLine("7") + "\r\n"}},
       "FILES.LST",
       {},
       0,
       "",
       "\"CAF\x90.ZIP    \",7\r\n",
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    for (const auto& [path, bytes] : c.files) {
      // For a path without a folder, such as "FL.JSON", the parent is the temporary folder itself,
      // which exists already, and the call does nothing.
      std::filesystem::create_directories(std::filesystem::path(dir / path).parent_path());
      writeFile(dir / path, bytes);
    }
    writeFile(dir / "cfg.txt", configText(c.line1, "Top downloads", "ansi.bbs", "plain.bbs"));
    // Both bulletins exist before the run, so that a failure can be seen to leave them unchanged
    // and a good run to replace them.
    writeFile(dir / "ansi.bbs", kOldColour);
    writeFile(dir / "plain.bbs", kOldPlain);
    std::vector<std::string> arguments = c.arguments;
    // The name goes last because options are only read before it; the next test shows what becomes
    // of one typed after it.
    arguments.push_back("cfg.txt");
    ProgramResult result = runZelvorin(dir.path(), arguments);
    EXPECT_EQ(result.exitStatus, c.status);
    // The empty case is handled apart because adding the line end to it would expect one blank
    // line where there must be no output.
    EXPECT_EQ(result.standardError, c.errors.empty() ? "" : outputLines(c.errors + "\n"));
    if (c.records == "-") {
      EXPECT_FALSE(fileExists(dir / "file1.dat"));
    } else if (!c.records.empty()) {
      // A missing file is compared as "(none)", which no case expects, so the check fails and the
      // report shows why.
      EXPECT_EQ(fileExists(dir / "file1.dat") ? readFile(dir / "file1.dat") : "(none)", c.records);
    }
    if (c.status != 0) {
      EXPECT_EQ(readFile(dir / "ansi.bbs"), kOldColour);
      EXPECT_EQ(readFile(dir / "plain.bbs"), kOldPlain);
      EXPECT_FALSE(fileExists(dir / "zelvorin.dat"));
      if (c.beforeTitle) {
        EXPECT_EQ(result.standardOutput, "");
      }
      // The checks below hold for good runs only: after a failure the bulletin still has its old
      // text and there is no summary to look for.
      continue;
    }
    EXPECT_NE(readFile(dir / "plain.bbs"), kOldPlain);
    // The log's last line says what the run did.
    const std::string& out = result.standardOutput;
    // The search runs from the end, and the comparison below takes everything from there on, so
    // output after the summary fails the case too.
    std::size_t last = out.rfind("zelvorin: ");
    EXPECT_NE(last, std::string::npos) << out;
    // The check above does not end the test, so npos can arrive here, and substr would throw on
    // it. Skipping the comparison lets the remaining cases run.
    if (last != std::string::npos && !c.summary.empty()) {
      EXPECT_EQ(out.substr(last), outputLines(c.summary + "\n"));
    }
  }
}

// Each run must fail before it shows or changes anything. In the first case TOPDL.CFG exists, yet
// it is not found: the words from the first non-option on are joined with blanks into one name,
// "topdl.cfg --sauce", which is also tried upper-cased.
TEST(CounterToolsTest, TheConfigurationAsTheSysopTypedIt) {
  const std::string usage = "usage: zelvorin [OPTION]... CONFIG-FILE";
  // The length is given because the text holds zero bytes: 2 for the byte-order mark and 11
  // characters of 2 bytes make 24, where a plain literal would end at the first zero. The mark is
  // a literal of its own because the "f" after it is a hexadecimal digit and would be read as part
  // of "\xFE".
  const std::string utf16 = std::string(
      "\xFF\xFE"
      "f\0i\0l\0e\0s\0.\0l\0s\0t\0\r\0\n\0",
      24);
  struct Case {
    const char* what;
    std::vector<std::string> arguments;
    // Empty means that no TOPDL.CFG is written, as in the case of the name that is not there.
    std::string config;  // TOPDL.CFG's bytes
    std::string errors;  // DIR: the run's folder
  } cases[] = {
      {"options after the configuration's name",
       {"topdl.cfg", "--sauce"},
       configText("files.lst", "Heading", "ansi.bbs", "plain.bbs"),
       "zelvorin: cannot open configuration file \"topdl.cfg --sauce\" (DIR/TOPDL.CFG --SAUCE): " +
           reasonText(ENOENT) + " (options go before the configuration file's name)\n" + usage},
      {"a name that is not there, without options",
       {"nothere.cfg"},
       "",
       "zelvorin: cannot open configuration file \"nothere.cfg\" (DIR/NOTHERE.CFG): " +
           reasonText(ENOENT) + "\n" + usage},
      {"a configuration saved as UTF-16",
       {"topdl.cfg"},
       utf16,
       "zelvorin: configuration \"topdl.cfg\"" + foundAs("TOPDL.CFG") +
           " is UTF-16 text; save it as code page 437 (ANSI or OEM)"},
  };
  // Taken by value, since the expected errors are edited below once the folder's path is known.
  for (Case c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    if (!c.config.empty()) writeFile(dir / "TOPDL.CFG", c.config);
    // The listing is there in every case, so its absence can never be the reason for a failure.
    writeFile(dir / "files.lst", listingOf({{"ROCKET.ZIP", "37"}}));
    // "(DIR/NOTHERE.CFG)" becomes the run's folder, as the program shows it, followed by
    // NOTHERE.CFG. Each search starts again at the beginning, so the loop relies on the inserted
    // path not containing "DIR/" itself.
    for (std::size_t at; (at = c.errors.find("DIR/")) != std::string::npos;) {
      c.errors.replace(at, 4, shownHost(dir.path() + "/"));
    }
    // Taken after the case's own files are written, so that any difference later comes from the
    // run.
    auto before = directoryContents(dir.path());
    ProgramResult result = runZelvorin(dir.path(), c.arguments);
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_EQ(result.standardError, outputLines(c.errors + "\n"));
    EXPECT_EQ(result.standardOutput, "");
    EXPECT_EQ(directoryContents(dir.path()), before);
  }
}

}  // namespace
