/*
 * Writes records to "file1.dat", ranks them and checks what comes out: the places in the
 * RankTable, the lines of "file4.dat", the TopList and the progress rows on the screen. The
 * fixture turns pairs of name and count text into record lines and leaves the table and the list
 * for the test to look at. Boards of more than 200 records are held against a plain selection sort
 * written here, since the order of equal counts depends on its exchanges. The last test compares
 * the table that a RankTablePreload gathers while the records go by with the one loadRankTable
 * gets from the finished file.
 */
#include "rank/ranking.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "support/fake_services.h"
#include "support/listing_builder.h"
#include "support/reader_run.h"
#include "system/console/console.h"
#include "system/files/files.h"
#include "text/parse_number.h"
#include "text/record_line.h"

namespace {

using testing_support::readFile;
using testing_support::writeFile;

using Records = std::vector<std::pair<std::string, std::string>>;  // name, count text

// A place that no record fills holds twelve zero bytes as its name in "file4.dat", not blanks.
// That sets it apart from a record with an empty name, which is written as twelve blanks.
const std::string kUnusedLine = "\"" + std::string(12, '\0') + "\",0\r\n";
const std::string kBlankName(18, ' ');

// The text must not be longer than `width`: the difference is unsigned and would wrap round to a
// huge length.
std::string padded(const std::string& text, std::size_t width) {
  return text + std::string(width - text.size(), ' ');
}

class RankingTest : public ::testing::Test {
 protected:
  testing_support::FakeServices fx;
  std::unique_ptr<rank::RankTable> table = std::make_unique<rank::RankTable>();
  rank::TopList topList;

