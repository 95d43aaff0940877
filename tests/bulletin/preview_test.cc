#include "bulletin/preview.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>

#include "bulletin/ansi_bulletin.h"
#include "bulletin/golden_bulletins.h"
#include "bulletin/plain_bulletin.h"
#include "run/run_program.h"
#include "run/run_sequence.h"
#include "support/fake_services.h"
#include "system/console/console.h"

namespace {

using golden::crlfLines;
using testing_support::readFile;
using testing_support::writeFile;

std::set<std::string> namesIn(const std::string& directory) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(directory)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

TEST(PreviewTest, WritesTheColourBulletinWithoutItsFirstAndLastLine) {
  for (const golden::Sample& sample : golden::samples()) {
    testing_support::FakeServices fx;
    writeFile(fx.path("zelvorin.dat"), std::string(5000, 'x'));  // left by an earlier run
    bulletin::writePreviewCopy(fx.services(), sample.heading, sample.topList);
    fx.outputs.putInPlace();
    std::string bytes = readFile(fx.path("zelvorin.dat"));
    EXPECT_EQ(bytes, sample.preview) << sample.what;
    std::vector<std::string> lines = crlfLines(bytes);
    ASSERT_EQ(lines.size(), 19u) << sample.what;
    EXPECT_EQ(bytes.front(), '\x1b');
    EXPECT_EQ(lines.back(), "\x1b[0m");
  }
}

TEST(PreviewTest, TypeShowsTheTableInItsColours) {
  golden::Sample sample = golden::sample("full");
  const std::string& heading = sample.heading;
  std::vector<std::string> plain = crlfLines(sample.plain);
  const std::string boxTop = plain[2].substr(1);
  const std::string credit = plain[16].substr(2);
  testing_support::FakeServices fx;
  bulletin::writePreviewCopy(fx.services(), heading, sample.topList);
  fx.outputs.putInPlace();
  bulletin::showPreviewCopy(fx.services());

  // The table stands in the columns of the plain bulletin: its lines 2 to 16 on screen rows 2 to
  // 16 (row 3 starts with the column skipped by the cursor move), the credit line on row 18.
  for (int row = 2; row <= 16; ++row) {
    EXPECT_EQ(fx.row(row).substr(0, plain[row - 1].size()), plain[row - 1]) << "row " << row;
  }
  EXPECT_EQ(fx.row(3).substr(1, 76), boxTop);
  EXPECT_EQ(fx.trimmedRow(17), "");
  EXPECT_EQ(fx.trimmedRow(18), "  " + credit);
  for (int row : {1, 19, 20}) EXPECT_EQ(fx.trimmedRow(row), "") << "row " << row;

  // Attribute bytes (background * 16 + foreground) of runs of columns.
  struct Span {
    int row, from, to, attribute;
  };
  std::vector<Span> spans = {
      {2, 1, 2 + static_cast<int>(heading.size()), 0x0F},  // the heading: bold white on black
      {3, 2, 77, 0x09},                                    // boxTop: bold blue
      {4, 1, 2, 0x09},
      {5, 1, 77, 0x09},
      {16, 1, 77, 0x09},
      {18, 3, 2 + static_cast<int>(credit.size()), 0x07},  // normal
  };
  for (int shift : {0, 25, 50}) {  // the three columns of the table
    // Column headings: three blanks on red, the heading bold white on red, the bar bold blue.
    spans.push_back({4, 3 + shift, 5 + shift, 0x49});
    spans.push_back({4, 6 + shift, 26 + shift, 0x4F});
    spans.push_back({4, 27 + shift, 27 + shift, 0x09});
    // Entries bold yellow, the bar and the blank after it bold blue.
    for (int row = 6; row <= 15; ++row) {
      if (shift == 0) spans.push_back({row, 1, 3, 0x09});  // blank, bar, blank
      spans.push_back({row, 4 + shift, 26 + shift, 0x0E});
      spans.push_back({row, 27 + shift, std::min(28 + shift, 77), 0x09});
    }
  }
  for (const Span& span : spans) {
    for (int column = span.from; column <= span.to; ++column) {
      EXPECT_EQ(fx.console.screen().at(span.row, column).attribute, span.attribute)
          << "row " << span.row << ", column " << column;
    }
  }
}

// A bulletin named "zelvorin.dat" would be replaced by the preview copy: the run refuses it before
// it writes anything.
TEST(PreviewTest, ABulletinNamedAfterThePreviewIsRefused) {
  struct Case {
    std::string ansiPath, plainPath, message;
  } cases[] = {
      {"zelvorin.dat", "top.bbs",
       "the colour bulletin \"zelvorin.dat\" is the same file as the preview copy "
       "\"zelvorin.dat\""},
      {"top.ans", "ZELVORIN.DAT",
       "the plain bulletin \"ZELVORIN.DAT\" is the same file as the preview copy \"zelvorin.dat\""},
  };
  for (const Case& c : cases) {
    testing_support::FakeServices fx;
    writeFile(fx.path("files.lst"), "# Downloads: 3\r\n");
    writeFile(fx.path("zelvorin.dat"), "old preview\r\n");
    writeFile(fx.path("cfg.txt"),
              "files.lst\r\nHeading\r\n" + c.ansiPath + "\r\n" + c.plainPath + "\r\n");
    testing::internal::CaptureStderr();
    EXPECT_EQ(run::runProgram(fx.services(), {"CFG.TXT"}), 1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "zelvorin: " + c.message + "\n");
    EXPECT_EQ(namesIn(fx.dir.path()),
              (std::set<std::string>{"cfg.txt", "files.lst", "zelvorin.dat"}));
    EXPECT_EQ(readFile(fx.path("zelvorin.dat")), "old preview\r\n");
  }
}

}  // namespace
