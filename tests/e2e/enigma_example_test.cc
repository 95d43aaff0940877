// ENiGMA's example board run as make demo-enigma runs it, in a fresh folder, its database made
// from the SQL of examples/enigma as the demo makes it; and a database in a folder that the run
// cannot write, read as it stands, or, where the board's -wal file is there, a message that says
// what to do.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "support/host.h"
#include "support/program_run.h"
#include "support/temp_dir.h"

namespace {

using namespace testing_support;

void makeExampleDatabase(const std::string& path) {
  std::string examples = std::string(ZELVORIN_SOURCE_DIR) + "/examples/enigma/";
  std::string script = readFile(examples + "schema.sql") + readFile(examples + "files.sql");
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  char* error = nullptr;
  EXPECT_EQ(sqlite3_exec(db, script.c_str(), nullptr, nullptr, &error), SQLITE_OK)
      << (error ? error : "");
  sqlite3_free(error);
  sqlite3_close(db);
}

std::string cell(const std::string& name, const std::string& count) {
  return name + std::string(18 - name.size(), ' ') + count + std::string(5 - count.size(), ' ');
}

TEST(EnigmaExampleTest, TheBoardsDatabaseGivesItsTop30) {
  TempDir dir;
  std::filesystem::create_directories(dir / "enigma/out/db");
  std::filesystem::copy(std::string(ZELVORIN_SOURCE_DIR) + "/examples/enigma/topdl.cfg",
                        dir / "enigma/topdl.cfg");
  makeExampleDatabase(dir / "enigma/out/db/file.sqlite3");
  ProgramResult result =
      runZelvorin(dir / "enigma/out", {"--from", "enigma", "--marks", "none", "../topdl.cfg"});
  ASSERT_EQ(result.exitStatus, 0) << result.standardError;
  EXPECT_EQ(result.standardError, "");
  std::string plain = readFile(dir / "enigma/out/topdl.asc");
  EXPECT_EQ(plain.find('@'), std::string::npos);  // --marks none: ENiGMA shows both as text
  // The largest of two dl_count rows, '377.0' read as 377, UTF-8 names in code page 437 (the em
  // dash, which it has no form for, as "?") and over 17 bytes shortened to their first 8, "~" and
  // their last 8, a file without a dl_count row at 0.
  for (const std::string& expected :
       {cell("PKZ204G.EXE", "505"), cell("DOOM19S.ZIP", "412"), cell("wolf3d-1~ware.zip", "377"),
        cell("LORD402.ZIP", "244"),
        cell("T\x82tris-f~\x87"
             "ais.zip",
             "139"),
        cell("Caf\x82-M\x81s~cker.zip", "3"), cell("Commande~cons.zip", "298")}) {
    EXPECT_NE(plain.find(expected), std::string::npos) << expected;
  }
  // The board's internal areas never rank, however often their files went.
  EXPECT_EQ(plain.find("TEMPFILE"), std::string::npos);
  EXPECT_EQ(plain.find("ATTACH"), std::string::npos);
  // 34 files, 2 of them in internal areas.
  std::string records = readFile(dir / "enigma/out/file1.dat");
  EXPECT_EQ(std::count(records.begin(), records.end(), '\n'), 32);
}

TEST(EnigmaExampleTest, ADatabaseInAFolderTheRunCannotWriteIsReadAsItStandsOrSaysWhatToDo) {
  struct Case {
    const char* what;
    bool wal;             // the board's database in WAL mode, with a -wal file beside it
    std::string message;  // "" when the run reads it
  } cases[] = {
      {"no -wal or -shm file beside it", false, ""},
      {"a -wal file beside it, which SQLite cannot take up without writing there", true,
       "zelvorin: cannot read \"DIR/board/db/file.sqlite3\": its folder is read-only and a -wal "
       "file is there; run as the board's user"},
  };
  for (Case c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    if (std::size_t at = c.message.find("DIR"); at != std::string::npos) {
      c.message.replace(at, 3, dir.path());
    }
    std::filesystem::create_directories(dir / "board/db");
    std::filesystem::create_directories(dir / "work");
    makeExampleDatabase(dir / "board/db/file.sqlite3");
    if (c.wal) {
      sqlite3* db = nullptr;
      ASSERT_EQ(sqlite3_open((dir / "board/db/file.sqlite3").c_str(), &db), SQLITE_OK);
      EXPECT_EQ(sqlite3_exec(db, "PRAGMA journal_mode = WAL", nullptr, nullptr, nullptr),
                SQLITE_OK);
      sqlite3_close(db);
      writeFile(dir / "board/db/file.sqlite3-wal", "");
    } else {
      ASSERT_FALSE(fileExists(dir / "board/db/file.sqlite3-wal"));
    }
    // A folder that the run may not write.
    ASSERT_EQ(::chmod((dir / "board/db").c_str(), 0555), 0);
    ASSERT_TRUE(giveToUnprivilegedUser(dir / "work"));
    ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
    writeFile(dir / "work/cfg.txt",
              configText(dir / "board/db/file.sqlite3", "Heading", "ansi.bbs", "plain.bbs"));
    ProgramOptions options;
    options.directory = dir / "work";
    options.arguments = {"--from", "enigma", "cfg.txt"};
    options.unprivileged = true;
    ProgramResult result = runZelvorin(options);
    ::chmod((dir / "board/db").c_str(), 0755);
    ASSERT_NE(result.exitStatus, 125) << "could not run as another user";
    if (c.message.empty()) {
      EXPECT_EQ(result.exitStatus, 0) << result.standardError;
      EXPECT_NE(readFile(dir / "work/plain.bbs").find(cell("PKZ204G.EXE", "505")),
                std::string::npos);
    } else {
      EXPECT_EQ(result.exitStatus, 1);
      EXPECT_EQ(result.standardError, errorLine(c.message));
    }
    EXPECT_FALSE(fileExists(dir / "board/db/file.sqlite3-shm"));
  }
}

// Runs an SQL script over the database at `path`.
void runSql(const std::string& path, const std::string& script) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  char* error = nullptr;
  EXPECT_EQ(sqlite3_exec(db, script.c_str(), nullptr, nullptr, &error), SQLITE_OK)
      << (error ? error : "");
  sqlite3_free(error);
  sqlite3_close(db);
}

