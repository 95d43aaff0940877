// WWIV's file areas, built byte by byte from the layout of its .dir records (header record first)
// and the JSON that WWIV writes: two areas in dirs.json's order (one offline), names padded to
// 8.3, a name of the longest length, counts at a uint16's limits, read through the run's sink; an
// area left out; the older dirs.dat; and each store that is refused.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "listing/board_readers.h"
#include "support/fake_services.h"
#include "support/host.h"
#include "support/reader_run.h"
#include "support/store_records.h"
#include "support/temp_dir.h"

namespace {

using namespace testing_support;

// A .dir record (uploadsrec): filename char[13] at 0, description char[59] at 13, date char[9]
// at 72, upby char[37] at 81, numdloads uint16 at 128, mask uint16 at 134, daten uint32 at 136,
// numbytes uint32 at 140; 144 bytes.
RecordBytes upload(std::string_view filename, std::uint16_t downloads) {
  RecordBytes record(144);
  record.text(0, filename)
      .text(13, "A file")
      .text(72, "05/01/24")
      .text(81, "SYSOP #1")
      .word16(128, downloads)
      .word32(136, 1714561200)
      .word32(140, 2394707);
  return record;
}

// Record 0: the header, "|MARKER|" with the number of files.
std::string area(const std::vector<RecordBytes>& files) {
  std::string bytes =
      RecordBytes(144).text(0, "|MARKER|").word32(140, static_cast<std::uint32_t>(files.size()));
  for (const RecordBytes& file : files) bytes += std::string(file);
  return bytes;
}

// dirs.dat: name char[41] at 0, filename char[9] at 41, path char[81] at 50; 141 bytes.
std::string legacyArea(std::string_view name, std::string_view filename) {
  return RecordBytes(141).text(0, name).text(41, filename).text(50, "/wwiv/files/");
}

constexpr const char* kConfig =
    R"({"config": {"header": {"config_revision_number": 3, "written_by_wwiv_num_version": 550},)"
    R"( "systemname": "Example BBS", "datadir": "data/", "gfilesdir": "gfiles/"}})";

constexpr const char* kDirs =
    R"({"version": 1, "dirs": [)"
    R"({"name": "Sysop", "filename": "sysop", "path": "/wwiv/files/sysop/", "acs": "user.sl >= 255",)"
    R"( "mask": 0}, )"
    R"({"name": "CD-ROM", "filename": "cdrom", "path": "/mnt/cd/", "acs": "", "mask": 128}]})";

ReaderOutcome readBoard(FakeServices& run, const std::string& name,
                        std::size_t bufferSize = 1 << 18,
                        const listing::Exclusions* exclusions = nullptr) {
  return readStore(
      run, [&] { return listing::checkWwivAreas(run.files, name, bufferSize); }, exclusions);
}

void makeBoard(FakeServices& run) {
  std::filesystem::create_directories(run.path("wwiv/data"));
  writeFile(run.path("wwiv/config.json"), kConfig);
  writeFile(run.path("wwiv/data/dirs.json"), kDirs);
  writeFile(
      run.path("wwiv/data/sysop.dir"),
      area({upload("DOOM    .ZIP", 65535), upload("README  .TXT", 0), upload("LONGNAME.ZIP", 1),
            upload("NOEXT   .   ", 2), upload("A B     .C  ", 3)}));
  // Offline (mask 0x80): its files are still listed to callers.
  writeFile(run.path("wwiv/data/cdrom.dir"), area({upload("QUAKE   .ZIP", 12)}));
}

const std::string kSysop = recordLine("DOOM.ZIP", "65535") + recordLine("README.TXT", "0") +
                           recordLine("LONGNAME.ZIP", "1") + recordLine("NOEXT", "2") +
                           recordLine("A B.C", "3");
const std::string kCdrom = recordLine("QUAKE.ZIP", "12");

TEST(WwivReaderTest, EveryFileOfEachAreaPastItsHeaderInTheBoardsOrder) {
  FakeServices run;
  makeBoard(run);
  for (std::size_t bufferSize : {std::size_t{1}, std::size_t{144}, std::size_t{300}}) {
    SCOPED_TRACE(bufferSize);
    ReaderOutcome outcome = readBoard(run, "wwiv", bufferSize);
    EXPECT_EQ(outcome.failure, "");
    EXPECT_EQ(outcome.records, kSysop + kCdrom);
    EXPECT_EQ(outcome.row7, "Downloaded files found =  6");
  }
  EXPECT_EQ(readBoard(run, "WWIV/CONFIG.JSON").records, kSysop + kCdrom);

  // An area left out by its filename is not read.
  listing::Exclusions exclusions;
  exclusions.addArea("Sysop");
  writeFile(run.path("wwiv/data/sysop.dir"), area({upload("ABCDEFGHIJKLM", 1)}));
  EXPECT_EQ(readBoard(run, "wwiv", 1 << 18, &exclusions).records, kCdrom);
}

TEST(WwivReaderTest, TheOlderDirsDatWhereThereIsNoDirsJson) {
  FakeServices run;
  makeBoard(run);
  std::filesystem::remove(run.path("wwiv/data/dirs.json"));
  writeFile(run.path("wwiv/data/dirs.dat"),
            legacyArea("Sysop", "sysop") + legacyArea("CD-ROM", "cdrom"));
  EXPECT_EQ(readBoard(run, "wwiv").records, kSysop + kCdrom);
  // An area with no files yet.
  writeFile(run.path("wwiv/data/cdrom.dir"), "");
  EXPECT_EQ(readBoard(run, "wwiv").records, kSysop);

  writeFile(run.path("wwiv/data/dirs.dat"), legacyArea("Sysop", "sysop") + "x");
  EXPECT_EQ(readBoard(run, "wwiv").failure,
            "\"wwiv/data/dirs.dat\" is not WWIV's list of file areas dirs.dat (a record is 141 "
            "bytes; this file is 142 bytes)");
  writeFile(run.path("wwiv/data/dirs.dat"), std::string(RecordBytes(141).text(41, "ABCDEFGHI")));
  EXPECT_EQ(readBoard(run, "wwiv").failure,
            "\"wwiv/data/dirs.dat\" is not WWIV's list of file areas dirs.dat: record 1's "
            "filename has no end in its 9 bytes");
}

TEST(WwivReaderTest, AStoreThatIsMissingOrNotWwivsFails) {
  FakeServices run;
  auto missing = [&](const std::string& name) { return lookedFor(run.dir.path(), name); };
  struct Case {
    const char* what;
    std::string file;   // in wwiv/
    std::string bytes;  // "" removes it
    std::string failure;
    std::string records = {};  // "file1.dat" as the reading left it
  } cases[] = {
      {"no config.json", "config.json", "",
       "cannot open WWIV's configuration \"wwiv/config.json\"" + missing("wwiv/config.json") +
           ": " + reasonText(ENOENT)},
      {"not JSON", "config.json", "not json",
       "WWIV's configuration \"wwiv/config.json\" is not valid JSON at byte offset 1"},
      {"no data folder", "config.json", R"({"config": {"systemname": "BBS"}})",
       "WWIV's configuration \"wwiv/config.json\" names no data folder (config.datadir)"},
      {"no list of areas", "data/dirs.json", "",
       "no dirs.json or dirs.dat in WWIV's data folder \"wwiv/data\""},
      {"a list without dirs", "data/dirs.json", R"({"version": 1})",
       "WWIV's list of file areas \"wwiv/data/dirs.json\" holds no list of areas (dirs)"},
      {"an area without a filename", "data/dirs.json",
       R"({"dirs": [{"filename": "sysop"}, {"name": "Lost"}]})",
       "WWIV's list of file areas \"wwiv/data/dirs.json\": area 2 has no filename"},
      {"an area's file missing", "data/dirs.json",
       R"({"dirs": [{"filename": "sysop"}, {"filename": "lost"}]})",
       "cannot open WWIV's file area \"wwiv/data/lost.dir\"" + missing("wwiv/data/lost.dir") +
           ": " + reasonText(ENOENT)},
      {"an area cut short", "data/sysop.dir", area({upload("DOOM    .ZIP", 1)}) + "0123456789",
       "\"wwiv/data/sysop.dir\" is not a WWIV file area (a record is 144 bytes; this file is 298 "
       "bytes)"},
      {"no header", "data/sysop.dir", upload("DOOM    .ZIP", 1),
       "\"wwiv/data/sysop.dir\" is not a WWIV file area: its first record is not the header "
       "\"|MARKER|\""},
      // Met while reading: the records before it are written.
      {"a name without its end", "data/sysop.dir",
       area({upload("DOOM    .ZIP", 1), upload("ABCDEFGHIJKLM", 1)}),
       "\"wwiv/data/sysop.dir\" is not a WWIV file area: record 3's filename has no end in its 13 "
       "bytes",
       recordLine("DOOM.ZIP", "1")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(run.path("wwiv"));
    makeBoard(run);
    std::string path = run.path("wwiv/" + c.file);
    if (c.bytes.empty()) {
      std::filesystem::remove(path);
    } else {
      writeFile(path, c.bytes);
    }
    ReaderOutcome outcome = readBoard(run, "wwiv");
    EXPECT_EQ(outcome.failure, c.failure);
    EXPECT_EQ(outcome.records, c.records);
  }
}

}  // namespace
