// ENiGMA's file database, made for each test from the board's schema (examples/enigma/schema.sql)
// and rows of the kinds the board writes: counts as text ('3.0' too), several dl_count rows, none,
// internal areas, UTF-8 names; and files that are not such a database.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <utility>

#include "listing/board_readers.h"
#include "rank/ranked_areas.h"
#include "rank/ranking.h"
#include "rank/thinning.h"
#include "run/reading/record_file_sink.h"
#include "support/failure_of.h"
#include "support/fake_services.h"
#include "support/host.h"
#include "support/reader_run.h"
#include "support/temp_dir.h"

namespace {

using namespace testing_support;

// Makes the database `path` from the board's schema and `rows` (SQL).
void makeDatabase(const std::string& path, const std::string& rows) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  std::string script = readFile(std::string(ZELVORIN_SOURCE_DIR) + "/examples/enigma/schema.sql");
  char* error = nullptr;
  EXPECT_EQ(sqlite3_exec(db, (script + rows).c_str(), nullptr, nullptr, &error), SQLITE_OK)
      << (error ? error : "");
  sqlite3_free(error);
  sqlite3_close(db);
}

std::string fileRow(int id, const std::string& area, const std::string& name) {
  return "INSERT INTO file (file_id, area_tag, file_sha256, file_name, storage_tag, desc,"
         " upload_timestamp) VALUES (" +
         std::to_string(id) + ", '" + area + "', 'sha" + std::to_string(id) + "', '" + name +
         "', 'main', 'A file', '2024-05-01T12:00:00.000-06:00');";
}

std::string metaRow(int id, const std::string& name, const std::string& value) {
  return "INSERT INTO file_meta VALUES (" + std::to_string(id) + ", '" + name + "', '" + value +
         "');";
}

ReaderOutcome readDatabase(FakeServices& run, const listing::Exclusions& exclusions = {}) {
  return runReader(
      run,
      [&](listing::RecordSink& sink) {
        listing::EnigmaDatabase database(run.files, "DB/FILE.SQLITE3");
        database.read(sink);
      },
      &exclusions);
}

TEST(EnigmaReaderTest, EveryFileInTheOrderOfItsIdWithItsLargestCount) {
  FakeServices run;
  std::filesystem::create_directory(run.path("db"));
  makeDatabase(
      run.path("db/file.sqlite3"),
      // Inserted out of order: the ids give the order.
      fileRow(3, "retro_games", "DOOM19S.ZIP") + metaRow(3, "dl_count", "42") +
          metaRow(3, "byte_size", "2394707") + fileRow(1, "retro_games", "WOLF3D.ZIP") +
          metaRow(1, "dl_count", "3.0") + fileRow(2, "utils", "NOCOUNT.ZIP") +
          fileRow(4, "utils", "TWICE.ZIP") + metaRow(4, "dl_count", "7") +
          metaRow(4, "dl_count", "12.0") + fileRow(5, "system_temporary_download", "TEMP.ZIP") +
          metaRow(5, "dl_count", "99") + fileRow(6, "system_message_attachment", "ATTACH.ZIP") +
          metaRow(6, "dl_count", "98") +
          fileRow(7, "utils", "Caf\xC3\xA9-m\xC3\xBCsic-collection.zip") +
          metaRow(7, "dl_count", "5") + fileRow(8, "utils", "\xE2\x82\xAC.ZIP"));
  ReaderOutcome outcome = readDatabase(run);
  EXPECT_EQ(outcome.failure, "");
  EXPECT_EQ(outcome.records, recordLine("WOLF3D.ZIP", "3") + recordLine("NOCOUNT.ZIP", "0") +
                                 recordLine("DOOM19S.ZIP", "42") + recordLine("TWICE.ZIP", "12") +
                                 recordLine("Caf\x82-m\x81s~tion.zip", "5") +
                                 recordLine("?.ZIP", "0"));
  EXPECT_EQ(outcome.row7, "Downloaded files found =  6");

  listing::Exclusions exclusions;
  exclusions.addArea("RETRO_*");
  EXPECT_EQ(readDatabase(run, exclusions).records,
            recordLine("NOCOUNT.ZIP", "0") + recordLine("TWICE.ZIP", "12") +
                recordLine("Caf\x82-m\x81s~tion.zip", "5") + recordLine("?.ZIP", "0"));
}