  void rankRecords(const Records& records) {
    std::string lines;
    for (const auto& [name, count] : records) lines += "\"" + name + "\"," + count + "\r\n";
    writeFile(fx.path("file1.dat"), lines);
    // A colour other than the 9 that the tests expect in the progress rows, so that a 9 found
    // there was set by the ranking and not left over from before.
    fx.console.setColor(14, 0);
    rank::rankRecords(fx.services(), fx.progress, *table, topList);
  }
};

// The sort is not stable, and these orders pin that down. With E 1, F 1, G 2 the first step
// exchanges G with E, which gives G, F, E; a stable sort would give G, E, F. In the first case C
// is exchanged with B, which still lands before D.
TEST_F(RankingTest, EqualCountsEndInTheOrderTheExchangesLeave) {
  struct Case {
    Records records;
    std::vector<std::string> order;
  };
  const std::vector<Case> cases = {
      {{{"A", "5"}, {"B", "3"}, {"C", "5"}, {"D", "3"}}, {"A", "C", "B", "D"}},
      {{{"E", "1"}, {"F", "1"}, {"G", "2"}}, {"G", "F", "E"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.order.front());
    // A fresh table for each case, so that no entry of the case before can stand in for a missing
    // one.
    table = std::make_unique<rank::RankTable>();
    rankRecords(c.records);
    for (std::size_t k = 0; k < c.order.size(); ++k) {
      EXPECT_EQ(topList[k + 1].name.text(), padded(c.order[k], 18)) << k + 1;
    }
  }
}

TEST_F(RankingTest, NothingToRankGivesThirtyEmptyPlaces) {
  rankRecords({});
  EXPECT_EQ(table->rankedCount, 0);
  // With no records there is no step to report, so both progress rows stay blank.
  EXPECT_EQ(fx.trimmedRow(9), "");
  EXPECT_EQ(fx.trimmedRow(10), "");
  std::string expected;
  for (int k = 1; k <= 30; ++k) expected += kUnusedLine;
  EXPECT_EQ(readFile(fx.path("file4.dat")), expected);
  // The zero bytes of the unused lines come back as 18 blanks in the list, with the count text
  // "0".
  for (int k = 1; k <= 30; ++k) {
    EXPECT_EQ(topList[k].name.text(), kBlankName) << k;
    EXPECT_EQ(topList[k].count, "0") << k;
  }
  EXPECT_TRUE(fx.fileSystem.openDescriptors().empty());
}

TEST_F(RankingTest, FiveRecordsFillTheFirstFivePlaces) {
  // The old file is far longer than the thirty new lines, so text left behind by a write that did
  // not replace the whole file would show in the comparison.
  writeFile(fx.path("file4.dat"), std::string(5000, 'x') + "\r\n");  // left by an earlier run
  rankRecords({{"ROCKET.ZIP  ", "37"},
               {"GAME.ARJ    ", "5"},
               {"BIG.ZIP", "123456"},
               {"HALF.ZIP", "2.5"},
               {"", "1"}});
  std::string expected =
      "\"BIG.ZIP     \",123456\r\n"
      "\"ROCKET.ZIP  \",37\r\n"
      "\"GAME.ARJ    \",5\r\n"
      "\"HALF.ZIP    \",2.5\r\n"
      "\"            \",1\r\n";
  // The fifth record has an empty name and still takes its place by its count 1; the unused lines
  // start at the sixth place.
  for (int k = 6; k <= 30; ++k) expected += kUnusedLine;
  EXPECT_EQ(readFile(fx.path("file4.dat")), expected);

  // The count is read back whole, however long its text; the bulletins place it.
  const std::vector<std::pair<std::string, std::string>> places = {
      {"BIG.ZIP" + std::string(11, ' '), "123456"},
      {"ROCKET.ZIP" + std::string(8, ' '), "37"},
      {"GAME.ARJ" + std::string(10, ' '), "5"},
      {"HALF.ZIP" + std::string(10, ' '), "2.5"},
      {kBlankName, "1"},
  };
  for (int k = 1; k <= 30; ++k) {
    auto [name, count] = k <= 5 ? places[k - 1] : std::make_pair(kBlankName, std::string("0"));
    EXPECT_EQ(topList[k].name.text(), name) << k;
    EXPECT_EQ(topList[k].count, count) << k;
  }
}

TEST_F(RankingTest, NamesOfTodaysBoardsKeepTheir17BytesInTheTopFile) {
  // Counts are held in single precision and written with seven digits: 4294967295 becomes
  // 4.294967E+09, while 1234567 just fits and stays whole.
  rankRecords({{"linux-ke~1.tar.xz", "4294967295"}, {"THIRTEEN.BYTE", "1234567"}, {"A.ZIP", "7"}});
  // A name past the listing's 12 columns to its last byte; a shorter one in 12 columns, as ever.
  std::string expected =
      "\"linux-ke~1.tar.xz\",4.294967E+09\r\n"
      "\"THIRTEEN.BYTE\",1234567\r\n"
      "\"A.ZIP       \",7\r\n";
  for (int k = 4; k <= 30; ++k) expected += kUnusedLine;
  EXPECT_EQ(readFile(fx.path("file4.dat")), expected);
  EXPECT_EQ(topList[1].name.text(), padded("linux-ke~1.tar.xz", 18));
  EXPECT_EQ(topList[1].count, "4.294967E+09");
  EXPECT_EQ(topList[2].name.text(), padded("THIRTEEN.BYTE", 18));
  EXPECT_EQ(topList[2].count, "1234567");
}

// At 200 records the whole table is still put in order, not just the thirty places of the top
// list. The counts arrive rising, so place k must end with 201 - k: 200 at the first place, 171 at
// the thirtieth and 1 at the last.
TEST_F(RankingTest, TwoHundredRecordsAreSortedAndTheFirstThirtyCut) {
  Records records;
  for (int count = 1; count <= 200; ++count) records.push_back({"F", std::to_string(count)});
  rankRecords(records);
  for (int k = 1; k <= 30; ++k) {
    EXPECT_EQ(topList[k].count, std::to_string(201 - k)) << k;
  }
  for (int k = 1; k <= 200; ++k) EXPECT_EQ(table->entries[k].count, 201 - k) << k;
  // The untrimmed row shows the blanks printed after the dots, and the trimmed one that nothing
  // else follows them.
  EXPECT_EQ(fx.row(9).substr(0, 15), "Working .....  ");
  EXPECT_EQ(fx.trimmedRow(9), "Working .....");
  EXPECT_EQ(fx.row(10).substr(0, 29), "Percent Complete .....  100  ");
  EXPECT_EQ(fx.trimmedRow(10), "Percent Complete .....  100");
  for (int row : {9, 10}) {
    EXPECT_EQ(fx.foregroundAt(row, 1), 9) << row;
    EXPECT_EQ(fx.foregroundAt(row, 14), 9) << row;
  }
  // Column 25 holds the first digit of the 100: the label and its dots take 22 columns and two
  // blanks follow.
  EXPECT_EQ(fx.foregroundAt(10, 25), 9);
  EXPECT_EQ(fx.console.screen().row, 11);
  EXPECT_EQ(fx.console.screen().column, 1);
}

// The selection sort over every record, as a table of any size would run it: each step takes the
// first record of the largest count from its place on and exchanges it with the one there.
Records selectionSorted(Records records) {
  for (std::size_t i = 0; i < records.size(); ++i) {
    std::size_t best = i;
    for (std::size_t j = i + 1; j < records.size(); ++j) {
      // The comparison must stay strict: with >= the last of several equal counts would be taken
      // instead of the first, and the order of ties would differ from the one the ranking is held
      // to.
      if (std::stof(records[j].second) > std::stof(records[best].second)) best = j;
    }
    // The record that gives up its place moves to where the best one stood, possibly behind others
    // of its own count. This is what reorders ties, so shifting the records along instead would
    // not be the same sort.
    std::swap(records[i], records[best]);
  }
  return records;
}

TEST_F(RankingTest, MoreThan200RecordsTakeTheFirst30PlacesTheWholeSortWouldGive) {
  std::mt19937 random(20261225);
  for (int round = 0; round < 40; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    // Many ties: a few popular files among hundreds tied low, or everything alike.
    int files = 201 + static_cast<int>(random() % 3000);
    int popular = static_cast<int>(random() % 60);
    int low = static_cast<int>(random() % 4);
    Records records;
    for (int i = 0; i < files; ++i) {
      // About `popular` of the files get a count from low + 1 to low + 8, the rest `low` or one
      // less. With low = 0 that includes -1. Where fewer than 30 are popular, the cut at place 30
      // falls among the tied files, whose order hangs on the earlier exchanges.
      int count = static_cast<int>(random() % static_cast<unsigned>(files)) < popular
                      ? low + 1 + static_cast<int>(random() % 8)
                      : low - static_cast<int>(random() % 2);
      records.push_back({"F" + std::to_string(i), std::to_string(count)});
    }
    table = std::make_unique<rank::RankTable>();
    rankRecords(records);
    Records sorted = selectionSorted(records);
    std::string expected;
    for (int k = 0; k < 30; ++k) {
      expected += "\"" + padded(sorted[k].first, 12) + "\"," + sorted[k].second + "\r\n";
      EXPECT_EQ(topList[k + 1].name.text(), padded(sorted[k].first, 18)) << k + 1;
    }
    EXPECT_EQ(readFile(fx.path("file4.dat")), expected);
    // The count of ranked records is that of the whole board, although the places compared here
    // are the first 30.
    EXPECT_EQ(table->rankedCount, files);
  }
}

TEST_F(RankingTest, MoreThan200RecordsShowTheProgressOfTheirFirst30Steps) {
  Records records;
  // With all counts equal the first record of the largest count is the one already in place, so no
  // step moves anything and F0 to F29 come out in order.
  for (int i = 0; i < 5000; ++i) records.push_back({"F" + std::to_string(i), "0"});
  rankRecords(records);
  EXPECT_EQ(fx.trimmedRow(9), "Working .....");
  EXPECT_EQ(fx.trimmedRow(10), "Percent Complete .....  100");
  // All tied: the first 30 in the order of the listing.
  for (int k = 1; k <= 30; ++k) {
    EXPECT_EQ(topList[k].name.text(), padded("F" + std::to_string(k - 1), 18)) << k;
  }
}

TEST(PercentComplete, IsTheWholePartOfTheShareExceptFourStepsOneLower) {
  // The pairs are a step and the number of steps. 53 of 100 gives 52 instead of 53, and 106 of
  // 200, the same share, gives 52 too; 59 of 100 and 118 of 200 both give 58.
  const std::set<std::pair<int, int>> oneLower = {{53, 100}, {59, 100}, {106, 200}, {118, 200}};
  for (int n : {1, 3, 7, 100, 200}) {
    for (int i = 1; i <= n; ++i) {
      int expected = 100 * i / n - (oneLower.count({i, n}) ? 1 : 0);
      EXPECT_EQ(rank::percentComplete(static_cast<float>(i), static_cast<float>(n)), expected)
          << i << " of " << n;
    }
  }
  // The share is cut, not rounded: 3 of 7 is 42.86 percent and shows as 42.
  std::vector<float> seven;
  for (int i = 1; i <= 7; ++i) seven.push_back(rank::percentComplete(static_cast<float>(i), 7));
  EXPECT_EQ(seven, (std::vector<float>{14, 28, 42, 57, 71, 85, 100}));
}

// Compares two tables place by place. The places count from 1, so entry 0 is left out, whereas
// `later` is compared from its index 0, with the position kept beside each entry. The sizes are
// asserted before the loops, which index both tables by the length of the loaded one.
void expectSameTable(const rank::RankTable& taken, const rank::RankTable& loaded) {
  EXPECT_EQ(taken.rankedCount, loaded.rankedCount);
  ASSERT_EQ(taken.entries.size(), loaded.entries.size());
  for (std::size_t k = 1; k < loaded.entries.size(); ++k) {
    EXPECT_EQ(taken.entries[k].name, loaded.entries[k].name) << k;
    EXPECT_EQ(taken.entries[k].count, loaded.entries[k].count) << k;
  }
  ASSERT_EQ(taken.later.size(), loaded.later.size());
  for (std::size_t k = 0; k < loaded.later.size(); ++k) {
    EXPECT_EQ(taken.later[k].position, loaded.later[k].position) << k;
    EXPECT_EQ(taken.later[k].entry.name, loaded.later[k].entry.name) << k;
    EXPECT_EQ(taken.later[k].entry.count, loaded.later[k].entry.count) << k;
  }
}

// The table taken while a board is read against the one loaded from "file1.dat" afterwards, over
// random boards of fewer and more than 200 files with counts tied, fractional and beyond seven
// digits: listings read as a run reads them, and records of any bytes (double quotes, zero bytes,
// CR and LF, which read back otherwise) written as a run writes them.
TEST(RankTablePreloadTest, TakesTheTableThatFile1Gives) {
  std::mt19937 random(20270104);
  const char* names[] = {"A.ZIP", "ROCKET.ZIP", "SAY\"HI\".ARJ", "  SPACE.ZIP", "GAME.ARJ"};
  const char* odd[] = {"2.5", "1E8", "3E9", "12345678", "-3", "x", ".5"};
  const std::string bytes[] = {"A", "\"", std::string(1, '\0'), "\r", "\n", " ", ",", "\xC4"};
  int held = 0, notHeld = 0;
  for (int round = 0; round < 120; ++round) {
    int files = 5 + static_cast<int>(random() % 700);
    int spread = 1 + static_cast<int>(random() % 40);
    // Mostly boards that no thinning pass changes: fewer than 30 files with 2 downloads or more
    // (the others 0 or 1), or 200 files or fewer.
    int reaching = round % 4 == 3 ? files : static_cast<int>(random() % 30);
    // One count in 60 is an odd text. Of the others about `reaching` in a board are drawn from 0
    // to spread - 1 and the rest are 0 or 1; where `reaching` equals `files`, the second branch is
    // not taken at all.
    auto count = [&] {
      if (random() % 60 == 0) return std::string(odd[random() % 7]);
      if (static_cast<int>(random() % static_cast<unsigned>(files)) >= reaching) {
        return std::to_string(random() % 2);
      }
      return std::to_string(static_cast<int>(random() % spread));
    };
    SCOPED_TRACE("round " + std::to_string(round) + ", " + std::to_string(files) + " files");
    testing_support::FakeServices fx(1 << 12);
    rank::RankTablePreload preload;
    // Two rounds in three feed the preload through the listing scanner; the third writes the
    // records itself and hands each to the preload.
    if (round % 3 != 2) {
      std::string listing;
      for (int i = 0; i < files; ++i) {
        listing += testing_support::entryLine(names[random() % 5] + std::to_string(i % 97)) +
                   "\r\n" + testing_support::downloadLine(count()) + "\r\n";
      }
      writeFile(fx.path("files.lst"), listing);
      testing_support::scanListing(fx, "files.lst", nullptr, nullptr, nullptr, &preload);
    } else {
      fx.files.openForWriting(2, "file1.dat");
      for (int i = 0; i < files; ++i) {
        std::string name;
        for (int b = static_cast<int>(random() % 17); b > 0; --b) {
          // Most bytes are "A" or \xC4, as random() % 2 * 7 is 0 or 7. One in 50 is drawn from all
          // the others and \xC4, which keeps names with zero bytes or line ends rare enough for
          // many boards to be held.
          name += random() % 50 == 0 ? bytes[1 + random() % 7] : bytes[random() % 2 * 7];
        }
        // Parsed once, so that the file and the preload get the very same value.
        float value = text::parseSingle(count());
        text::writeRecord(fx.files.writer(2), name, value);
        preload.add(name, value);
      }
      fx.files.closeFile(2);
    }
    rank::RankTable loaded;
    rank::loadRankTable(fx.services(), loaded);
    // A preload may decline to hold a table. Such a round has nothing to compare and is counted,
    // so that the totals at the end show that the comparison really ran.
    if (!preload.holdsTable()) {
      ++notHeld;
      continue;
    }
    ++held;
    expectSameTable(preload.table(), loaded);
  }
  // Most tables were taken; not those that took a name with a zero byte, a CR or an LF, nor
  // those of boards that a pass thins.
  EXPECT_GT(held, 60);
  EXPECT_GT(notHeld, 20);
}

}  // namespace
