// The paging marks a board knows, and the SAUCE record at the end of each bulletin: the lines each
// choice of marks leaves, the record's 128 bytes field by field, and an unchanged table that keeps
// its old file although the record's date is new.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "bulletin/ansi_bulletin.h"
#include "bulletin/bulletin_style.h"
#include "bulletin/golden_bulletins.h"
#include "bulletin/plain_bulletin.h"
#include "bulletin/preview.h"
#include "bulletin/sauce.h"
#include "support/fake_services.h"
#include "support/temp_dir.h"
#include "system/files/files.h"

namespace {

using bulletin::PagingMarks;
using golden::crlfJoined;
using golden::crlfLines;

// Works on its own copy, so the golden lines stay whole for the next case. The index counts from 0
// and must name an existing line.
std::vector<std::string> without(std::vector<std::string> lines, std::size_t index) {
  lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(index));
  return lines;
}

TEST(MarksTest, EachChoiceLeavesOutItsMarks) {
  golden::Sample sample = golden::sample("full");
  const std::string& heading = sample.heading;
  const rank::TopList& list = sample.topList;
  std::vector<std::string> plain = crlfLines(sample.plain);
  std::vector<std::string> colour = crlfLines(sample.colour);
  // Pins the places of the marks, which the removals below take for granted; ASSERT stops the test
  // if a golden file has them elsewhere.
  ASSERT_EQ(plain[0], "@MOREON@");
  ASSERT_EQ(plain[17], "@MORE@");
  ASSERT_EQ(colour[19], "\x1b[20H\x1b[0m@MORE@");

  EXPECT_EQ(bulletin::plainBulletinLines(heading, list, PagingMarks::kMoreOn), plain);
  EXPECT_EQ(bulletin::plainBulletinLines(heading, list, PagingMarks::kMore), without(plain, 0));
  EXPECT_EQ(bulletin::plainBulletinLines(heading, list, PagingMarks::kNone),
            without(without(plain, 17), 0));

  EXPECT_EQ(bulletin::ansiBulletinLines(heading, list, PagingMarks::kMoreOn), colour);
  EXPECT_EQ(bulletin::ansiBulletinLines(heading, list, PagingMarks::kMore), without(colour, 0));
  std::vector<std::string> none = without(colour, 0);
  // Unlike in the plain bulletin, kNone takes only the text of the mark here, so 19 lines remain,
  // as with kMore.
  none.back() = "\x1b[20H\x1b[0m";  // the closing line keeps its cursor and its reset
  EXPECT_EQ(bulletin::ansiBulletinLines(heading, list, PagingMarks::kNone), none);
}

// Goes from the last byte to the first, shifting what it has by eight bits: the bytes 34 12 in hex
// give 0x12, then 0x1234. The cast keeps bytes from 0x80 up from being sign-extended where char is
// signed. A size above 4 would lose the upper bytes.
std::uint32_t littleEndian(const std::string& bytes, std::size_t at, int size) {
  std::uint32_t value = 0;
  for (int i = size - 1; i >= 0; --i) {
    value = (value << 8) | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
  }
  return value;
}

// The fields of SAUCE 00.5 at their offsets: ID 0 (5), version 5 (2), title 7 (35), author 42
// (20), group 62 (20), date 82 (8), file size 90 (4), data type 94, file type 95, TInfo1 to 4 at
// 96, 98, 100, 102 (2 each), comments 104, flags 105, TInfoS 106 (22).
TEST(SauceTest, TheRecordsFieldsAtTheirOffsets) {
  // 33 bytes with four CR LF, the last of them ending an empty line; the file size and the line
  // count checked below follow from these.
  std::string body = "@MOREON@\r\n  Top files\r\n@MORE@\r\n\r\n";
  // The heading's leading blanks are dropped before the cut to 35 bytes; cutting first would lose
  // three more characters of the title.
  std::string record =
      bulletin::sauceRecord(body, "   Top 30 downloads on The Night Owl BBS, updated nightly  ",
                            bulletin::SauceFileType::kAnsi, "20261225");
  ASSERT_EQ(record.size(), 128u);
  EXPECT_EQ(record.substr(0, 5), "SAUCE");
  EXPECT_EQ(record.substr(5, 2), "00");
  EXPECT_EQ(record.substr(7, 35), "Top 30 downloads on The Night Owl B");
  EXPECT_EQ(record.substr(42, 20), "Zelvorin" + std::string(12, ' '));
  EXPECT_EQ(record.substr(62, 20), std::string(20, ' '));
  EXPECT_EQ(record.substr(82, 8), "20261225");
  EXPECT_EQ(littleEndian(record, 90, 4), body.size());
  EXPECT_EQ(record[94], 1);  // character
  EXPECT_EQ(record[95], 1);  // ANSi
  EXPECT_EQ(littleEndian(record, 96, 2), 80u);
  EXPECT_EQ(littleEndian(record, 98, 2), 4u);  // CR LF line ends
  EXPECT_EQ(littleEndian(record, 100, 2), 0u);
  EXPECT_EQ(littleEndian(record, 102, 2), 0u);
  EXPECT_EQ(record[104], 0);
  EXPECT_EQ(record[105], 0);
  // This field is filled up with zero bytes, 7 + 15 = 22, where the title, author and group are
  // filled with blanks.
  EXPECT_EQ(record.substr(106, 22), std::string("IBM VGA") + std::string(15, '\0'));

  std::string plain =
      bulletin::sauceRecord(body, "Short", bulletin::SauceFileType::kAscii, "20261225");
  EXPECT_EQ(plain.substr(7, 35), "Short" + std::string(30, ' '));
  EXPECT_EQ(plain[95], 0);  // ASCII
}

