// Listings with nothing to rank: an empty one, one without a download line, and one written with
// LF line ends. The run ends after the scan with a message naming the listing, and the old
// bulletins, the old preview and the old top list stay byte for byte.
#include <gtest/gtest.h>

#include <string>

#include "support/host.h"
#include "support/listing_builder.h"
#include "support/program_run.h"
#include "support/temp_dir.h"

namespace {

using namespace testing_support;

TEST(NothingToRankTest, TheOldBulletinsStay) {
  std::string entry = entryLine("ROCKET.ZIP");
  std::string lfListing;  // small: one line of 76 files
  for (int i = 0; i < 76; ++i) lfListing += entry + "\n" + downloadLine("37") + "\n";
  std::string longLfListing;  // longer than the longest line
  while (longLfListing.size() <= 40000) longLfListing += entry + "\n" + downloadLine("5") + "\n";
  const std::string noLines = errorLine("zelvorin: no download lines in listing \"files.lst\"");
  const std::string lfEnds =
      errorLine("zelvorin: listing \"files.lst\" has LF line ends; lines must end with CR LF");
  struct Case {
    const char* what;
    std::string listing;
    std::string message;
  } cases[] = {
      {"a listing of 0 bytes", "", noLines},
      {"a listing without download lines", entry + "\r\n" + entry + "\r\n", noLines},
      {"download lines with another marker", "# downloads: 3\r\n#  Downloads: 4\r\n", noLines},
      {"a Ctrl-Z before the first download line", "\x1A" + downloadLine("3") + "\r\n", noLines},
      {"a small listing with LF line ends", lfListing, lfEnds},
      {"a listing with LF line ends longer than a line may be", longLfListing, lfEnds},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    writeFile(dir / "files.lst", c.listing);
    writeFile(dir / "cfg.txt", configText("files.lst", "Heading", "ansi.bbs", "plain.bbs"));
    const std::map<std::string, std::string> old = {{"ansi.bbs", "OLD COLOUR\r\n"},
                                                    {"plain.bbs", "OLD PLAIN\r\n"},
                                                    {"zelvorin.dat", "OLD PREVIEW\r\n"},
                                                    {"file4.dat", "\"OLD TOP\",9\r\n"}};
    for (const auto& [name, bytes] : old) writeFile(dir / name, bytes);
    ProgramResult result = runZelvorin(dir.path(), {"cfg.txt"});
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_EQ(result.standardError, c.message);
    for (const auto& [name, bytes] : old) EXPECT_EQ(readFile(dir / name), bytes) << name;
    EXPECT_TRUE(fileExists(dir / "file1.dat"));  // the scan's record set, as far as it got
    EXPECT_FALSE(fileExists(dir / "file2.dat"));
  }
}

}  // namespace
