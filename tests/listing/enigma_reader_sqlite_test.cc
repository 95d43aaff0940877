// ENiGMA's file database, made for each test from the board's schema (examples/enigma/schema.sql)
// and rows of the kinds the board writes: counts as text ('3.0' too), several dl_count rows, none,
// internal areas, UTF-8 names; and files that are not such a database.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <string>

#include "listing/board_readers.h"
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

}  // namespace