// A board of many files, of which the thinning keeps few (where the reading could hand on the
// counts first and then only the names the thinning keeps): the state still knows every one of
// them, by area and whole name, those of an area left out too, and the week counts from it.
TEST(EnigmaExampleTest, TheStateKnowsEveryFileOfTheDatabase) {
  TempDir dir;
  std::filesystem::create_directories(dir / "db");
  std::string database = dir / "db/file.sqlite3";
  std::string script = readFile(std::string(ZELVORIN_SOURCE_DIR) + "/examples/enigma/schema.sql");
  script += "BEGIN;\n";
  const int kFiles = 300;
  for (int id = 1; id <= kFiles; ++id) {
    std::string area = id % 2 == 0 ? "retro_games" : "bbs_utils";
    // One name in both areas: file 1 and file 2 are "same-name-in-both.zip".
    std::string name =
        id <= 2 ? "same-name-in-both.zip" : "file-number-" + std::to_string(id) + ".zip";
    script +=
        "INSERT INTO file (file_id, area_tag, file_sha256, file_name, storage_tag, desc, "
        "upload_timestamp) VALUES (" +
        std::to_string(id) + ", '" + area + "', 'sha" + std::to_string(id) + "', '" + name +
        "', 's', 'a file', "
        "'2024-05-02T12:00:00.000-06:00');\n";
    script += "INSERT INTO file_meta VALUES (" + std::to_string(id) + ", 'dl_count', '" +
              std::to_string(id) + "');\n";
  }
  script += "COMMIT;\n";
  runSql(database, script);
  writeFile(dir / "cfg.txt", configText("db/file.sqlite3", "Top", "top.ans", "top.asc"));
  ProgramResult result = runZelvorin(
      dir.path(),
      {"--from", "enigma", "--exclude-area", "bbs_utils", "--state", "TOPDL.STA", "cfg.txt"},
      {{"ZELVORIN_TEST_NOW", "2027-01-01T03:30"}});
  ASSERT_EQ(result.exitStatus, 0) << result.standardError;
  std::string state = readFile(dir / "TOPDL.STA");
  for (int id = 1; id <= kFiles; ++id) {
    std::string name =
        id <= 2 ? "same-name-in-both.zip" : "file-number-" + std::to_string(id) + ".zip";
    std::string line = "\n\"" + name + "\" " + std::to_string(id) + "\n";
    EXPECT_NE(state.find(line), std::string::npos) << line;
  }
  EXPECT_NE(state.find("\narea \"retro_games\"\n"), std::string::npos);
  EXPECT_NE(state.find("\narea \"bbs_utils\"\n"), std::string::npos);

  // A week later, file 299 (bbs_utils) was fetched 5 times and file 2 (retro_games) 7 times.
  runSql(database,
         "UPDATE file_meta SET meta_value = '304' WHERE file_id = 299 AND meta_name = 'dl_count';"
         "UPDATE file_meta SET meta_value = '9' WHERE file_id = 2 AND meta_name = 'dl_count';");
  result = runZelvorin(dir.path(),
                       {"--from", "enigma", "--state", "TOPDL.STA", "--period", "week", "cfg.txt"},
                       {{"ZELVORIN_TEST_NOW", "2027-01-08T03:30"}});
  ASSERT_EQ(result.exitStatus, 0) << result.standardError;
  EXPECT_EQ(result.standardError, "");
  std::string plain = readFile(dir / "top.asc");
  EXPECT_NE(plain.find(cell("same-nam~both.zip", "7")), std::string::npos);
  EXPECT_NE(plain.find(cell("file-num~-299.zip", "5")), std::string::npos);
  EXPECT_EQ(plain.find(cell("file-num~-300.zip", "300")), std::string::npos);
}

}  // namespace
