/*
 * Checks the colour bulletin as it stands on disk against the golden samples. Each test sets up
 * new FakeServices, has the bulletin written, and calls putInPlace before it reads the file. One
 * test compares every byte; another takes the bytes apart, so that a difference shows as a line
 * length or a cursor row; the last writes two bulletins to one path.
 */
#include "bulletin/ansi_bulletin.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

#include "bulletin/golden_bulletins.h"
#include "bulletin/plain_bulletin.h"
#include "support/fake_services.h"
#include "system/files/files.h"

namespace {

using golden::crlfLines;
using testing_support::readFile;
using testing_support::writeFile;

TEST(AnsiBulletinTest, WritesTheColourTableByteForByte) {
  for (const golden::Sample& sample : golden::samples()) {
    testing_support::FakeServices fx;
    // A bulletin takes about 1,650 bytes plus its heading, so with 5,000 old bytes in place a tail
    // left over would show.
    writeFile(fx.path("top.ans"), std::string(5000, 'x'));
    bulletin::writeAnsiBulletin(fx.services(), "top.ans", sample.heading, sample.topList);
    fx.outputs.putInPlace();
    EXPECT_EQ(readFile(fx.path("top.ans")), sample.colour) << sample.what;
  }
}

TEST(AnsiBulletinTest, LinesHaveTheirLengthsAndCursorRows) {
  for (const golden::Sample& sample : golden::samples()) {
    testing_support::FakeServices fx;
    bulletin::writeAnsiBulletin(fx.services(), "top.ans", sample.heading, sample.topList);
    fx.outputs.putInPlace();
    std::string bytes = readFile(fx.path("top.ans"));
    std::vector<std::string> lines = crlfLines(bytes);
    ASSERT_EQ(lines.size(), 20u) << sample.what;
    std::size_t credit = std::string("the Zelvorin developers").size();
    std::vector<std::size_t> lengths = {8, 9, 13 + sample.heading.size(), 93, 135, 81};
    lengths.insert(lengths.end(), 4, 111);  // table rows 1 to 4
    // From table row 5 on the cursor row has two digits, ESC "[10H" after ESC "[9H", which adds a
    // byte.
    lengths.insert(lengths.end(), 6, 112);  // table rows 5 to 10
    lengths.insert(lengths.end(), {82, 5, 31 + credit, 15});
    for (std::size_t i = 0; i < lines.size(); ++i) {
      EXPECT_EQ(lines[i].size(), lengths[i]) << sample.what << ", line " << i + 1;
    }
    EXPECT_EQ(lines[17], "\x1b[17H");
    EXPECT_TRUE(bytes.starts_with("@MOREON@\r\n\x1b[40m\x1b[2J"));
    EXPECT_TRUE(bytes.ends_with("\x1b[20H\x1b[0m@MORE@\r\n"));

    // The cursor rows in file order, leaving out the heading (which may hold sequences itself):
    // it starts after line 1, line 2, ESC "[2H", ESC "[1;37m" and two blanks.
    std::string withoutHeading = bytes;
    withoutHeading.erase(10 + 11 + 4 + 7 + 2, sample.heading.size());
    std::vector<int> rows;
    std::regex cursor("\x1b\\[([0-9]+)H");
    for (std::sregex_iterator it(withoutHeading.begin(), withoutHeading.end(), cursor), end;
         it != end; ++it) {
      rows.push_back(std::stoi((*it)[1]));
    }
    // Rows 1 and 19 are missing because no line moves the cursor there: the credit is on 18 and
    // the closing line on 20.
    EXPECT_EQ(rows,
              (std::vector<int>{2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 20}))
        << sample.what;
  }
}

TEST(AnsiBulletinTest, SamePathForBothBulletinsEndsHoldingTheColourOne) {
  golden::Sample sample = golden::samples()[0];
  const rank::TopList& list = sample.topList;
  testing_support::FakeServices fx;
  bulletin::writePlainBulletin(fx.services(), "top.txt", sample.heading, list);
  bulletin::writeAnsiBulletin(fx.services(), "top.txt", sample.heading, list);
  fx.outputs.putInPlace();  // in the order they were written
  EXPECT_EQ(readFile(fx.path("top.txt")), sample.colour);
  // A single entry shows that neither write left a temporary file beside the bulletin.
  int entries = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(fx.dir.path())) {
    ++entries;
  }
  EXPECT_EQ(entries, 1);
}

}  // namespace
