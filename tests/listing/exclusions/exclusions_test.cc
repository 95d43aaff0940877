// Files and areas left out: whole names matched with DOS wildcards in any case (code page 437's
// letters too), pattern files read as the counter tools read NOTOPS.CTL (plain lines as
// prefixes), the patterns that leave out nothing, and a listing scanned with files left out,
// which leaves what the listing without their download lines leaves.
#include "listing/exclusions/exclusions.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <random>
#include <string>
#include <vector>

#include "listing/lines/line_scan.h"
#include "listing/listing_scanner.h"
#include "support/failure_of.h"
#include "support/fake_services.h"
#include "support/host.h"
#include "support/random_listing.h"
#include "support/reader_run.h"
#include "support/temp_dir.h"
#include "system/cp437.h"
#include "system/failure.h"
#include "system/file_system/file_name.h"
#include "system/files/files.h"
#include "text/record_line.h"

namespace {

using namespace testing_support;

TEST(ExclusionsTest, PatternsMatchTheWholeNameInAnyCase) {
  struct Case {
    std::string pattern;
    std::string name;
    bool excluded;
  } cases[] = {
      {"files.*", "FILES.BBS", true},
      {"files.*", "MYFILES.BBS", false},
      {"*.NFO", "readme.nfo", true},
      {"*.NFO", "NFO.ZIP", false},
      {"AD?.ZIP", "ADS.ZIP", true},
      {"AD?.ZIP", "AD.ZIP", false},
      {"AD?.ZIP", "ADSX.ZIP", false},
      {"FILES.LST", "FILES.LST   ", true},  // the listing's columns, trailing blanks dropped
      {"*.NFO", std::string("X.NFO\0\0", 7), true},
      // Whole long names, and wildcards against the part past 12 bytes.
      {"linux-kernel-6.1.tar.xz", "linux-kernel-6.1.tar.xz", true},
      {"linux-kernel-6.1.tar.xz", "linux-kernel-6.2.tar.xz", false},
      {"*.zip", "Commander-Keen-4.zip", true},
      {"*-6.2.TAR.XZ", "linux-kernel-6.2.tar.xz", true},
      // A pattern of the command line is a whole name, never a prefix.
      {"ALLFILES", "ALLFILES.ZIP", false},
      // Code page 437's letters that have a pair: o with diaeresis 0x94 and 0x99, e acute 0x82
      // and 0x90, c cedilla 0x87 and 0x80.
      {"M\x94"
       "BIUS.ZIP",
       "M\x99"
       "BIUS.ZIP",
       true},
      {"caf\x82.*", "CAF\x90.ZIP", true},
      {"\x87*",
       "\x80"
       "A.ZIP",
       true},
      {"\xE0.ZIP", "A.ZIP", false},  // alpha has no pair in code page 437
      // A pattern typed in UTF-8 is taken in code page 437, as names are.
      {"M\xC3\x96"
       "BIUS.ZIP",
       "m\x94"
       "bius.zip",
       true},
      {"CAF\xC3\x89.ZIP", "CAF\x90.ZIP", true},
  };
  for (const Case& c : cases) {
    listing::Exclusions exclusions;
    exclusions.addName(c.pattern);
    EXPECT_EQ(exclusions.excludesName(c.name), c.excluded) << c.pattern << " " << c.name;
  }
  listing::Exclusions areas;
  EXPECT_FALSE(areas.excludesArea("main"));
  areas.addArea("sys*");
  EXPECT_TRUE(areas.excludesArea("SYSOP_FILES"));
  EXPECT_FALSE(areas.excludesArea("games"));
  EXPECT_FALSE(areas.excludesArea("my_sysop"));  // area patterns match whole names
}

TEST(ExclusionsTest, APatternFileIsReadAsTheCounterToolsReadNotopsCtl) {
  FakeServices run;
  writeFile(run.path("notops.ctl"),
            "\xEF\xBB\xBF"
            "ALLFILES\r\n"  // the first line, after the byte-order mark
            "; Files that never make the top list\r\n"
            "\r\n"
            "  *.NFO  \r\n"
            "ADS\n"
            "\tBBSLIST?.ZIP\r\n"
            "CAF\xC3\x89\r\n"  // UTF-8
            "LAST.ZIP");
  listing::Exclusions exclusions;
  exclusions.addPatternFile(run.files, "NOTOPS.CTL");
  struct Case {
    std::string name;
    bool excluded;
  } cases[] = {
      // A line without a wildcard is a prefix, in any case.
      {"ALLFILES.ZIP", true},
      {"allfiles.lzh", true},
      {"ALLFILE.ZIP", false},
      {"ADS.ZIP", true},
      {"ADSALE.TXT", true},
      {"BADS.ZIP", false},
      {"CAF\x90S.ZIP", true},
      {"LAST.ZIP.BAK", true},
      // A line with a wildcard matches the whole name.
      {"README.NFO", true},
      {"NFO.ZIP", false},
      {"BBSLIST1.ZIP", true},
      {"BBSLIST12.ZIP", false},
      {"; Files that never make the top list", false},
  };
  for (const Case& c : cases) EXPECT_EQ(exclusions.excludesName(c.name), c.excluded) << c.name;
  EXPECT_EQ(failureOf([&] { exclusions.addPatternFile(run.files, "MISSING.CTL"); }),
            "cannot open pattern file \"MISSING.CTL\"" +
                testing_support::lookedFor(run.dir.path(), "MISSING.CTL") + ": " +
                testing_support::reasonText(ENOENT));
}

TEST(ExclusionsTest, PatternsThatLeaveOutNothingAreNamed) {
  FakeServices run;
  std::string lines = "ALLFILES\r\n; a comment\r\n*.NFO\r\n";
  for (int i = 1; i <= 8; ++i) lines += "NOPE" + std::to_string(i) + "\r\n";
  writeFile(run.path("notops.ctl"), lines);
  writeFile(run.path("few.ctl"), "ZZZ\r\nDOOM\r\n");
  listing::Exclusions exclusions;
  exclusions.addName("DOOM?.ZIP");
  exclusions.addName("*.ZIP");
  exclusions.addName("DOOM.ZIP");  // matches what *.ZIP left out already: it matched
  exclusions.addPatternFile(run.files, "NOTOPS.CTL");
  exclusions.addPatternFile(run.files, "few.ctl");
  exclusions.addArea("GXF");
  exclusions.addArea("sys*");
  for (std::string name : {"DOOM.ZIP", "ALLFILES.LZH", "README.NFO"}) {
    EXPECT_TRUE(exclusions.excludesName(name)) << name;
  }
  EXPECT_TRUE(exclusions.excludesArea("SYSOP"));
  EXPECT_FALSE(exclusions.excludesArea("games"));
  EXPECT_EQ(exclusions.unmatched(), (std::vector<std::string>{
                                        "--exclude \"DOOM?.ZIP\" matched no file",
                                        "line 4 of \"NOTOPS.CTL\" matched no file",
                                        "line 5 of \"NOTOPS.CTL\" matched no file",
                                        "line 6 of \"NOTOPS.CTL\" matched no file",
                                        "line 7 of \"NOTOPS.CTL\" matched no file",
                                        "line 8 of \"NOTOPS.CTL\" matched no file",
                                        "... and 3 more lines of \"NOTOPS.CTL\" matched no file",
                                        "line 1 of \"few.ctl\" matched no file",
                                        "--exclude-area \"GXF\" matched no area",
                                    }));
}

// Names and patterns over a few letters, code page 437's pairs among them, so that they meet.
std::string randomText(std::mt19937& random, std::size_t most) {
  static const std::string letters = "aAbB.\x94\x99\x82\x90 9";
  std::string text;
  for (std::size_t n = 1 + random() % most; n > 0; --n) text += letters[random() % letters.size()];
  return text;
}

// A file's name in code page 437's upper case, as the test takes it: each letter with its pair.
std::string upperOf(std::string text) {
  for (char& c : text) c = static_cast<char>(sys::upperCp437(static_cast<unsigned char>(c)));
  return text;
}

TEST(ExclusionsTest, PlainLinesLookedUpLeaveOutWhatTryingEveryLineLeavesOut) {
  std::mt19937 random(2603);
  for (int round = 0; round < 40; ++round) {
    FakeServices run;
    std::vector<std::string> lines;
    std::string bytes;
    for (int i = 0, n = 1 + static_cast<int>(random() % 60); i < n; ++i) {
      std::string line = randomText(random, 4);
      if (random() % 4 == 0) line.insert(random() % (line.size() + 1), random() % 2 ? "*" : "?");
      lines.push_back(line);
      bytes += line + "\r\n";
    }
    writeFile(run.path("notops.ctl"), bytes);
    listing::Exclusions exclusions;
    exclusions.addPatternFile(run.files, "notops.ctl");
    std::vector<bool> matched(lines.size(), false);
    for (int k = 0; k < 200; ++k) {
      std::string name = randomText(random, 7);
      // The long way: each line in turn, a prefix or (with a wildcard) the whole name.
      std::string held = upperOf(name);
      while (!held.empty() && held.back() == ' ') held.pop_back();
      bool excluded = false;
      for (std::size_t i = 0; i < lines.size(); ++i) {
        std::string pattern = upperOf(lines[i]);
        std::size_t first = pattern.find_first_not_of(' '), last = pattern.find_last_not_of(' ');
        if (first == std::string::npos) continue;
        pattern = pattern.substr(first, last - first + 1);
        bool wildcard = pattern.find_first_of("*?") != std::string::npos;
        if (wildcard ? sys::matchesWildcard(pattern, held) : held.starts_with(pattern)) {
          matched[i] = true;
          excluded = true;
        }
      }
      ASSERT_EQ(exclusions.excludesName(name), excluded) << "round " << round << ": " << name;
    }
    std::vector<std::string> expected;
    std::size_t unmatched = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      bool blank = lines[i].find_first_not_of(' ') == std::string::npos;
      if (matched[i] || blank || ++unmatched > 5) continue;
      expected.push_back("line " + std::to_string(i + 1) + " of \"notops.ctl\" matched no file");
    }
    if (unmatched > 5) {
      expected.push_back("... and " + std::to_string(unmatched - 5) + " more line" +
                         (unmatched == 6 ? "" : "s") + " of \"notops.ctl\" matched no file");
    }
    ASSERT_EQ(exclusions.unmatched(), expected) << "round " << round;
  }
}

