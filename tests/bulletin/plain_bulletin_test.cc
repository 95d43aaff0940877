#include "bulletin/plain_bulletin.h"

#include <gtest/gtest.h>

#include "bulletin/expected_bulletin.h"
#include "support/fake_services.h"

namespace {

using expected_bulletin::crlfLines;
using testing_support::readFile;
using testing_support::writeFile;

TEST(PlainBulletinTest, WritesTheTableByteForByte) {
  for (const expected_bulletin::Sample& sample : expected_bulletin::samples()) {
    testing_support::FakeServices fx;
    writeFile(fx.path("top.bbs"), std::string(5000, 'x'));  // longer than the new bulletin
    bulletin::writePlainBulletin(fx.services(), "top.bbs", sample.heading,
                                 expected_bulletin::topListOf(sample.places));
    fx.files.putInPlace();
    EXPECT_EQ(
        readFile(fx.path("top.bbs")),
        expected_bulletin::crlfJoined(expected_bulletin::plainLines(sample.heading, sample.places)))
        << sample.what;
  }
}

TEST(PlainBulletinTest, LinesHaveTheirLengths) {
  for (const expected_bulletin::Sample& sample : expected_bulletin::samples()) {
    testing_support::FakeServices fx;
    bulletin::writePlainBulletin(fx.services(), "top.bbs", sample.heading,
                                 expected_bulletin::topListOf(sample.places));
    fx.files.putInPlace();
    std::string bytes = readFile(fx.path("top.bbs"));
    std::vector<std::string> lines = crlfLines(bytes);
    ASSERT_EQ(lines.size(), 19u) << sample.what;
    EXPECT_EQ(lines[0], "@MOREON@");
    EXPECT_EQ(lines[1], "  " + sample.heading) << sample.what;
    for (int line = 3; line <= 16; ++line) {
      EXPECT_EQ(lines[line - 1].size(), 77u) << sample.what << ", line " << line;
    }
    EXPECT_EQ(lines[16].size(), 22u + std::string("the Zelvorin developers").size());
    EXPECT_TRUE(bytes.ends_with("@MORE@\r\n\r\n"));
    EXPECT_EQ(bytes.find('\x1b', lines[1].size() + 12), std::string::npos)
        << "no escape outside the heading";
  }
}

}  // namespace
