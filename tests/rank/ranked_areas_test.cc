// The areas kept beside the work files give each ranked place the area of the very record the
// ranking put there, however the thinning ended.
#include "rank/ranked_areas.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>

#include "rank/ranking.h"
#include "rank/thinning.h"
#include "run/reading/record_file_sink.h"
#include "support/fake_services.h"

namespace {

struct Board {
  std::vector<float> counts;
  std::vector<std::string> areas;
};

// Reads `board` as a run does (records named by their number, so that the ranked places tell
// which record each holds), thins and ranks it, and checks each place's area against the record
// that place holds. Gives the number of records ranked.
float expectAreasOfThePlaces(const Board& board, bool forecastPath) {
  testing_support::FakeServices fx(1 << 12);
  rank::ThinningForecast forecast;
  rank::RankedAreas areas;
  run::RecordFileSink sink(fx.files, fx.progress, nullptr, &forecast, &areas);
  sink.begin("the board");
  std::map<std::string, std::string> areaOf;
  for (std::size_t i = 0; i < board.counts.size(); ++i) {
    std::string name = "F" + std::to_string(i);
    areaOf[name] = board.areas[i];
    sink.take(name, board.counts[i], board.areas[i]);
  }
  sink.finish();
  rank::Thinning thinning(fx.services(), fx.progress);
  thinning.thin(forecastPath ? &forecast : nullptr);
  auto table = std::make_unique<rank::RankTable>();
  rank::TopList topList;
  rank::rankRecords(fx.services(), fx.progress, *table, topList);

  std::vector<std::optional<std::string>> found = areas.placeAreas(*table, thinning.threshold());
  std::size_t places = std::min<std::size_t>(30, static_cast<std::size_t>(table->rankedCount));
  EXPECT_EQ(found.size(), places);
  for (std::size_t k = 1; k <= std::min(places, found.size()); ++k) {
    std::string name(table->entries[k].name.text());
    name.erase(name.find_last_not_of(' ') + 1);
    const std::string& area = areaOf.at(name);
    EXPECT_EQ(found[k - 1], area.empty() ? std::nullopt : std::optional(area))
        << "place " << k << " (" << name << ")";
  }
  return table->rankedCount;
}

TEST(RankedAreasTest, EachPlaceGetsTheAreaOfItsRecordHoweverTheThinningEnds) {
  std::mt19937 random(20270104);
  using Count = std::function<float(std::size_t, std::size_t)>;  // of the record i of n
  const std::pair<const char*, Count> shapes[] = {
      {"few distinct counts", [&](std::size_t, std::size_t) { return float(random() % 6); }},
      {"long-tailed",
       [&](std::size_t, std::size_t) {
         return random() % 10 < 8 ? float(random() % 3) : float(random() % 400);
       }},
      {"rising", [](std::size_t i, std::size_t) { return float(i); }},
      {"falling", [](std::size_t i, std::size_t n) { return float(n - i); }},
      {"all alike", [](std::size_t, std::size_t) { return 4.0f; }},
      {"a young board: a few popular files and hundreds tied",
       [&](std::size_t, std::size_t) {
         unsigned pick = random() % 100;
         return pick < 3 ? float(10 + random() % 90) : pick < 40 ? 3.0f : float(random() % 2);
       }},
      {"halves", [&](std::size_t, std::size_t) { return float(random() % 40) / 2; }},
      {"fractions above the last pass's threshold",
       [&](std::size_t, std::size_t) {
         const float counts[] = {0, 0, 0, 0, 2, 2, 2.5f, 2.5f, 2.5f, 2.75f};
         return random() % 200 == 0 ? 5.0f : counts[random() % 10];
       }},
      {"beyond seven digits",
       [&](std::size_t, std::size_t) {
         return random() % 16 == 0 ? 1.5e7f + float(random() % 64) : 0;
       }},
  };
  const char* areaNames[] = {"games", "utils", "", "caf\xc3\xa9", "text"};
  int thinnedPastTwoHundred = 0;
  for (int round = 0; round < 160; ++round) {
    const auto& [shape, count] = shapes[round % std::size(shapes)];
    std::size_t sizes[] = {1 + random() % 40, 150 + random() % 120, 300 + random() % 2500};
    std::size_t n = sizes[(round / std::size(shapes)) % 3];
    Board board;
    for (std::size_t i = 0; i < n; ++i) {
      board.counts.push_back(count(i, n));
      board.areas.push_back(areaNames[random() % std::size(areaNames)]);
    }
    SCOPED_TRACE(std::string(shape) + ", " + std::to_string(n) + " records, round " +
                 std::to_string(round));
    // Every pass through the work files, where they are few enough to be quick.
    float ranked = expectAreasOfThePlaces(board, n > 300 || round % 2 == 0);
    if (ranked > 200 && ranked < static_cast<float>(n)) thinnedPastTwoHundred += 1;
  }
  // The rounds reached the end of the thinning where the records ranked are more than 200.
  EXPECT_GT(thinnedPastTwoHundred, 5);
}

// A command between the reading and the ranking (a sysop's COMSPEC) renamed the records: no place
// is given an area that may not be its own.
TEST(RankedAreasTest, RecordsChangedOnTheWayGetNoArea) {
  testing_support::FakeServices fx;
  rank::RankedAreas areas;
  std::string changed;
  for (int i = 0; i < 40; ++i) {
    areas.add("F" + std::to_string(i), static_cast<float>(i % 9), "games");
    changed += "\"G" + std::to_string(i) + "\"," + std::to_string(i % 9) + "\r\n";
  }
  testing_support::writeFile(fx.path("file1.dat"), changed);
  auto table = std::make_unique<rank::RankTable>();
  rank::TopList topList;
  rank::rankRecords(fx.services(), fx.progress, *table, topList);
  std::vector<std::optional<std::string>> found = areas.placeAreas(*table, 1);
  EXPECT_EQ(found, std::vector<std::optional<std::string>>(30));
}

TEST(RankedAreasTest, ABoardWithoutAreasGivesNone) {
  Board board;
  for (int i = 0; i < 40; ++i) {
    board.counts.push_back(static_cast<float>(i % 7));
    board.areas.emplace_back();
  }
  expectAreasOfThePlaces(board, true);
}

}  // namespace
