// RemoteAccess 2.50's file database. The file base folder holds HDR\FDB<n>.HDR for each area,
// whose 194-byte records are its files: Name String[12] at 0, TimesDL Word at 69, Attrib at 71
// (bit 0: deleted). The areas are read in the order of n, each named by n.
#include <algorithm>
#include <string>
#include <vector>

#include "listing/board_formats.h"
#include "listing/board_readers.h"
#include "listing/record_areas.h"
#include "listing/stores/store_file.h"
#include "listing/stores/store_names.h"
#include "system/ascii_case.h"
#include "system/failure.h"
#include "system/file_system/file_name.h"
#include "system/file_system/file_system.h"
#include "system/files/files.h"

namespace listing {
namespace {

constexpr std::size_t kFileRecord = 194;
constexpr std::size_t kName = 0;
constexpr std::size_t kNameSize = 12;
constexpr std::size_t kTimesDownloaded = 69;
constexpr std::size_t kAttributes = 71;
constexpr unsigned char kDeleted = 0x01;

constexpr std::string_view kKind = "a RemoteAccess 2 file area";
constexpr std::string_view kAreaRole = "RemoteAccess's file area";

// The digits n of a name FDB<n>.HDR (any case), or empty for any other name.
std::string_view areaNumberOf(std::string_view name) {
  constexpr std::string_view kPrefix = "FDB";
  constexpr std::string_view kSuffix = ".HDR";
  if (name.size() <= kPrefix.size() + kSuffix.size() ||
      !sys::equalIgnoringCase(name.substr(0, kPrefix.size()), kPrefix) ||
      !endsWithIgnoringCase(name, kSuffix)) {
    return {};
  }
  std::string_view digits =
      name.substr(kPrefix.size(), name.size() - kPrefix.size() - kSuffix.size());
  bool allDigits =
      std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
  return allDigits ? digits : std::string_view();
}

// n without its leading zeros, so that numbers of any length compare as numbers do.
std::string_view significant(std::string_view digits) {
  while (digits.size() > 1 && digits.front() == '0') digits.remove_prefix(1);
  return digits;
}

// RemoteAccess 2's file database as the board's store.
class Ra2Store final : public BoardStore {
 public:
  Ra2Store(std::string source, std::vector<StoreArea> areas, std::size_t bufferSize)
      : source_(std::move(source)), areas_(std::move(areas)), bufferSize_(bufferSize) {}

  void read(sys::Files& files, RecordSink& sink, std::vector<std::string>*) override {
    readRecordAreas(
        files, sink, source_, areas_, kAreaRole, kFileRecord, 0, bufferSize_,
        [](StoreFile& file) { file.checkWholeRecords(kFileRecord, kKind); },
        [&](StoreFile& file, const StoreArea& area, std::string_view record, std::uint64_t number) {
          if ((record[kAttributes] & kDeleted) != 0) return;
          std::optional<std::string_view> name = pascalAt(record, kName, kNameSize);
          if (!name) {
            sink.catchUp();
            file.failLength(kKind, number, "Name", static_cast<unsigned char>(record[kName]),
                            kNameSize);
          }
          sink.take(recordName(*name, NameText::kCp437), word16At(record, kTimesDownloaded),
                    area.area);
        });
  }

 private:
  std::string source_;
  std::vector<StoreArea> areas_;
  std::size_t bufferSize_;
};

}  // namespace

std::unique_ptr<BoardStore> checkRa2FileBase(sys::Files& files, const std::string& path,
                                             std::size_t bufferSize) {
  sys::FileSystem& fileSystem = files.fileSystem();
  std::string folderShown = files.describe("RemoteAccess's file base folder", path);
  if (files.deviceNamed(path) != sys::Device::kNone) {
    sys::fail("cannot open " + folderShown + ": device not available");
  }
  std::string host = files.resolve(path);
  sys::FileStatus status;
  if (fileSystem.status(host, status) < 0 || !status.exists) {
    // Opening it as a file says where it was looked for.
    files.openForReading(1, path, "RemoteAccess's file base folder");
    files.closeFile(1);
  }
  if (!status.directory) sys::fail(folderShown + " is not a folder");
  std::string hdrName = nameInFolder(path, "HDR");
  std::string hdrHost = files.resolve(hdrName);
  if (fileSystem.status(hdrHost, status) < 0 || !status.directory) {
    sys::fail(files.describe("", path) +
              " is not RemoteAccess 2's file base folder: it holds no folder HDR");
  }
  struct Found {
    std::string number;  // without leading zeros
    std::string entry;
  };
  std::vector<Found> found;
  for (std::string& entry :
       filesInFolder(fileSystem, hdrHost, describeFolder(files, "", hdrName))) {
    std::string_view digits = areaNumberOf(entry);
    if (!digits.empty()) found.push_back({std::string(significant(digits)), std::move(entry)});
  }
  // In the order of the numbers; names of one number in byte-wise order.
  std::stable_sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
    if (a.number.size() != b.number.size()) return a.number.size() < b.number.size();
    return a.number < b.number;
  });
  std::vector<StoreArea> areas;
  for (const Found& each : found) {
    areas.push_back(
        {each.number, nameInFolder(hdrName, each.entry), sys::childPath(hdrHost, each.entry)});
  }
  for (const StoreArea& area : areas) {
    StoreFile(files, area.file, area.hostPath, kAreaRole).checkWholeRecords(kFileRecord, kKind);
  }
  return std::make_unique<Ra2Store>(files.describe("RemoteAccess's file base", path),
                                    std::move(areas), bufferSize);
}

std::unique_ptr<BoardStore> checkRa2FileBase(sys::Files& files, const std::string& path) {
  return checkRa2FileBase(files, path, kStoreBuffer);
}

}  // namespace listing
