// Files and areas left out: DOS wildcards without regard to ASCII case, pattern files as a counter
// tool's NOTOPS.CTL has them, and a listing scanned with files left out, which leaves what the
// listing without their download lines leaves.
#include "listing/exclusions.h"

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
#include "system/failure.h"
#include "system/files/files.h"
#include "text/record_line.h"

namespace {

using namespace testing_support;

// One set holds all three name patterns, so a name is left out as soon as one of them matches it.
// The match covers the whole name: "files.*" leaves MYFILES.ZIP in.
TEST(ExclusionsTest, PatternsMatchTheNameAsItsRecordHoldsIt) {
  listing::Exclusions exclusions;
  exclusions.addName("files.*");
  exclusions.addName("*.NFO");
  // "?" takes exactly one character: ADS.ZIP fits, AD.ZIP is one short and ADSX.ZIP one over.
  exclusions.addName("AD?.ZIP");
  // Trailing blanks and zero bytes must not keep a name from matching. The length 7 carries the
  // two zeros after the five characters of X.NFO, which a plain literal would lose.
  struct Case {
    std::string name;
    bool excluded;
  } cases[] = {
      {"FILES.BBS", true},  {"files.lst", true},    {"README.NFO", true},
      {"readme.nfo", true}, {"ADS.ZIP", true},      {"AD.ZIP", false},
      {"ADSX.ZIP", false},  {"FILES.LST   ", true}, {std::string("X.NFO\0\0", 7), true},
      {"DOOM.ZIP", false},  {"MYFILES.ZIP", false}, {"NFO.ZIP", false},
  };
  for (const Case& c : cases) EXPECT_EQ(exclusions.excludesName(c.name), c.excluded) << c.name;
  // Asked while only name patterns are held: these leave out no area.
  EXPECT_FALSE(exclusions.excludesArea("main"));
  exclusions.addArea("sys*");
  EXPECT_TRUE(exclusions.excludesArea("SYSOP_FILES"));
  EXPECT_FALSE(exclusions.excludesArea("games"));
}

TEST(ExclusionsTest, APatternFileHoldsOneALine) {
  FakeServices run;
  // Line ends are mixed on purpose: CR LF, a bare LF and none after the last line. Comment and
  // blank lines give no pattern, and blanks or tabs around one are trimmed.
  writeFile(run.path("notops.ctl"),
            "; Files that never make the top list\r\n"
            "FILES.*\r\n"
            "\r\n"
            "  *.NFO  \r\n"
            "ADS.ZIP\n"
            "\tBBSLIST?.ZIP\r\n"
            "LAST.ZIP");
  EXPECT_EQ(listing::readPatternFile(run.files, "NOTOPS.CTL"),
            (std::vector<std::string>{"FILES.*", "*.NFO", "ADS.ZIP", "BBSLIST?.ZIP", "LAST.ZIP"}));
  // A missing file has to fail, not pass for an empty list of patterns.
  EXPECT_EQ(failureOf([&] { listing::readPatternFile(run.files, "MISSING.CTL"); }),
            "cannot open pattern file \"MISSING.CTL\"" +
                testing_support::lookedFor(run.dir.path(), "MISSING.CTL") + ": " +
                testing_support::reasonText(ENOENT));
}

// The name and count fields of each record line of `records`.
std::vector<std::pair<std::string, std::string>> recordsOf(const std::string& records) {
  std::vector<std::pair<std::string, std::string>> lines;
  // Each line must end in CR LF, as `at` moves on from the one found.
  for (std::size_t at = 0; at < records.size();) {
    std::size_t end = records.find("\r\n", at);
    std::string line = records.substr(at, end - at);
    // The last comma parts the fields, since a name may hold commas itself. In "DOOM.ZIP",42 it
    // stands at 10, so the name is the 8 bytes from 1; doubled quotes stay doubled.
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
    // Both patterns are built from names the listing holds, so that they meet some of its files.
    exclusions.addName(std::string(1, all[random() % all.size()].first[0]) + "*");
    exclusions.addName("*" + std::string(1, all[random() % all.size()].first.back()));
    std::string kept;
    int keptCount = 0;
    for (const auto& [name, count] : all) {
      std::string held;  // the name, its doubled quotes single again
      for (std::size_t i = 0; i < name.size(); ++i) {
        held += name[i];
        // Skips the second quote of a pair: A""B becomes A"B, the form the patterns are matched
        // against.
        if (name[i] == '"') ++i;
      }
      if (exclusions.excludesName(held)) continue;
      // Takes the name with its quotes still doubled, as the result is compared with "file1.dat"
      // byte for byte.
      kept += "\"" + name + "\"," + count + "\r\n";
      ++keptCount;
    }
    // Both paths are settled before the first round of the loop, so the switch made inside it
    // can't change the second.
    for (listing::LineScanPath path : {listing::LineScanPath::kNone, listing::lineScanPath()}) {
      listing::LineScanPath chosen = listing::lineScanPath();
      listing::chooseLineScanPath(path);
      FakeServices run(61);
      writeFile(run.path("files.lst"), bytes);
      std::string left =
          failureOf([&] { testing_support::scanListing(run, "FILES.LST", nullptr, &exclusions); });
      // The choice outlives this scan, so it is put back before any check; failureOf has caught a
      // failing scan by then, so this line is still reached.
      listing::chooseLineScanPath(chosen);
      run.files.closeAll();
      SCOPED_TRACE(testing::Message() << "round " << round << ", " << listing::nameOf(path));
      // With every file left out, the scan must fail as for a listing without download lines, and
      // "file1.dat" must read as empty.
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
