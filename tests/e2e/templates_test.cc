// Bulletins the sysop draws (--template TEMPLATE=OUTPUT): placeholders filled in with the top,
// every other byte as drawn, written with the bulletins; and the faults of templates and outputs
// refused before the screen is cleared.
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "support/host.h"
#include "support/listing_builder.h"
#include "support/program_run.h"
#include "support/temp_dir.h"

namespace {

using namespace testing_support;

const std::map<std::string, std::string> kClock = {{"ZELVORIN_TEST_NOW", "2027-01-09T03:30"}};

// Four files: a count of seven digits, a name with an escape byte, and 26 places left empty.
void writeBoard(const TempDir& dir) {
  writeFile(dir / "files.lst", listingOf({{"ROCKET.ZIP", "1234567"},
                                          {"DOOM19S.ZIP", "412"},
                                          {"A.ZIP", "9"},
                                          {"\x1bX.ZIP", "55"}}));
  writeFile(dir / "cfg.txt", configText("files.lst", "Top", "top.ans", "top.asc"));
}

TEST(TemplatesTest, EveryPlaceholderFormAndAlignmentFilledInAsWorkedOutByHand) {
  TempDir dir;
  writeBoard(dir);
  // Board codes of every package, escape sequences, CP437 art, a zero byte and a Ctrl-Z, none of
  // them a placeholder.
  const std::string codes =
      std::string("\x01h\x01y@PAUSE@\x01n|PA|07|#5@MORE@%SD\x1b[1;33m\xdb\xb2\xb1 ") + '\0' +
      "\x1a\x7f\xff|{{pausescr}}\r\n";
  const std::string drawn =
      "{heading:^20}|{date}|{files}|{period}\r\n"
      "{place1}.{name1:<12}{count1:>9}\r\n"
      "{place2:>3}|{name2:<5}|{name2:>14}|{name2:^15}|{count2:<5}|{count1:>4}\r\n"
      "[{name3}][{count3:^6}][{name4:^6}][{count4}]\r\n"
      "[{place5}|{name5:<4}|{count5:>3}|{place30:>2}]\r\n"
      "{{literal}} }} {{{name1}}}\r\n"
      "{HEADING:<2}{Name3:<3}{DATE:>12}\r"
      "{files:>3}{period:<3}\n" +
      codes;
  // Worked out by hand: "Top" centred in 20 columns (8 blanks before, 9 after); ROCKET.ZIP
  // filled to 12, its 7 digits to 9; DOOM19S.ZIP in 5 columns its first byte, "~" and its last 3;
  // a count longer than its width whole; the escape byte a blank; places 5 and 30 empty; the
  // heading cut to 2, " X.ZIP" shortened to 3 and "all time" cut to 3.
  const std::string expected =
      "        Top         |01-09-2027|4|all time\r\n"
      "1.ROCKET.ZIP    1234567\r\n"
      "  2|D~ZIP|   DOOM19S.ZIP|  DOOM19S.ZIP  |412  |1234567\r\n"
      "[ X.ZIP][  55  ][A.ZIP ][9]\r\n"
      "[|    |   |  ]\r\n"
      "{literal} } {ROCKET.ZIP}\r\n"
      "To ~P  01-09-2027\r"
      "  4all\n" +
      std::string("\x01h\x01y@PAUSE@\x01n|PA|07|#5@MORE@%SD\x1b[1;33m\xdb\xb2\xb1 ") + '\0' +
      "\x1a\x7f\xff|{pausescr}\r\n";
  writeFile(dir / "top.tpl", drawn);
  // A template with the SAUCE record an ANSI editor writes after a Ctrl-Z (no comment lines).
  std::string sauce = "SAUCE00" + std::string(97, ' ');
  sauce += std::string(1, '\0') + std::string(23, '\0');
  writeFile(dir / "art.ans", "\x1b[0m{name1:<11}|{count2}\r\n\x1a" + sauce);

  const std::vector<std::string> arguments = {"--template", "top.tpl=TOP.MSG", "--template",
                                              "art.ans=art.out", "cfg.txt"};
  ProgramResult result = runZelvorin(dir.path(), arguments, kClock);
  ASSERT_EQ(result.exitStatus, 0) << result.standardError;
  EXPECT_EQ(result.standardError, "");
  EXPECT_EQ(readFile(dir / "TOP.MSG"), expected);
  EXPECT_EQ(readFile(dir / "art.out"), "\x1b[0mROCKET.ZIP |412\r\n");

  // The same top again: the outputs whose bytes are the same are left as they were.
  auto before = std::filesystem::last_write_time(dir / "TOP.MSG");
  std::filesystem::last_write_time(dir / "TOP.MSG", before - std::chrono::hours(24));
  result = runZelvorin(dir.path(), arguments, kClock);
  ASSERT_EQ(result.exitStatus, 0) << result.standardError;
  EXPECT_EQ(std::filesystem::last_write_time(dir / "TOP.MSG"), before - std::chrono::hours(24));
}

// An output that cannot be written fails the run as a bulletin would, and no output is replaced.
TEST(TemplatesTest, AnOutputThatCannotBeWrittenLeavesEveryOutputAsItWas) {
  TempDir dir;
  writeBoard(dir);
  writeFile(dir / "top.tpl", "{name1}\r\n");
  writeFile(dir / "top.asc", "old plain bulletin\r\n");
  writeFile(dir / "top.msg", "old template output\r\n");
  ProgramResult result = runZelvorin(
      dir.path(), {"--template", "top.tpl=top.msg", "--json", "none/top.json", "cfg.txt"}, kClock);
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_EQ(result.standardError, errorLine("zelvorin: cannot create JSON file \"none/top.json\"" +
                                            lookedFor(dir.path(), "none/top.json") +
                                            ": the folder \"none\" does not exist"));
  EXPECT_EQ(readFile(dir / "top.asc"), "old plain bulletin\r\n");
  EXPECT_EQ(readFile(dir / "top.msg"), "old template output\r\n");
}

TEST(TemplatesTest, FaultsOfTemplatesAndOutputsEndTheRunBeforeAnythingIsShownOrWritten) {
  struct Case {
    const char* what;
    std::vector<std::string> options;
    std::string message;
    bool usage = false;
  } cases[] = {
      {"an unknown placeholder",
       {"--template", "bad.tpl=out.txt"},
       "unknown placeholder \"{nmae2}\" in template \"bad.tpl\" at line 2, column 4 (the "
       "placeholders are name, count and place with 1 to 30, heading, date, files and period; "
       "\"{{\" writes \"{\")"},
      {"a place beyond 30",
       {"--template", "far.tpl=out.txt"},
       "placeholder \"{count31:>5}\" in template \"far.tpl\" at line 1, column 8 names place 31; "
       "the places are 1 to 30"},
      {"an unclosed brace",
       {"--template", "open.tpl=out.txt"},
       "unclosed \"{\" in template \"open.tpl\" at line 3, column 1 (a placeholder ends with "
       "\"}\" on its line; \"{{\" writes \"{\")"},
      {"a bad width",
       {"--template", "wide.tpl=out.txt"},
       "bad width in placeholder \"{name1:<0}\" in template \"wide.tpl\" at line 1, column 1 "
       "(after \":\" come \"<\", \">\" or \"^\" and a width of 1 to 999, as in "
       "\"{name7:<17}\")"},
      {"a template that is not there",
       {"--template", "none.tpl=out.txt"},
       "cannot open template \"none.tpl\" (DIR/none.tpl): " + reasonText(ENOENT)},
      {"a template that is a folder",
       {"--template", "sub=out.txt"},
       "cannot open template \"sub\": " + reasonText(EISDIR)},
      {"no output",
       {"--template", "ok.tpl"},
       "the option \"--template\" takes TEMPLATE=OUTPUT, the template's name and its output's, "
       "not \"ok.tpl\"",
       true},
      {"an output that is the listing",
       {"--template", "ok.tpl=FILES.LST"},
       "the template output \"FILES.LST\" is the same file as the listing \"files.lst\""},
      {"an output that is a bulletin",
       {"--json", "top.asc"},
       "the JSON file \"top.asc\" is the same file as the plain bulletin \"top.asc\""},
      {"a bulletin that is a template",
       {"--template", "TOP.ANS=out.txt"},
       "the colour bulletin \"top.ans\" is the same file as the template \"TOP.ANS\""},
      {"an output that is its template",
       {"--template", "ok.tpl=OK.TPL"},
       "the template output \"OK.TPL\" is the same file as the template \"ok.tpl\""},
      {"two outputs that are one file",
       {"--template", "ok.tpl=x.htm", "--html", "X.HTM"},
       "the HTML page \"X.HTM\" is the same file as the template output \"x.htm\""},
      {"an output that is a work file",
       {"--html", "file4.dat"},
       "the HTML page \"file4.dat\" is the same file as the work file \"file4.dat\""},
      {"an output that is the preview",
       {"--template", "ok.tpl=ZELVORIN.DAT"},
       "the template output \"ZELVORIN.DAT\" is the same file as the preview copy "
       "\"zelvorin.dat\""},
      {"an output that is a device",
       {"--template", "ok.tpl=SCRN:"},
       "the template output \"SCRN:\" is a device; it is written only as a file, replaced "
       "together with the bulletins"},
      {"an output that is a folder",
       {"--json", "sub"},
       "the JSON file \"sub\" is not a regular file; it is written only as a file, replaced "
       "together with the bulletins"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    writeBoard(dir);
    writeFile(dir / "top.ans", "old colour bulletin\r\n");
    writeFile(dir / "ok.tpl", "{name1}\r\n");
    writeFile(dir / "bad.tpl", "Top downloads\r\n   {nmae2}\r\n");
    writeFile(dir / "far.tpl", "{name1}{count31:>5}");
    writeFile(dir / "open.tpl", "\r\n{{}}\n{name1:<12");
    writeFile(dir / "wide.tpl", "{name1:<0}");
    std::filesystem::create_directory(dir / "sub");
    auto before = directoryContents(dir.path());
    std::vector<std::string> arguments = c.options;
    arguments.push_back("cfg.txt");
    ProgramResult result = runZelvorin(dir.path(), arguments, kClock);
    std::string message = c.message;
    if (std::size_t at = message.find("DIR/"); at != std::string::npos) {
      message.replace(at, 4, shownHost(dir.path() + "/"));
    }
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_EQ(result.standardError,
              errorLine("zelvorin: " + message) +
                  (c.usage ? errorLine("usage: zelvorin [OPTION]... CONFIG-FILE") : ""));
    EXPECT_EQ(result.standardOutput, "");              // nothing shown
    EXPECT_EQ(directoryContents(dir.path()), before);  // nothing deleted or written
  }
}

}  // namespace
