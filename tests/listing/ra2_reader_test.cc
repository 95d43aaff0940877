// RemoteAccess 2.50's file database, built byte by byte from the layout of its .HDR records:
// areas in the order of their numbers, files deleted (none), unlisted and offline (ranked), a
// name of the longest length, counts at a Word's limits, read through the run's sink; an area
// left out by its number; and each store that is refused.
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

// A .HDR record: Name String[12] at 0, Size at 13, CRC32 at 17, Uploader String[35] at 21,
// UploadDate, FileDate, LastDL at 57, 61, 65, TimesDL Word at 69, Attrib at 71; 194 bytes.
RecordBytes header(std::string_view name, std::uint16_t downloads, unsigned char attributes = 0) {
  RecordBytes record(194);
  record.pascal(0, name)
      .word32(13, 301525)
      .word32(17, 0x12345678)
      .pascal(21, "Sysop")
      .word32(57, 0x58A16000)
      .word32(61, 0x58A16000)
      .word32(65, 0x58A26000)
      .word16(69, downloads)
      .byte(71, attributes);
  return record;
}

std::string records(const std::vector<RecordBytes>& list) {
  std::string bytes;
  for (const RecordBytes& record : list) bytes += std::string(record);
  return bytes;
}

constexpr unsigned char kDeleted = 0x01, kUnlisted = 0x02, kFree = 0x04, kMissing = 0x20;

ReaderOutcome readBoard(FakeServices& run, const std::string& name,
                        std::size_t bufferSize = 1 << 18,
                        const listing::Exclusions* exclusions = nullptr) {
  return readStore(
      run, [&] { return listing::checkRa2FileBase(run.files, name, bufferSize); }, exclusions);
}

void makeBoard(FakeServices& run) {
  std::filesystem::create_directories(run.path("ra/FDB/HDR"));
  std::filesystem::create_directories(run.path("ra/FDB/IDX"));
  writeFile(run.path("ra/FDB/HDR/FDB10.HDR"), records({header("LAST.ZIP", 10)}));
  writeFile(run.path("ra/FDB/HDR/FDB1.HDR"),
            records({header("RA250.ZIP", 65535), header("GONE.ZIP", 5, kDeleted),
                     header("HIDDEN.ZIP", 4, kUnlisted), header("AWAY.ZIP", 3, kMissing),
                     header("LONGNAME.ZIP", 1, kFree), header("GONE2.ZIP", 6, kDeleted | kFree)}));
  writeFile(run.path("ra/FDB/HDR/fdb2.hdr"), records({header("TOOLS.ZIP", 0)}));
  writeFile(run.path("ra/FDB/HDR/FDBX.HDR"), records({header("NOTANAREA.ZIP", 9)}));
  writeFile(run.path("ra/FDB/IDX/FDB1.IDX"), "index");
}

const std::string kArea1 = recordLine("RA250.ZIP", "65535") + recordLine("HIDDEN.ZIP", "4") +
                           recordLine("AWAY.ZIP", "3") + recordLine("LONGNAME.ZIP", "1");
const std::string kArea2 = recordLine("TOOLS.ZIP", "0");
const std::string kArea10 = recordLine("LAST.ZIP", "10");

TEST(Ra2ReaderTest, EveryFileOfEachAreaInTheOrderOfTheAreasNumbers) {
  FakeServices run;
  makeBoard(run);
  for (std::size_t bufferSize : {std::size_t{1}, std::size_t{194}, std::size_t{400}}) {
    SCOPED_TRACE(bufferSize);
    ReaderOutcome outcome = readBoard(run, "ra/FDB", bufferSize);
    EXPECT_EQ(outcome.failure, "");
    EXPECT_EQ(outcome.records, kArea1 + kArea2 + kArea10);
    EXPECT_EQ(outcome.row7, "Downloaded files found =  6");
  }

  // An area left out by its number is not read.
  listing::Exclusions exclusions;
  exclusions.addArea("1");
  writeFile(run.path("ra/FDB/HDR/FDB1.HDR"), records({header("", 0).byte(0, 13)}));
  EXPECT_EQ(readBoard(run, "ra/FDB", 1 << 18, &exclusions).records, kArea2 + kArea10);
}

TEST(Ra2ReaderTest, AStoreThatIsMissingOrNotRemoteAccesssFails) {
  FakeServices run;
  makeBoard(run);
  writeFile(run.path("ra/FILES.RA"), std::string(168, '\0'));
  EXPECT_EQ(readBoard(run, "ra/NOTHERE").failure,
            "cannot open RemoteAccess's file base folder \"ra/NOTHERE\"" +
                lookedFor(run.dir.path(), "ra/NOTHERE") + ": " + reasonText(ENOENT));
  EXPECT_EQ(readBoard(run, "ra/FILES.RA").failure,
            "RemoteAccess's file base folder \"ra/FILES.RA\" is not a folder");
  EXPECT_EQ(readBoard(run, "ra").failure,
            "\"ra\" is not RemoteAccess 2's file base folder: it holds no folder HDR");

  writeFile(run.path("ra/FDB/HDR/fdb2.hdr"), records({header("TOOLS.ZIP", 0)}) + "123456");
  EXPECT_EQ(readBoard(run, "ra/FDB").failure,
            "\"ra/FDB/HDR/fdb2.hdr\" is not a RemoteAccess 2 file area (a record is 194 bytes; "
            "this file is 200 bytes)");
  // Met while reading: the records before it are written.
  writeFile(run.path("ra/FDB/HDR/fdb2.hdr"),
            records({header("TOOLS.ZIP", 0), header("", 0).byte(0, 13)}));
  ReaderOutcome outcome = readBoard(run, "ra/FDB");
  EXPECT_EQ(outcome.failure,
            "\"ra/FDB/HDR/fdb2.hdr\" is not a RemoteAccess 2 file area: record 2's Name has a "
            "length of 13 in a field of 12 bytes");
  EXPECT_EQ(outcome.records, kArea1 + kArea2);
}

}  // namespace