TEST(EnigmaReaderTest, AZeroByteInANameIsDroppedBeforeTheNameIsShortened) {
  FakeServices run;
  std::filesystem::create_directory(run.path("db"));
  makeDatabase(run.path("db/file.sqlite3"),
               "INSERT INTO file (file_id, area_tag, file_sha256, file_name, storage_tag, desc,"
               " upload_timestamp) VALUES (1, 'utils', 'sha1', char(0) || 'LONG' || char(0) ||"
               " 'NAME-2024.ZIP', 'main', 'A file', '2024-05-01T12:00:00.000-06:00');" +
                   metaRow(1, "dl_count", "4"));
  EXPECT_EQ(readDatabase(run).records, recordLine("LONGNAME-2024.ZIP", "4"));
}

TEST(EnigmaReaderTest, AFileThatIsNotSuchADatabaseFails) {
  FakeServices run;
  std::filesystem::create_directory(run.path("db"));
  struct Case {
    const char* what;
    std::string bytes;
    std::string failure;
  } cases[] = {
      {"text", "file_id,area_tag\r\n",
       "\"DB/FILE.SQLITE3\" (db/file.sqlite3) is not an ENiGMA file database: file is not a "
       "database"},
      {"an empty file", "",
       "\"DB/FILE.SQLITE3\" (db/file.sqlite3) is not an ENiGMA file database: no table file_meta"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    writeFile(run.path("db/file.sqlite3"), c.bytes);
    EXPECT_EQ(failureOf([&] { listing::EnigmaDatabase(run.files, "DB/FILE.SQLITE3"); }), c.failure);
  }
  std::filesystem::remove(run.path("db/file.sqlite3"));
  makeDatabase(run.path("db/file.sqlite3"), "DROP TABLE file_meta;");
  EXPECT_EQ(failureOf([&] { listing::EnigmaDatabase(run.files, "DB/FILE.SQLITE3"); }),
            "\"DB/FILE.SQLITE3\" (db/file.sqlite3) is not an ENiGMA file database: no table "
            "file_meta");
  EXPECT_EQ(failureOf([&] { listing::EnigmaDatabase(run.files, "DB/NOTHERE.SQLITE3"); }),
            "cannot open the file database \"DB/NOTHERE.SQLITE3\"" +
                testing_support::lookedFor(run.dir.path(), "db/NOTHERE.SQLITE3") +
                ": No such file or directory");
}

TEST(EnigmaReaderTest, ADatabaseLockedPastTheWaitFails) {
  FakeServices run;
  std::filesystem::create_directory(run.path("db"));
  makeDatabase(run.path("db/file.sqlite3"), fileRow(1, "utils", "A.ZIP"));
  // The board writing in the rollback journal's way holds an exclusive lock that readers wait for.
  sqlite3* board = nullptr;
  ASSERT_EQ(sqlite3_open(run.path("db/file.sqlite3").c_str(), &board), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(board, "PRAGMA journal_mode = DELETE; BEGIN EXCLUSIVE;", nullptr, nullptr,
                         nullptr),
            SQLITE_OK);
  EXPECT_EQ(failureOf([&] { listing::EnigmaDatabase(run.files, "DB/FILE.SQLITE3", 200); }),
            "cannot read the file database \"DB/FILE.SQLITE3\" (db/file.sqlite3): it stayed "
            "locked (another program writing to it) for 200 ms");
  sqlite3_exec(board, "COMMIT;", nullptr, nullptr, nullptr);
  sqlite3_close(board);
  EXPECT_EQ(failureOf([&] { listing::EnigmaDatabase(run.files, "DB/FILE.SQLITE3", 200); }),
            "(no failure)");
}

// ---- Counts first and every name: the same files, screen and top

struct BoardOutcome {
  std::string failure;
  std::string file1, file2, file4;
  sys::Screen screen;
  bool countsFirst = false;  // the reading took the counts first and the kept names only
};

// What else the reading is asked for beside the work files.
enum class Wanted { kWorkFiles, kEveryName, kAreas };

// Reads the board's database in `databasePath` into a fresh run, with or without the counts
// first, then thins and ranks as a run does.
BoardOutcome readThinAndRank(const std::string& databasePath, bool countsFirst,
                             const listing::Exclusions& exclusions, std::size_t mostAside,
                             Wanted wanted = Wanted::kWorkFiles) {
  FakeServices run(1 << 12);
  std::filesystem::create_directory(run.path("db"));
  std::filesystem::copy_file(databasePath, run.path("db/file.sqlite3"));
  BoardOutcome outcome;
  try {
    rank::ThinningForecast forecast;
    rank::RankTablePreload preload;
    rank::RankedAreas areas;
    {
      run::RecordFileSink sink(run.files, run.progress, &exclusions, &forecast,
                               wanted == Wanted::kAreas ? &areas : nullptr, &preload, countsFirst);
      if (wanted == Wanted::kEveryName) sink.wantEveryName();
      listing::EnigmaDatabase database(run.files, "DB/FILE.SQLITE3", 5000, mostAside);
      sink.begin("the board");
      database.read(sink);
      sink.finish();
      outcome.countsFirst = sink.tookNamesOfKeptOnly();
    }
    rank::Thinning thinning(run.services(), run.progress);
    thinning.thin(&forecast);
    rank::TopList topList;
    if (!thinning.ranAPass() && preload.holdsTable()) {
      rank::rankLoadedRecords(run.services(), run.progress, preload.table(), topList);
    } else {
      auto table = std::make_unique<rank::RankTable>();
      rank::rankRecords(run.services(), run.progress, *table, topList);
    }
  } catch (const sys::Failure& failure) {
    outcome.failure = failure.message();
  }
  run.files.closeAll();
  for (auto [name, bytes] : {std::pair{"file1.dat", &outcome.file1},
                             {"file2.dat", &outcome.file2},
                             {"file4.dat", &outcome.file4}}) {
    if (fileExists(run.path(name))) *bytes = readFile(run.path(name));
  }
  outcome.screen = run.console.screen();
  return outcome;
}

// A random board: files in areas (now and then an internal one), counts as the board writes them
// ('N.0' too, several rows, none), now and then a dl_count row of no file, names in UTF-8 and
// with quotes, ids spread or not; the counts shaped so that ties fall at the 201st largest
// count (where the loop ends) and at the 30th (where a pass would keep fewer than 30).
std::string randomBoard(std::mt19937& random, int shape) {
  const char* areas[] = {"utils", "retro_games", "dos", "utils", "system_temporary_download"};
  const char* names[] = {"DOOM.ZIP", "SAY''HI''.ARJ", "Caf\xC3\xA9-m\xC3\xBCsic-collection.zip",
                         "linux-kernel-6.1.tar.xz", "A"};
  int files =
      shape == 4 ? 5 + static_cast<int>(random() % 190) : 150 + static_cast<int>(random() % 700);
  int spread = 1 + static_cast<int>(random() % 50);
  int high = 3 + static_cast<int>(random() % 60);
  int tiedFrom = static_cast<int>(random() % 40);  // files above a tie at the 30th place
  auto count = [&](int i) -> std::string {
    switch (shape) {
      case 0:  // long-tailed
        return std::to_string(random() % 100 < 70 ? random() % 3 : random() % (spread * 20));
      case 1:  // a band of tied high counts about the 201st largest
        return std::to_string(random() % 100 < 30 ? high + random() % 3 : random() % 3);
      case 2:  // more than 200 tied at the top, a few above them
        return std::to_string(i % 37 == 0 && tiedFrom-- > 0 ? high + 1 + random() % 9
                              : random() % 10 < 8           ? high
                                                            : random() % high);
      case 3:  // all alike
        return std::to_string(spread % 3 == 0 ? 0 : spread);
      case 5: {  // beyond seven digits, and below zero
        const char* odd[] = {"12345678", "20000000", "3000000000", "-4", "16777217"};
        return random() % 4 == 0 ? odd[random() % 5] : std::to_string(random() % spread);
      }
      default:
        return std::to_string(random() % spread);
    }
  };
  // A dl_count row of no file only where the board did not enforce its foreign key.
  std::string sql = "PRAGMA foreign_keys = OFF; BEGIN;";
  int step = random() % 3 == 0 ? 1 + static_cast<int>(random() % 5000) : 1;
  for (int i = 0; i < files; ++i) {
    int id = 1 + i * step;
    const char* area = random() % 20 == 0 ? areas[4] : areas[random() % 4];
    std::string name = names[random() % 5] + std::to_string(i % 50);
    sql += fileRow(id, area, name);
    if (random() % 25 == 0) continue;  // no dl_count row
    std::string value = count(i);
    sql += metaRow(id, "dl_count", random() % 10 == 0 ? value + ".0" : value);
    if (random() % 15 == 0) {
      sql += "INSERT OR IGNORE" +
             metaRow(id, "dl_count", std::to_string(random() % (high + 5))).substr(6);
    }
    sql += metaRow(id, "byte_size", std::to_string(1000 + random() % 100000));
  }
  if (random() % 4 == 0) sql += metaRow(files * step + 7, "dl_count", "999");
  return sql + "COMMIT;";
}

TEST(EnigmaReaderTest, CountsFirstLeaveTheFilesScreenAndTopThatReadingEveryNameLeaves) {
  std::mt19937 random(20270104);
  TempDir boards;
  int countsFirst = 0, everyName = 0;
  for (int round = 0; round < 72; ++round) {
    int shape = round % 6;
    std::string database = boards.path() + "/board" + std::to_string(round) + ".sqlite3";
    makeDatabase(database, randomBoard(random, shape));
    listing::Exclusions exclusions;
    if (round % 5 == 4) exclusions.addArea("DOS");
    SCOPED_TRACE("round " + std::to_string(round) + ", shape " + std::to_string(shape));
    // Now and then too few files may wait aside for their names: the counts are walked again.
    std::size_t mostAside = round % 4 == 3 ? 2 + random() % 64 : std::size_t{1} << 19;
    BoardOutcome longWay = readThinAndRank(database, false, exclusions, mostAside);
    BoardOutcome shortcut = readThinAndRank(database, true, exclusions, mostAside);
    EXPECT_EQ(shortcut.failure, longWay.failure);
    EXPECT_EQ(shortcut.file1, longWay.file1);
    EXPECT_EQ(shortcut.file2, longWay.file2);
    EXPECT_EQ(shortcut.file4, longWay.file4);
    EXPECT_TRUE(shortcut.screen == longWay.screen);
    EXPECT_FALSE(longWay.countsFirst);
    ++(shortcut.countsFirst ? countsFirst : everyName);
  }
  // Both ways were taken: the counts first where the loop goes straight to its last pass, and
  // every name where no pass runs or one reads "file1.dat" back.
  EXPECT_GT(countsFirst, 30);
  EXPECT_GT(everyName, 10);
}

TEST(EnigmaReaderTest, EveryNameComesWhereSomethingBesideTheWorkFilesWantsIt) {
  std::mt19937 random(20270105);
  TempDir boards;
  std::string database = boards.path() + "/board.sqlite3";
  // A band of tied high counts: the loop goes straight to its last pass.
  std::string sql = "BEGIN;";
  for (int id = 1; id <= 600; ++id) {
    sql += fileRow(id, "utils", "FILE" + std::to_string(id) + ".ZIP");
    sql += metaRow(id, "dl_count", std::to_string(id % 3 == 0 ? 40 + random() % 3 : random() % 3));
  }
  makeDatabase(database, sql + "COMMIT;");
  listing::Exclusions exclusions;
  BoardOutcome shortcut = readThinAndRank(database, true, exclusions, std::size_t{1} << 19);
  ASSERT_TRUE(shortcut.countsFirst);
  for (Wanted wanted : {Wanted::kEveryName, Wanted::kAreas}) {
    BoardOutcome everyName =
        readThinAndRank(database, true, exclusions, std::size_t{1} << 19, wanted);
    EXPECT_FALSE(everyName.countsFirst);
    EXPECT_EQ(everyName.file1, shortcut.file1);
    EXPECT_EQ(everyName.file4, shortcut.file4);
    EXPECT_TRUE(everyName.screen == shortcut.screen);
  }
}

}  // namespace
