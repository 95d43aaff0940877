// Talisman's file areas: the TOML of its file conferences and areas as the board's samples are
// written, and each area's SQLite table "files" as the board makes it: areas in the conferences'
// order, areas without a database or path passed over, files in the order of their ids, names
// the last part of their paths converted from UTF-8, read through the run's sink; an area left
// out by its database; and each store that is refused.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <string>
#include <vector>

#include "listing/board_readers.h"
#include "support/fake_services.h"
#include "support/host.h"
#include "support/reader_run.h"
#include "support/temp_dir.h"
#include "text/shown_name.h"

namespace {

using namespace testing_support;

constexpr const char* kSchema =
    "CREATE TABLE files(id INTEGER PRIMARY KEY, filename TEXT, filesize INTEGER, dlcount INTEGER,"
    " uldate INTEGER, ulname TEXT, descr TEXT);";

// Makes the database `path` of an area with the rows `rows` (SQL).
void makeDatabase(const std::string& path, const std::string& rows) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  char* error = nullptr;
  EXPECT_EQ(sqlite3_exec(db, (kSchema + rows).c_str(), nullptr, nullptr, &error), SQLITE_OK)
      << (error ? error : "");
  sqlite3_free(error);
  sqlite3_close(db);
}

std::string row(int id, const std::string& filename, const std::string& dlcount) {
  return "INSERT INTO files VALUES (" + std::to_string(id) + ", '" + filename + "', 1024, " +
         dlcount + ", 1714561200, 'sysop', 'A file');";
}

constexpr const char* kConferences = R"(# File conferences
[[fileconf]]
name = "General"
config = "fb_general"
sec_level = 10

[[fileconf]]
name = "Not set up yet"
config = ""
sec_level = 10

[[fileconf]]
name = "Retro"
config = "fb_retro.toml"
sec_level = 20
)";

constexpr const char* kGeneral = R"([[filearea]]
name = "Uploads"
database = "uploads"
file_path = "/bbs/files/uploads"
download_sec_level = 10

[[filearea]]
name = "No database yet"
database = ""
file_path = "/bbs/files/new"

[[filearea]]
name = "No path yet"
database = "nopath"
file_path = ""

[[filearea]]
name = "Utilities"
database = "utils"
file_path = 'C:\BBS\UTILS'
)";

constexpr const char* kRetro = R"([[filearea]]
name = "Games"
database = "games"
file_path = "/bbs/files/games"
)";

ReaderOutcome readBoard(FakeServices& run, const std::string& name,
                        const listing::Exclusions* exclusions = nullptr) {
  return readStore(
      run, [&] { return listing::checkTalismanAreas(run.files, name, 5000); }, exclusions);
}

void makeBoard(FakeServices& run) {
  std::filesystem::create_directories(run.path("talisman/data"));
  writeFile(run.path("talisman/data/fileconfs.toml"), kConferences);
  writeFile(run.path("talisman/data/fb_general.toml"), kGeneral);
  writeFile(run.path("talisman/data/fb_retro.toml"), kRetro);
  // Inserted out of order: the ids give the order.
  makeDatabase(run.path("talisman/data/uploads.sqlite3"),
               row(2, "/bbs/files/uploads/DOOM19S.ZIP", "42") +
                   row(1, "/bbs/files/uploads/Caf\xC3\xA9-M\xC3\xBCsik.zip", "3") +
                   row(3, "/bbs/files/uploads/\xE2\x82\xAC.ZIP", "NULL") +
                   row(4, "/bbs/files/uploads/Commander-Keen-4.zip", "9223372036854775807"));
  makeDatabase(run.path("talisman/data/utils.sqlite3"),
               row(1, "C:\\BBS\\UTILS\\PKZ204G.EXE", "505"));
  makeDatabase(run.path("talisman/data/games.sqlite3"), row(7, "LORD402.ZIP", "244"));
}

// A name as "file1.dat" holds it, from its UTF-8: as the rule for a record's name gives it,
// shortened as the table shows it.
std::string named(const std::string& utf8) {
  return text::shortenedName(listing::recordName(utf8, listing::NameText::kUtf8));
}

