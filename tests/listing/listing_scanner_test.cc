/*
 * Runs the listing scan on small listings, with fake files and a fake screen, and checks what it
 * leaves: the records in "file1.dat", the running count on row 7 and the message of a failure. The
 * expected records show how lines pair up: an entry line sets the current name and a download line
 * writes that name with its count, so two download lines in a row repeat the name. One worked
 * listing goes through the whole path, a table takes the rules one by one, and the last tests
 * cover a count out of range and a listing that does not exist.
 */
#include "listing/listing_scanner.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/fake_services.h"
#include "support/host.h"
#include "support/reader_run.h"
#include "system/console/console.h"
#include "system/failure.h"

namespace {

using testing_support::fileExists;
using testing_support::readFile;
using testing_support::writeFile;

std::string blanks(std::size_t n) { return std::string(n, ' '); }

// A description text of exactly `n` characters, without any "-".
std::string words(std::size_t n) {
  // Whole phrases are appended until there is enough, then the surplus is cut, even inside a word:
  // 15 gives "A shareware gam".
  std::string text;
  while (text.size() < n) text += "A shareware game for the whole family ";
  return text.substr(0, n);
}

// The last line gets its CR LF too, and an empty list gives an empty listing.
std::string crlfLines(const std::vector<std::string>& lines) {
  std::string bytes;
  for (const std::string& line : lines) bytes += line + "\r\n";
  return bytes;
}

// Each test gets its own `fx`, so files and screen start afresh.
class ListingScannerTest : public ::testing::Test {
 protected:
  testing_support::FakeServices fx;