// The name and count fields of each record line of `records`.
std::vector<std::pair<std::string, std::string>> recordsOf(const std::string& records) {
  std::vector<std::pair<std::string, std::string>> lines;
  for (std::size_t at = 0; at < records.size();) {
    std::size_t end = records.find("\r\n", at);
    std::string line = records.substr(at, end - at);
    std::size_t comma = line.rfind(',');
    lines.emplace_back(line.substr(1, comma - 2), line.substr(comma + 1));
    at = end + 2;
  }
  return lines;
}

TEST(ExclusionsTest, AListingWithFilesLeftOutIsAsIfTheirDownloadLinesWereNotThere) {
  std::mt19937 random(2212);
  for (int round = 0; round < 30; ++round) {
    std::string bytes = randomListing(random, 50 + random() % 400, round % 3 == 0 ? 5 : 0, false);
    FakeServices whole;
    writeFile(whole.path("files.lst"), bytes);
    std::string failure;
    try {
      testing_support::scanListing(whole, "FILES.LST");
    } catch (const sys::Failure& f) {
      failure = f.message();
    }
    if (!failure.empty()) continue;  // nothing to rank, or LF line ends
    whole.files.closeAll();
    auto all = recordsOf(readFile(whole.path("file1.dat")));
    listing::Exclusions exclusions;
    exclusions.addName(std::string(1, all[random() % all.size()].first[0]) + "*");
    exclusions.addName("*" + std::string(1, all[random() % all.size()].first.back()));
    std::string kept;
    int keptCount = 0;
    for (const auto& [name, count] : all) {
      std::string held;  // the name, its doubled quotes single again
      for (std::size_t i = 0; i < name.size(); ++i) {
        held += name[i];
        if (name[i] == '"') ++i;
      }
      if (exclusions.excludesName(held)) continue;
      kept += "\"" + name + "\"," + count + "\r\n";
      ++keptCount;
    }
    for (listing::LineScanPath path : {listing::LineScanPath::kNone, listing::lineScanPath()}) {
      listing::LineScanPath chosen = listing::lineScanPath();
      listing::chooseLineScanPath(path);
      FakeServices run(61);
      writeFile(run.path("files.lst"), bytes);
      std::string left =
          failureOf([&] { testing_support::scanListing(run, "FILES.LST", nullptr, &exclusions); });
      listing::chooseLineScanPath(chosen);
      run.files.closeAll();
      SCOPED_TRACE(testing::Message() << "round " << round << ", " << listing::nameOf(path));
      if (keptCount == 0) {
        EXPECT_EQ(left, "no download lines in listing \"FILES.LST\" (files.lst)");
      } else {
        EXPECT_EQ(left, "(no failure)");
        EXPECT_EQ(run.trimmedRow(7), "Downloaded files found =  " + std::to_string(keptCount));
      }
      EXPECT_EQ(readFile(run.path("file1.dat")), kept);
    }
  }
}

}  // namespace