TEST(TalismanReaderTest, EveryFileOfEachAreaInTheBoardsOrder) {
  FakeServices run;
  makeBoard(run);
  std::string uploads = recordLine(named("Caf\xC3\xA9-M\xC3\xBCsik.zip"), "3") +
                        recordLine("DOOM19S.ZIP", "42") + recordLine("?.ZIP", "0") +
                        recordLine(named("Commander-Keen-4.zip"), "9.223372E+18");
  std::string others = recordLine("PKZ204G.EXE", "505") + recordLine("LORD402.ZIP", "244");
  ReaderOutcome outcome = readBoard(run, "talisman/data");
  EXPECT_EQ(outcome.failure, "");
  EXPECT_EQ(outcome.records, uploads + others);
  EXPECT_EQ(outcome.row7, "Downloaded files found =  6");
  EXPECT_EQ(readBoard(run, "TALISMAN/DATA/FILECONFS.TOML").records, uploads + others);

  // An area left out by its database is not read.
  listing::Exclusions exclusions;
  exclusions.addArea("UPLOADS");
  std::filesystem::remove(run.path("talisman/data/uploads.sqlite3"));
  makeDatabase(run.path("talisman/data/uploads.sqlite3"), row(1, "BAD.ZIP", "-1"));
  EXPECT_EQ(readBoard(run, "talisman/data", &exclusions).records, others);
}

TEST(TalismanReaderTest, AStoreThatIsMissingOrNotTalismansFails) {
  FakeServices run;
  // The area of many files left out, so that the records before a fault are few.
  listing::Exclusions exclusions;
  exclusions.addArea("uploads");
  auto missing = [&](const std::string& name) { return lookedFor(run.dir.path(), name); };
  struct Case {
    const char* what;
    std::string file;   // in talisman/data/
    std::string bytes;  // "" removes it
    std::string failure;
    std::string records = {};  // "file1.dat" as the reading left it
  } cases[] = {
      {"no fileconfs.toml", "fileconfs.toml", "",
       "cannot open Talisman's file conferences \"talisman/data/fileconfs.toml\"" +
           missing("talisman/data/fileconfs.toml") + ": No such file or directory"},
      {"a conference's file missing", "fb_retro.toml", "",
       "cannot open Talisman's file conference \"talisman/data/fb_retro.toml\"" +
           missing("talisman/data/fb_retro.toml") + ": No such file or directory"},
      {"an area's database missing", "games.sqlite3", "",
       "cannot open Talisman's file area \"talisman/data/games.sqlite3\"" +
           missing("talisman/data/games.sqlite3") + ": No such file or directory"},
      {"a file that is not a database", "games.sqlite3", "id,filename\r\n1,LORD402.ZIP\r\n",
       "\"talisman/data/games.sqlite3\" is not a Talisman file area: file is not a database"},
      {"a database without files", "games.sqlite3", "(empty database)",
       "\"talisman/data/games.sqlite3\" is not a Talisman file area: no table files"},
      {"a config that is no string", "fileconfs.toml",
       "[[fileconf]]\nname = \"General\"\nconfig = 3\n",
       "Talisman's file conferences \"talisman/data/fileconfs.toml\", line 3: config is not a "
       "string"},
      {"fileconf that is no array of tables", "fileconfs.toml", "fileconf = \"General\"\n",
       "Talisman's file conferences \"talisman/data/fileconfs.toml\", line 1: fileconf is not an "
       "array of tables"},
      {"a database without the column dlcount", "games.sqlite3", "(without dlcount)",
       "\"talisman/data/games.sqlite3\" is not a Talisman file area: no such column: dlcount"},
      // Met while reading: the records before it are written.
      {"a count below 0", "games.sqlite3", "(negative count)",
       "\"talisman/data/games.sqlite3\" is not a Talisman file area: the dlcount of \"BAD.ZIP\" "
       "is -1, not a whole number of 0 or more",
       recordLine("PKZ204G.EXE", "505") + recordLine("LORD402.ZIP", "244")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(run.path("talisman"));
    makeBoard(run);
    std::string path = run.path("talisman/data/" + c.file);
    std::filesystem::remove(path);
    if (c.bytes == "(empty database)") {
      writeFile(path, "");
    } else if (c.bytes == "(without dlcount)") {
      makeDatabase(path, "ALTER TABLE files DROP COLUMN dlcount;");
    } else if (c.bytes == "(negative count)") {
      makeDatabase(path, row(7, "LORD402.ZIP", "244") + row(8, "BAD.ZIP", "-1"));
    } else if (!c.bytes.empty()) {
      writeFile(path, c.bytes);
    }
    ReaderOutcome outcome = readBoard(run, "talisman/data", &exclusions);
    EXPECT_EQ(outcome.failure, c.failure);
    EXPECT_EQ(outcome.records, c.records);
  }
}

TEST(TalismanReaderTest, ATomlFileThatDoesNotParseNamesItsLine) {
  FakeServices run;
  makeBoard(run);
  writeFile(run.path("talisman/data/fb_general.toml"),
            "[[filearea]]\nname = \"Uploads\"\ndatabase = uploads\n");
  std::string failure = readBoard(run, "talisman/data").failure;
  EXPECT_TRUE(
      failure.starts_with("Talisman's file conference \"talisman/data/fb_general.toml\" is "
                          "not valid TOML: line 3, column "))
      << failure;
}

}  // namespace