  // Scans a listing of `bytes`; gives the bytes of "file1.dat".
  std::string scan(const std::string& bytes) {
    // Written in lower case but scanned in upper case, so the scan must find the name whatever its
    // case.
    writeFile(fx.path("files.lst"), bytes);
    testing_support::scanListing(fx, "FILES.LST");
    return readFile(fx.path("file1.dat"));
  }
};

// A name is what the first twelve characters of the entry line hold after the leading blanks, so
// two blanks before TILES.ARC leave "TILES.ARC ". The "Uploaded" line is too short for an entry,
// so that name stays for the next count, which is 0: the five characters after its marker are
// blanks and the 7 is the sixth. The line with 24 leading blanks is an entry with an empty name.
// DEMO's line is entry and download line in one; its characters 13 to 17 are two blanks and "102".
TEST_F(ListingScannerTest, TheWorkedListingOfNineLines) {
  std::vector<std::string> lines = {
      "ROCKET.ZIP" + blanks(5) + "12345" + blanks(2) + "09-14-92" + blanks(2) + words(42),
      blanks(31) + "# Downloads: 37",
      blanks(2) + "TILES.ARC" + blanks(5) + "1234" + blanks(2) + "09-01-92" + blanks(2) + words(40),
      blanks(31) + "# Downloads:12345",
      "Uploaded 09-01-92 " + words(15),
      blanks(31) + "# Downloads:" + blanks(5) + "7",
      blanks(24) + "-" + words(54),
      blanks(31) + "# Downloads: 5",
      "DEMO.ZIP" + blanks(6) + "1024" + blanks(2) + "09-01-92" + blanks(2) + words(34) + blanks(2) +
          "# Downloads: 9",
  };
  // Length decides whether a line can be an entry, so a slip in a literal above stops the test
  // here instead of surfacing as a wrong record.
  std::vector<std::size_t> lengths = {74, 46, 72, 48, 33, 49, 79, 45, 80};
  for (std::size_t i = 0; i < lines.size(); ++i) ASSERT_EQ(lines[i].size(), lengths[i]) << i;

  fx.console.setColor(10, 0);  // whatever colour the phase before left
  EXPECT_EQ(scan(crlfLines(lines)),
            "\"ROCKET.ZIP  \",37\r\n"
            "\"TILES.ARC \",12345\r\n"
            "\"TILES.ARC \",0\r\n"
            "\"\",5\r\n"
            "\"DEMO.ZIP    \",102\r\n");
  EXPECT_EQ(fx.trimmedRow(5), "Analyzing file listing.....");
  // Row 5 keeps the colour set before the scan, while row 7 has the scan's own colour, 14.
  EXPECT_EQ(fx.foregroundAt(5, 1), 10);
  // Untrimmed, to check the blanks after the number as well.
  EXPECT_EQ(fx.row(7).substr(0, 29), "Downloaded files found =  5  ");
  EXPECT_EQ(fx.trimmedRow(7), "Downloaded files found =  5");
  EXPECT_EQ(fx.foregroundAt(7, 1), 14);
  // Column 27 is the digit: the label up to "=" takes 24 columns and two blanks follow.
  EXPECT_EQ(fx.foregroundAt(7, 27), 14);
  EXPECT_EQ(fx.console.screen().row, 8);
  EXPECT_TRUE(fx.fileSystem.openDescriptors().empty());
}

struct Edge {
  const char* what;
  std::string listing;
  std::string records;       // "file1.dat" afterwards
  std::string row7;          // trimmed
  std::string failure = "";  // the message the scan ends with, once "file1.dat" is closed
};

// The count is taken from character 13 of the line without its leading blanks. A tab is not such a
// blank: in "\t# Downloads: 37" it pushes the colon to character 13, so the count text is ": 37",
// which is no number and gives 0. In the listing with LF alone, the lines run together and the
// marker no longer begins the line; characters 13 to 17 of the ROCKET line are three blanks and
// "12", hence 12.
TEST(ListingScannerEdges, FurtherEdges) {
  const std::string marker = "# Downloads: 3";
  const std::string one = "Downloaded files found =  1";
  const std::vector<Edge> edges = {
      {"50 characters after the leading blanks is no entry line",
       crlfLines({blanks(3) + "EDGE.ZIP" + std::string(42, '-'), marker}), "\"\",3\r\n", one},
      {"51 characters is an entry line",
       crlfLines({blanks(3) + "EDGE.ZIP" + std::string(43, '-'), marker}), "\"EDGE.ZIP-\",3\r\n",
       one},
      {"trailing blanks count toward the length",
       crlfLines({"TRAIL.ZIP   09-01-92 ab" + blanks(30), marker}), "\"TRAIL.ZIP   \",3\r\n", one},
      {"an indented twelve-character name loses its last two",
       crlfLines({blanks(2) + "ABCDEFGH.ZIP  1234  09-01-92  " + words(30), marker}),
       "\"ABCDEFGH.Z\",3\r\n", one},
      {"a tab-indented download line starts its count at the colon",
       crlfLines({"ROCKET.ZIP     12345  09-14-92  " + words(42), "\t# Downloads: 37"}),
       "\"ROCKET.ZIP  \",0\r\n", one},
      {"a lower-case d or two blanks after # make no download line",
       crlfLines({"# downloads: 37", "#  Downloads: 37"}), "", "",
       "no download lines in listing \"files.lst\""},
      // Digits that run on past the five characters after the marker are read whole.
      {"a blank and six digits are read whole", crlfLines({"# Downloads: 123456"}),
       "\"\",123456\r\n", one},
      {"a blank and five digits are read whole", crlfLines({"# Downloads: 12345"}),
       "\"\",12345\r\n", one},
      {"six digits right after the colon are read whole", crlfLines({"# Downloads:123456"}),
       "\"\",123456\r\n", one},
      {"digits after a blank that ends the five characters are not read",
       crlfLines({"# Downloads: 123 45"}), "\"\",123\r\n", one},
      {"a marker that does not begin the line takes characters 13 to 17 only",
       crlfLines({"DEMO.ZIP      1024567  09-01-92  desc  # Downloads: 9"}),
       "\"DEMO.ZIP    \",102\r\n", one},
      {"a download line before any entry line has the empty name",
       crlfLines({"# Downloads: 9", "# Downloads: 10"}), "\"\",9\r\n\"\",10\r\n",
       "Downloaded files found =  2"},
      {"the marker with nothing after it counts 0", crlfLines({"# Downloads:"}), "\"\",0\r\n", one},
      {"an empty listing", "", "", "", "no download lines in listing \"files.lst\""},
      {"a listing without download lines",
       crlfLines({"ROCKET.ZIP     12345  09-14-92  " + words(42)}), "", "",
       "no download lines in listing \"files.lst\""},
      {"lines ended by LF alone are one line",
       "ROCKET.ZIP     12345  09-14-92  " + words(42) + "\n" + blanks(31) + "# Downloads: 37\n" +
           blanks(31) + "# Downloads: 5\n",
       "\"ROCKET.ZIP  \",12\r\n", one,
       "listing \"files.lst\" has LF line ends; lines must end with CR LF"},
      {"an LF alone among CR LF line ends",
       crlfLines({"ROCKET.ZIP     12345  09-14-92  " + words(42), "# Downloads: 1"}) +
           "ROCKET.ZIP     12345  09-14-92  " + words(42) + "\n" + blanks(31) +
           "# Downloads: 37\r\n",
       "\"ROCKET.ZIP  \",1\r\n\"ROCKET.ZIP  \",12\r\n", "Downloaded files found =  2",
       "line 3 of listing \"files.lst\" ends with LF alone; lines must end with CR LF"},
      {"Ctrl-Z ends the listing", "# Downloads: 1\r\n\x1A# Downloads: 2\r\n", "\"\",1\r\n", one},
      {"a count that is not a number is 0", crlfLines({"# Downloads: abc"}), "\"\",0\r\n", one},
  };
  for (const Edge& edge : edges) {
    SCOPED_TRACE(edge.what);
    // New services for each edge, so no "file1.dat" or row 7 carries over from the one before.
    testing_support::FakeServices run;
    writeFile(run.path("files.lst"), edge.listing);
    std::string failure;
    try {
      testing_support::scanListing(run, "files.lst");
    } catch (const sys::Failure& f) {
      // Stays empty when the scan ends normally, which is what an edge without a `failure`
      // expects.
      failure = f.message();
    }
    EXPECT_EQ(failure, edge.failure);
    EXPECT_TRUE(run.fileSystem.openDescriptors().empty());
    // Checked after a failure too: records written before it must still be in the file.
    EXPECT_EQ(readFile(run.path("file1.dat")), edge.records);
    EXPECT_EQ(run.trimmedRow(7), edge.row7);
  }
}

TEST_F(ListingScannerTest, ACountBeyondSinglePrecisionFails) {
  try {
    // The five characters after the colon are exactly "1E+39", above the largest single-precision
    // value of about 3.4E+38.
    scan(crlfLines({"# Downloads:1E+39"}));
    // Without this, a scan that ended normally would skip the check in the handler unnoticed.
    FAIL() << "no failure";
  } catch (const sys::Failure& failure) {
    EXPECT_EQ(failure.message(), "number out of range in listing \"FILES.LST\"" +
                                     testing_support::foundAs("files.lst") + ": 1E+39");
  }
  EXPECT_EQ(fx.trimmedRow(7), "Downloaded files found =  1");  // shown before the count is read
}

TEST_F(ListingScannerTest, AMissingListingFailsBeforeFile1IsCreated) {
  try {
    testing_support::scanListing(fx, "NOTHERE.LST");
    FAIL() << "no failure";
  } catch (const sys::Failure& failure) {
    // Only the start of the message is compared; the rest is printed if the check fails.
    EXPECT_EQ(failure.message().rfind("cannot open listing \"NOTHERE.LST\"", 0), 0u)
        << failure.message();
  }
  // The listing must be opened before "file1.dat" is created, but after the heading on row 5 is
  // shown.
  EXPECT_FALSE(fileExists(fx.path("file1.dat")));
  EXPECT_EQ(fx.trimmedRow(5), "Analyzing file listing.....");
}

}  // namespace
