// Mystic's file bases, built byte by byte from the layouts of mystic.dat, fbases.dat and the .dir
// records, read through the run's sink: two areas in fbases.dat's order, files deleted, failed,
// offline and free, a name of the longest length, counts at a LongInt's limits; an area left out;
// 1.12's areas found in the data folder; and each store that is refused.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "listing/board_readers.h"
#include "listing/record_name.h"
#include "support/fake_services.h"
#include "support/host.h"
#include "support/reader_run.h"
#include "support/store_records.h"
#include "support/temp_dir.h"
#include "text/shown_name.h"

namespace {

using namespace testing_support;

// mystic.dat: DataChanged String[8] at 0, DataPath String[80] at 98, 5,282 bytes in all.
std::string mysticDat(std::string_view version, std::string_view dataPath) {
  return RecordBytes(5282).pascal(0, version).pascal(98, dataPath);
}

// fbases.dat: Index Word at 0, Name String[40] at 2, FileName String[40] at 104, Path
// String[80] at 373; 495 bytes.
std::string fileBase(std::uint16_t index, std::string_view title, std::string_view fileName) {
  return RecordBytes(495)
      .word16(0, index)
      .pascal(2, title)
      .pascal(104, fileName)
      .pascal(373, "/mystic/files/" + std::string(fileName) + "/");
}

// A .dir record: FileName String[70] at 0, Size at 71, DateTime at 75, Uploader String[30] at
// 79, Flags at 110, Downloads LongInt at 111, Rating at 115, DescPtr at 116, DescLines at 120;
// 121 bytes.
RecordBytes fileRecord(std::string_view name, unsigned char flags, std::uint32_t downloads) {
  RecordBytes record(121);
  record.pascal(0, name)
      .word32(71, 123456)
      .word32(75, 0x58A16000)
      .pascal(79, "Sysop")
      .byte(110, flags)
      .word32(111, downloads)
      .byte(115, 3)
      .word32(116, 0)
      .byte(120, 1);
  return record;
}

constexpr unsigned char kOffline = 0x01, kInvalid = 0x02, kDeleted = 0x04, kFailed = 0x08,
                        kFree = 0x10;

ReaderOutcome readBoard(FakeServices& run, const std::string& name,
                        std::size_t bufferSize = 1 << 18,
                        const listing::Exclusions* exclusions = nullptr) {
  return readStore(
      run, [&] { return listing::checkMysticBases(run.files, name, bufferSize); }, exclusions);
}

const std::string kLongest = std::string(66, 'L') + ".ZIP";

// A 1.10 board in "mystic": areas "games", "utils" and "empty" in that order.
void makeBoard(FakeServices& run) {
  std::filesystem::create_directories(run.path("mystic/data"));
  writeFile(run.path("mystic/mystic.dat"), mysticDat("1.10 A11", "data/"));
  writeFile(run.path("mystic/data/fbases.dat"), fileBase(1, "Games", "games") +
                                                    fileBase(2, "Utilities", "utils") +
                                                    fileBase(3, "Empty", "empty"));
  writeFile(run.path("mystic/data/games.dir"),
            std::string(fileRecord("DOOM19S.ZIP", 0, 42)) +
                std::string(fileRecord("OLDFILE.ZIP", kDeleted, 99)) +
                std::string(fileRecord("OFFLINE.ZIP", kOffline, 7)) +
                std::string(fileRecord("BROKEN.ZIP", kFailed, 98)) +
                std::string(fileRecord(kLongest, kFree, 2147483647)) +
                std::string(fileRecord("CAF\x82.ZIP", kInvalid, 0)) +
                std::string(fileRecord("GONE.ZIP", kDeleted | kOffline, 5)));
  // A name shorter than a stale one before it: the length byte tells.
  writeFile(run.path("mystic/data/utils.dir"),
            std::string(fileRecord("PKZ204G.EXE", 0, 505).text(1, "PKZ204G.EXE")) +
                std::string(fileRecord("TOOLS.ZIP", 0, 1).text(10, "STALE")));
  // A base without files yet.
  writeFile(run.path("mystic/data/empty.dir"), "");
}

// The records of the games area, and of utils, as "file1.dat" holds them: the long name as the
// rule for a record's name gives it, shortened as the table shows it, the largest LongInt in
// single precision.
const std::string kGames =
    recordLine("DOOM19S.ZIP", "42") + recordLine("OFFLINE.ZIP", "7") +
    recordLine(text::shortenedName(listing::recordName(kLongest, listing::NameText::kCp437)),
               "2.147484E+09") +
    recordLine("CAF\x82.ZIP", "0");
const std::string kUtils = recordLine("PKZ204G.EXE", "505") + recordLine("TOOLS.ZIP", "1");

TEST(MysticReaderTest, EveryFileOfEachAreaInTheBoardsOrder) {
  FakeServices run;
  makeBoard(run);
  // Blocks of one record, of part of one, of two and a half, and the whole file.
  for (std::size_t bufferSize : {std::size_t{1}, std::size_t{121}, std::size_t{300}}) {
    SCOPED_TRACE(bufferSize);
    ReaderOutcome outcome = readBoard(run, "mystic", bufferSize);
    EXPECT_EQ(outcome.failure, "");
    EXPECT_EQ(outcome.records, kGames + kUtils);
    EXPECT_EQ(outcome.row7, "Downloaded files found =  6");
  }
  EXPECT_EQ(readBoard(run, "MYSTIC/MYSTIC.DAT").records, kGames + kUtils);

  // An area left out by its FileName is not read.
  listing::Exclusions exclusions;
  exclusions.addArea("GAMES");
  writeFile(run.path("mystic/data/games.dir"), std::string(fileRecord("", 0, 1).byte(0, 71)));
  EXPECT_EQ(readBoard(run, "mystic", 1 << 18, &exclusions).records, kUtils);
}

TEST(MysticReaderTest, TheInstallersFullDataPathOnAMappedDrive) {
  FakeServices run;
  std::filesystem::create_directories(run.path("c/MYSTIC/DATA"));
  writeFile(run.path("c/MYSTIC/MYSTIC.DAT"), mysticDat("1.10 A38", "C:\\MYSTIC\\DATA\\"));
  writeFile(run.path("c/MYSTIC/DATA/FBASES.DAT"), fileBase(1, "New uploads", "NEW"));
  writeFile(run.path("c/MYSTIC/DATA/NEW.DIR"), fileRecord("LORD402.ZIP", 0, 244));
  sys::DriveMap drives;
  drives.map('C', run.path("c"));
  run.files.mapDrives(drives);
  EXPECT_EQ(readBoard(run, "C:\\MYSTIC").records, recordLine("LORD402.ZIP", "244"));
}

TEST(MysticReaderTest, Version112ReadsEveryDirOfTheDataFolderInTheOrderOfItsName) {
  FakeServices run;
  std::filesystem::create_directories(run.path("mystic/data"));
  writeFile(run.path("mystic/mystic.dat"), mysticDat("1.12 A46", "data/"));
  // Its area records are of a layout not known: fbases.dat is not read.
  writeFile(run.path("mystic/data/fbases.dat"), std::string(640, '\xFF'));
  writeFile(run.path("mystic/data/games.dir"), fileRecord("DOOM19S.ZIP", 0, 42));
  writeFile(run.path("mystic/data/Utils.DIR"), fileRecord("PKZ204G.EXE", 0, 505));
  writeFile(run.path("mystic/data/archive.dir"), fileRecord("OLD.ZIP", kDeleted, 1));
  writeFile(run.path("mystic/data/bbs.txt"), "not an area");
  listing::Exclusions exclusions;
  exclusions.addArea("archive");
  EXPECT_EQ(readBoard(run, "mystic", 1 << 18, &exclusions).records,
            recordLine("PKZ204G.EXE", "505") + recordLine("DOOM19S.ZIP", "42"));
  exclusions.addArea("utils");
  EXPECT_EQ(readBoard(run, "mystic", 1 << 18, &exclusions).records,
            recordLine("DOOM19S.ZIP", "42"));

  writeFile(run.path("mystic/data/games.dir"), std::string(256, '\0'));
  EXPECT_EQ(readBoard(run, "mystic").failure,
            "\"mystic/data/games.dir\" is not a Mystic 1.12 file base (a record is 121 bytes; "
            "this file is 256 bytes)");
}

TEST(MysticReaderTest, AStoreThatIsMissingOrNotMysticsFails) {
  FakeServices run;
  auto missing = [&](const std::string& name) { return lookedFor(run.dir.path(), name); };
  struct Case {
    const char* what;
    std::string file;   // in mystic/
    std::string bytes;  // "" removes it
    std::string failure;
    std::string records = {};  // "file1.dat" as the reading left it
  } cases[] = {
      {"text", "mystic.dat", std::string(200, 'h'),
       "\"mystic/mystic.dat\" is not Mystic's configuration mystic.dat: its DataChanged has a "
       "length of 104 in a field of 8 bytes"},
      {"too short", "mystic.dat",
       "\x08"
       "1.10 A11",
       "\"mystic/mystic.dat\" is not Mystic's configuration mystic.dat: it is only 9 bytes long"},
      {"no version", "mystic.dat", mysticDat("SYSOP", "data/"),
       "\"mystic/mystic.dat\" is not Mystic's configuration mystic.dat: its DataChanged, "
       "\"SYSOP\", is no version"},
      {"a version not known", "mystic.dat", mysticDat("1.12 A49", "data/"),
       "Mystic \"1.12 A49\" keeps its files in a layout this program does not know"},
      {"an older version", "mystic.dat", mysticDat("1.07", "data/"),
       "Mystic \"1.07\" keeps its files in a layout this program does not know"},
      {"a data path past its field", "mystic.dat",
       RecordBytes(5282).pascal(0, "1.10 A11").byte(98, 81),
       "\"mystic/mystic.dat\" is not Mystic's configuration mystic.dat: its DataPath has a "
       "length of 81 in a field of 80 bytes"},
      {"a list of file bases cut short", "data/fbases.dat", fileBase(1, "Games", "games") + "xxxxx",
       "\"mystic/data/fbases.dat\" is not Mystic 1.10's list of file bases (a record is 495 "
       "bytes; this file is 500 bytes)"},
      {"an area's FileName past its field", "data/fbases.dat",
       fileBase(1, "Games", "games") + std::string(RecordBytes(495).byte(104, 41)),
       "\"mystic/data/fbases.dat\" is not Mystic 1.10's list of file bases: record 2's FileName "
       "has a length of 41 in a field of 40 bytes"},
      {"an area's file missing", "data/fbases.dat",
       fileBase(1, "Games", "games") + fileBase(2, "Lost", "lost"),
       "cannot open Mystic's file base \"mystic/data/lost.dir\"" + missing("mystic/data/lost.dir") +
           ": " + reasonText(ENOENT)},
      {"a file base cut short", "data/games.dir", std::string(1000, '\0'),
       "\"mystic/data/games.dir\" is not a Mystic 1.10 file base (a record is 121 bytes; this "
       "file is 1,000 bytes)"},
      {"no fbases.dat", "data/fbases.dat", "",
       "cannot open Mystic's list of file bases \"mystic/data/fbases.dat\"" +
           missing("mystic/data/fbases.dat") + ": " + reasonText(ENOENT)},
      {"no mystic.dat", "mystic.dat", "",
       "cannot open Mystic's configuration \"mystic/mystic.dat\"" + missing("mystic/mystic.dat") +
           ": " + reasonText(ENOENT)},
      // Met while reading: the records before it are written.
      {"a file's name past its field", "data/utils.dir",
       std::string(fileRecord("A.ZIP", 0, 1)) + std::string(fileRecord("", 0, 1).byte(0, 71)),
       "\"mystic/data/utils.dir\" is not a Mystic 1.10 file base: record 2's FileName has a "
       "length of 71 in a field of 70 bytes",
       kGames + recordLine("A.ZIP", "1")},
      {"a count below 0", "data/utils.dir",
       std::string(fileRecord("A.ZIP", 0, 1)) + std::string(fileRecord("B.ZIP", 0, 0xFFFFFFFF)),
       "\"mystic/data/utils.dir\" is not a Mystic 1.10 file base: record 2's Downloads is -1, not "
       "a whole number of 0 or more",
       kGames + recordLine("A.ZIP", "1")},
      {"the lowest LongInt", "data/games.dir", fileRecord("LOW.ZIP", 0, 0x80000000),
       "\"mystic/data/games.dir\" is not a Mystic 1.10 file base: record 1's Downloads is "
       "-2147483648, not a whole number of 0 or more"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(run.path("mystic"));
    makeBoard(run);
    std::string path = run.path("mystic/" + c.file);
    if (c.bytes.empty()) {
      std::filesystem::remove(path);
    } else {
      writeFile(path, c.bytes);
    }
    ReaderOutcome outcome = readBoard(run, "mystic");
    EXPECT_EQ(outcome.failure, c.failure);
    EXPECT_EQ(outcome.records, c.records);
  }
}

}  // namespace
