/*
 * Checks the plain-text bulletin against golden bytes, line lengths and hostile names. The first
 * two tests go the full way of a run: the writer produces the bulletin, putInPlace finishes the
 * output, and only then is the file read back. The last test skips the files and compares the line
 * builders of the plain, colour and preview forms on one list.
 */
#include "bulletin/plain_bulletin.h"

#include <gtest/gtest.h>

#include "bulletin/ansi_bulletin.h"
#include "bulletin/golden_bulletins.h"
#include "bulletin/preview.h"
#include "support/fake_services.h"
#include "system/files/files.h"

namespace {

using golden::crlfLines;
using testing_support::readFile;
using testing_support::writeFile;

TEST(PlainBulletinTest, WritesTheTableByteForByte) {
  for (const golden::Sample& sample : golden::samples()) {
    testing_support::FakeServices fx;
    // If the old file were overwritten in place and not replaced, its tail of x's would follow the
    // new bytes and the comparison would fail.
    writeFile(fx.path("top.bbs"), std::string(5000, 'x'));  // longer than the new bulletin
    bulletin::writePlainBulletin(fx.services(), "top.bbs", sample.heading, sample.topList);
    fx.outputs.putInPlace();
    EXPECT_EQ(readFile(fx.path("top.bbs")), sample.plain) << sample.what;
  }
}

TEST(PlainBulletinTest, LinesHaveTheirLengths) {
  for (const golden::Sample& sample : golden::samples()) {
    testing_support::FakeServices fx;
    bulletin::writePlainBulletin(fx.services(), "top.bbs", sample.heading, sample.topList);
    fx.outputs.putInPlace();
    std::string bytes = readFile(fx.path("top.bbs"));
    std::vector<std::string> lines = crlfLines(bytes);
    ASSERT_EQ(lines.size(), 19u) << sample.what;
    EXPECT_EQ(lines[0], "@MOREON@");
    EXPECT_EQ(lines[1], "  " + sample.heading) << sample.what;
    for (int line = 3; line <= 16; ++line) {
      EXPECT_EQ(lines[line - 1].size(), 77u) << sample.what << ", line " << line;
    }
    // The credit line is 45 bytes: 22 around the name and 23 for the name itself.
    EXPECT_EQ(lines[16].size(), 22u + std::string("the Zelvorin developers").size());
    EXPECT_TRUE(bytes.ends_with("@MORE@\r\n\r\n"));
    // The search starts at the third line: "@MOREON@" and its CR LF take 10 bytes, the CR LF after
    // the heading 2 more. A heading may bring escapes of its own.
    EXPECT_EQ(bytes.find('\x1b', lines[1].size() + 12), std::string::npos)
        << "no escape outside the heading";
  }
}

// A name is taken from text a caller may have uploaded: its control bytes are written as blanks
// in all three outputs, so that none of them can drive a caller's terminal.
TEST(PlainBulletinTest, ControlBytesOfANameAreWrittenAsBlanks) {
  rank::TopList list = golden::sample("full").topList;
  // The name has 15 bytes. The escape byte and the four control bytes before ".ZIP" become blanks,
  // and three more blanks fill the cell of 18.
  list[1].name.assign(std::string("\x1b]0;PWN\x07\x7f\x01\x1f.ZIP", 15));
  const std::string shown = "  ]0;PWN    .ZIP   ";  // the blank before the cell, then the cell
  std::vector<std::string> plain = bulletin::plainBulletinLines("Heading", list);
  EXPECT_EQ(plain[5].substr(2, 19), shown);
  std::vector<std::string> colour = bulletin::ansiBulletinLines("Heading", list);
  EXPECT_NE(colour[6].find("\x1b[33m ]0;PWN    .ZIP"), std::string::npos) << colour[6];
  std::vector<std::string> preview = bulletin::previewLines("Heading", list);
  // The preview lacks the colour bulletin's first line, so the same line has an index one lower.
  EXPECT_EQ(preview[5], colour[6]);
  for (const auto* lines : {&plain, &colour}) {
    for (const std::string& line : *lines) {
      // As unsigned char, CP437 bytes from 0x80 up compare as large values; a signed char would
      // make them negative and fail the test.
      for (unsigned char c : line) {
        EXPECT_TRUE(c == 0x1B || (c >= 0x20 && c != 0x7F)) << "byte " << int(c) << " in " << line;
      }
    }
  }
}

}  // namespace