// The record needs eight digits whatever the date: month 1 and day 9 become 01 and 09, and the
// year 987 becomes 0987.
TEST(SauceTest, TheDateIsTodayByTheRunsClock) {
  testing_support::FakeServices fx;
  fx.clock.set({{2027, 1, 9}, 3, 30, 0});
  EXPECT_EQ(bulletin::sauceDate(fx.clock), "20270109");
  fx.clock.set({{987, 12, 31}, 23, 59, 0});
  EXPECT_EQ(bulletin::sauceDate(fx.clock), "09871231");
}

TEST(SauceTest, BothBulletinsEndWithTheirRecord) {
  const rank::TopList list = golden::sample("full").topList;
  // The line counts expected for each choice of marks: from kMore to kNone the plain bulletin goes
  // from 18 lines to 17, but the colour one stays at 19, as its closing line remains.
  struct Case {
    PagingMarks marks;
    std::uint32_t plainLines, colourLines;
  } cases[] = {
      {PagingMarks::kMoreOn, 19, 20}, {PagingMarks::kMore, 18, 19}, {PagingMarks::kNone, 17, 19}};
  for (const Case& c : cases) {
    testing_support::FakeServices fx;
    bulletin::BulletinStyle style{c.marks, true, "20261225"};
    bulletin::writePlainBulletin(fx.services(), "top.asc", "Heading", list, style);
    bulletin::writeAnsiBulletin(fx.services(), "top.ans", "Heading", list, style);
    bulletin::writePreviewCopy(fx.services(), "Heading", list);
    fx.outputs.putInPlace();
    std::string plainBody = crlfJoined(bulletin::plainBulletinLines("Heading", list, c.marks));
    std::string colourBody = crlfJoined(bulletin::ansiBulletinLines("Heading", list, c.marks));
    std::string plain = testing_support::readFile(fx.path("top.asc"));
    std::string colour = testing_support::readFile(fx.path("top.ans"));
    // One byte 0x1A and the 128 of the record. ASSERT, because the substr calls below would throw
    // on a file that ends before its record.
    ASSERT_EQ(plain.size(), plainBody.size() + 129);
    ASSERT_EQ(colour.size(), colourBody.size() + 129);
    EXPECT_EQ(plain.substr(0, plainBody.size() + 1), plainBody + "\x1A");
    EXPECT_EQ(colour.substr(0, colourBody.size() + 1), colourBody + "\x1A");
    std::string plainRecord = plain.substr(plainBody.size() + 1);
    std::string colourRecord = colour.substr(colourBody.size() + 1);
    EXPECT_EQ(plainRecord[95], 0);
    EXPECT_EQ(colourRecord[95], 1);
    // The size in the record counts the body alone, without the 0x1A and the record itself.
    EXPECT_EQ(littleEndian(plainRecord, 90, 4), plainBody.size());
    EXPECT_EQ(littleEndian(colourRecord, 90, 4), colourBody.size());
    EXPECT_EQ(littleEndian(plainRecord, 98, 2), c.plainLines);
    EXPECT_EQ(littleEndian(colourRecord, 98, 2), c.colourLines);
    // The preview has no record.
    EXPECT_EQ(testing_support::readFile(fx.path("zelvorin.dat")),
              crlfJoined(bulletin::previewLines("Heading", list)));
  }
}

// Comparing whole files would find a new bulletin each day, since the record holds the date; the
// test holds the writer to judging by the rest.
TEST(SauceTest, AnUnchangedTableKeepsTheOldFileWhateverTheRecordsDate) {
  rank::TopList list = golden::sample("full").topList;
  testing_support::FakeServices fx;
  std::string body = crlfJoined(bulletin::plainBulletinLines("Heading", list));
  std::string yesterday =
      body + "\x1A" +
      bulletin::sauceRecord(body, "Heading", bulletin::SauceFileType::kAscii, "20261224");
  testing_support::writeFile(fx.path("top.asc"), yesterday);
  bulletin::writePlainBulletin(fx.services(), "top.asc", "Heading", list,
                               {PagingMarks::kMoreOn, true, "20261225"});
  fx.outputs.putInPlace();
  EXPECT_EQ(testing_support::readFile(fx.path("top.asc")), yesterday);
  EXPECT_EQ(fx.fileSystem.calls(testing_support::Operation::kRename), 0);  // left untouched

  // Another table, or another heading, is new, with the new date.
  list[1].count.assign("99999");
  bulletin::writePlainBulletin(fx.services(), "top.asc", "Heading", list,
                               {PagingMarks::kMoreOn, true, "20261225"});
  fx.outputs.putInPlace();
  std::string today = testing_support::readFile(fx.path("top.asc"));
  EXPECT_NE(today, yesterday);
  // The record is the last 128 bytes, and its date starts at offset 82.
  EXPECT_EQ(today.substr(today.size() - 128 + 82, 8), "20261225");
}

}  // namespace
