// Listings as today's editors save them: a UTF-8 byte-order mark is passed over, UTF-16 text and
// lines that an LF alone ends are refused with a message that says what to do, and a count whose
// digits run on past the five characters after the marker is read whole.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>

#include "support/host.h"
#include "support/listing_builder.h"
#include "support/program_run.h"
#include "support/temp_dir.h"

namespace {

using namespace testing_support;

// `text` (ASCII) as UTF-16 with its byte-order mark, little- or big-endian.
std::string utf16(const std::string& text, bool littleEndian) {
  std::string bytes = littleEndian ? "\xFF\xFE" : "\xFE\xFF";
  for (char c : text) {
    bytes += littleEndian ? std::string{c, '\0'} : std::string{'\0', c};
  }
  return bytes;
}

int lines(const std::string& bytes) {
  return static_cast<int>(std::count(bytes.begin(), bytes.end(), '\n'));
}

// The first `count` rows of the last screen, with LF line ends.
std::string firstLines(std::string plainScreen, int count) {
  std::erase(plainScreen, '\r');
  std::string text;
  std::size_t at = 0;
  for (int i = 0; i < count && at != std::string::npos; ++i) {
    std::size_t end = plainScreen.find('\n', at);
    text += plainScreen.substr(at, end == std::string::npos ? end : end + 1 - at);
    at = end == std::string::npos ? end : end + 1;
  }
  return text;
}

const std::map<std::string, std::string> kOld = {{"ansi.bbs", "OLD COLOUR\r\n"},
                                                 {"plain.bbs", "OLD PLAIN\r\n"},
                                                 {"zelvorin.dat", "OLD PREVIEW\r\n"},
                                                 {"file4.dat", "\"OLD TOP\",9\r\n"}};

TEST(EditorListingsTest, ListingsSavedByTodaysEditors) {
  const std::string crlf = listingOf({{"ROCKET.ZIP", "37"}, {"GAME.ARJ", "5"}});
  const std::string lfTail = entryLine("TAIL.ZIP") + "\n" + downloadLine("4") + "\n";
  const std::string refuse16 =
      "listing \"files.lst\" is UTF-16 text; save it as code page 437 "
      "(ANSI or OEM)";
  struct Case {
    const char* what;
    std::string listing;
    std::string message;  // the run's one line on standard error, without "zelvorin: "
    int records;          // in file1.dat; -1: none made
    std::string top;      // "file4.dat"'s first line, when the run ends well
  } cases[] = {
      {"a UTF-8 byte-order mark", "\xEF\xBB\xBF" + crlf, "", 2, "\"ROCKET.ZIP  \",37"},
      {"UTF-16, little-endian", utf16(crlf, true), refuse16, -1, ""},
      {"UTF-16, big-endian", utf16(crlf, false), refuse16, -1, ""},
      // The two lines a Linux tool appended are one to the line rules: a fifth line is read, and
      // the listing refused, naming it.
      {"CR LF lines with an LF tail", crlf + lfTail,
       "line 5 of listing \"files.lst\" ends with LF alone; lines must end with CR LF", 3, ""},
      {"a blank and five digits", listingOf({{"TILES.ARC", "12345"}}), "", 1,
       "\"TILES.ARC   \",12345"},
      {"six digits right after the colon",
       entryLine("BIG.ZIP") + "\r\n" + std::string(31, ' ') + "# Downloads:123456\r\n", "", 1,
       "\"BIG.ZIP     \",123456"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    writeFile(dir / "files.lst", c.listing);
    std::string config = configText("files.lst", "Top downloads", "ansi.bbs", "plain.bbs");
    writeFile(dir / "cfg.txt", config);
    for (const auto& [name, bytes] : kOld) writeFile(dir / name, bytes);
    ProgramResult result = runZelvorin(dir.path(), {"cfg.txt"});
    EXPECT_EQ(readFile(dir / "files.lst"), c.listing);
    EXPECT_EQ(readFile(dir / "cfg.txt"), config);
    if (c.records < 0) {
      EXPECT_FALSE(fileExists(dir / "file1.dat"));
    } else {
      EXPECT_EQ(lines(readFile(dir / "file1.dat")), c.records);
    }
    if (c.message.empty()) {
      EXPECT_EQ(result.exitStatus, 0);
      EXPECT_EQ(result.standardError, "");
      std::string top = readFile(dir / "file4.dat");
      EXPECT_EQ(top.substr(0, top.find("\r\n")), c.top);
      continue;
    }
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_EQ(result.standardError, errorLine("zelvorin: " + c.message));
    for (const auto& [name, bytes] : kOld) EXPECT_EQ(readFile(dir / name), bytes) << name;
    // The last screen: the title and the rows up to the scan's.
    std::string rows = firstLines(result.standardOutput, 5);
    EXPECT_EQ(rows,
              "Zelvorin (V 1.2) By the Zelvorin developers\n\nKilling old data files.....\n\n"
              "Analyzing file listing.....\n");
  }
}

}  // namespace
