// A run that ends well may still see what the sysop should fix: after the last screen, one line
// per finding on standard error, "zelvorin: warning: ...", and exit status 0; what is written is
// what it would be without them.
#include <gtest/gtest.h>

#include <string>

#include "support/host.h"
#include "support/listing_builder.h"
#include "support/program_run.h"
#include "support/temp_dir.h"

namespace {

using namespace testing_support;

TEST(WarningsTest, WhatTheSysopShouldFixFollowsAGoodRun) {
  const std::string listing = listingOf({{"ROCKET.ZIP", "37"}, {"GAME.ARJ", "5"}});
  const std::string wide(96, 'W');
  const std::string utf8 = "Top downloads \xE2\x80\x93 Caf\xC3\xA9 BBS";  // an en dash, an e acute
  const std::string cp437 = "Top downloads \xCD\xCD Caf\x82 BBS";         // not UTF-8
  const std::string tail = "GONE.ZIP after the Ctrl-Z\r\n" + std::string(5000, 'x') + "\r\n";
  const std::string wideWarning =
      "zelvorin: warning: the heading is 96 characters wide; 78 fit above the table";
  // The conversion that goes on past a character without a code page 437 form; on Windows, the
  // editor's way.
  const std::string utf8Warning =
      "zelvorin: warning: the heading looks like UTF-8 text; the bulletins are code page 437 " +
      std::string(hostIsWindows() ? "(save the configuration as OEM / code page 437)"
                                  : "(iconv -f UTF-8 -t CP437//TRANSLIT converts it)");
  struct Case {
    const char* what;
    std::string heading;
    std::string listing;
    std::string errors;
  } cases[] = {
      {"a heading of 78 characters", std::string(78, 'H'), listing, ""},
      {"a heading of 96 characters", wide, listing, errorLine(wideWarning)},
      {"a heading in UTF-8", utf8, listing, errorLine(utf8Warning)},
      {"a heading in code page 437", cp437, listing, ""},
      {"a wide heading in UTF-8", wide.substr(0, 80) + utf8.substr(14), listing,
       errorLine("zelvorin: warning: the heading is " + std::to_string(80 + utf8.size() - 14) +
                 " characters wide; 78 fit above the table") +
           errorLine(utf8Warning)},
      // The scan stops at a Ctrl-Z, as DOS text ends there: the 5,029 bytes after it are named.
      {"text after a Ctrl-Z", "Heading", listing + "\x1A" + tail,
       errorLine("zelvorin: warning: listing \"files.lst\" ends at a Ctrl-Z on line 5; " +
                 std::string("5,029 bytes after it were not read"))},
      {"only blanks and line ends after a Ctrl-Z", "Heading", listing + "\x1A  \r\n \r\n", ""},
      {"a Ctrl-Z as the last byte", "Heading", listing + "\x1A", ""},
  };
  std::string plainWithout;  // the plain bulletin of the listing, with the heading "Heading"
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    writeFile(dir / "files.lst", c.listing);
    writeFile(dir / "cfg.txt", configText("files.lst", c.heading, "ansi.bbs", "plain.bbs"));
    ProgramResult result = runZelvorin(dir.path(), {"cfg.txt"});
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_EQ(result.standardError, c.errors);
    std::string plain = readFile(dir / "plain.bbs");
    // The heading stands whole on the second line, however wide.
    EXPECT_EQ(plain.substr(0, 10 + 2 + c.heading.size() + 2),
              "@MOREON@\r\n  " + c.heading + "\r\n");
    if (c.heading == "Heading") {
      if (plainWithout.empty()) plainWithout = plain;
      EXPECT_EQ(plain, plainWithout);  // the Ctrl-Z's warning changes nothing written
    }
  }
}

}  // namespace
