// Mystic's file bases. mystic.dat gives the version (DataChanged) and the data folder (DataPath);
// there 1.10's fbases.dat lists the areas, each area's files being the 121-byte records of its
// <FileName>.dir. 1.12 A44 to A48 keep .dir records of the same size, but area records of a
// layout not known, so every *.dir of the data folder is an area. A record flagged deleted or
// failed is no file; one offline is (callers see it listed).
#include <cctype>
#include <string>
#include <vector>

#include "listing/board_formats.h"
#include "listing/board_readers.h"
#include "listing/record_areas.h"
#include "listing/stores/store_file.h"
#include "listing/stores/store_names.h"
#include "system/failure.h"
#include "system/file_system/file_name.h"
#include "system/files/files.h"

namespace listing {
namespace {

// mystic.dat: DataChanged String[8] at 0, DataPath String[80] at 98.
constexpr std::size_t kDataChanged = 0;
constexpr std::size_t kDataChangedSize = 8;
constexpr std::size_t kDataPath = 98;
constexpr std::size_t kDataPathSize = 80;
constexpr std::size_t kConfigHead = kDataPath + 1 + kDataPathSize;

// fbases.dat: 495-byte records, FileName String[40] at 104.
constexpr std::size_t kBaseRecord = 495;
constexpr std::size_t kBaseFileName = 104;
constexpr std::size_t kBaseFileNameSize = 40;

// <FileName>.dir: 121-byte records, FileName String[70] at 0, Flags at 110, Downloads LongInt
// at 111.
constexpr std::size_t kFileRecord = 121;
constexpr std::size_t kFileName = 0;
constexpr std::size_t kFileNameSize = 70;
constexpr std::size_t kFlags = 110;
constexpr std::size_t kDownloads = 111;
constexpr unsigned char kDeleted = 0x04;
constexpr unsigned char kFailed = 0x08;

constexpr std::string_view kConfigKind = "Mystic's configuration mystic.dat";
constexpr std::string_view kBasesKind = "Mystic 1.10's list of file bases";
constexpr std::string_view kFileBaseRole = "Mystic's file base";

enum class Layout { k110, k112, kUnknown };

Layout layoutOf(std::string_view version) {
  if (version == "1.10" || version.starts_with("1.10 ")) return Layout::k110;
  for (char alpha : std::string_view("45678")) {
    if (version == std::string("1.12 A4") + alpha) return Layout::k112;
  }
  return Layout::kUnknown;
}

// Mystic's file bases as the board's store.
class MysticStore final : public BoardStore {
 public:
  MysticStore(std::string source, std::string kind, std::vector<StoreArea> areas,
              std::size_t bufferSize)
      : source_(std::move(source)),
        kind_(std::move(kind)),
        areas_(std::move(areas)),
        bufferSize_(bufferSize) {}

  void read(sys::Files& files, RecordSink& sink, std::vector<std::string>*) override {
    readRecordAreas(
        files, sink, source_, areas_, kFileBaseRole, kFileRecord, 0, bufferSize_,
        [&](StoreFile& file) { file.checkWholeRecords(kFileRecord, kind_); },
        [&](StoreFile& file, const StoreArea& area, std::string_view record, std::uint64_t number) {
          if ((record[kFlags] & (kDeleted | kFailed)) != 0) return;
          std::optional<std::string_view> name = pascalAt(record, kFileName, kFileNameSize);
          std::int32_t downloads = longIntAt(record, kDownloads);
          if (!name) {
            sink.catchUp();
            file.failLength(kind_, number, "FileName",
                            static_cast<unsigned char>(record[kFileName]), kFileNameSize);
          }
          if (downloads < 0) {
            sink.catchUp();
            file.failKind(kind_, "record " + grouped(number) + "'s Downloads is " +
                                     std::to_string(downloads) +
                                     ", not a whole number of 0 or more");
          }
          sink.take(recordName(*name, NameText::kCp437), static_cast<float>(downloads), area.area);
        });
  }

 private:
  std::string source_;
  std::string kind_;
  std::vector<StoreArea> areas_;
  std::size_t bufferSize_;
};

}  // namespace

std::unique_ptr<BoardStore> checkMysticBases(sys::Files& files, const std::string& path,
                                             std::size_t bufferSize) {
  std::string configName = nameOrFileIn(files, path, "mystic.dat");
  StoreFile config(files, configName, "Mystic's configuration");
  std::string head = config.head(kConfigHead);
  if (head.size() < kConfigHead) {
    config.failKind(kConfigKind, "it is only " + grouped(config.size()) + " bytes long");
  }
  std::string version(
      config.pascal(kConfigKind, head, 0, "DataChanged", kDataChanged, kDataChangedSize));
  if (version.empty() || !std::isdigit(static_cast<unsigned char>(version[0]))) {
    config.failKind(kConfigKind, "its DataChanged, " + sys::quoted(version) + ", is no version");
  }
  Layout layout = layoutOf(version);
  if (layout == Layout::kUnknown) {
    sys::fail("Mystic " + sys::quoted(version) +
              " keeps its files in a layout this program does not know");
  }
  // DataPath is a full path as the installer writes it; a relative one is taken from Mystic's
  // folder, which holds mystic.dat.
  std::string dataName =
      nameFrom(folderOfName(configName),
               config.pascal(kConfigKind, head, 0, "DataPath", kDataPath, kDataPathSize));
  if (dataName.empty()) dataName = ".";

  std::string kind;
  std::vector<StoreArea> areas;
  if (layout == Layout::k110) {
    kind = "a Mystic 1.10 file base";
    StoreFile bases(files, nameInFolder(dataName, "fbases.dat"), "Mystic's list of file bases");
    bases.checkWholeRecords(kBaseRecord, kBasesKind);
    bases.forEachRecord(
        kBaseRecord, 0, kStoreBuffer,
        [&](std::string_view record, std::uint64_t number) {
          std::string area(bases.pascal(kBasesKind, record, number, "FileName", kBaseFileName,
                                        kBaseFileNameSize));
          std::string file = nameInFolder(dataName, area + ".dir");
          areas.push_back({area, file, files.resolve(file)});
        },
        [] {});
  } else {
    kind = "a Mystic 1.12 file base";
    std::string dataHost = files.resolve(dataName);
    for (const std::string& entry :
         filesInFolder(files.fileSystem(), dataHost, describeFolder(files, "", dataName))) {
      if (!endsWithIgnoringCase(entry, ".dir")) continue;
      areas.push_back({entry.substr(0, entry.size() - 4), nameInFolder(dataName, entry),
                       sys::childPath(dataHost, entry)});
    }
  }
  for (const StoreArea& area : areas) {
    StoreFile(files, area.file, area.hostPath, kFileBaseRole).checkWholeRecords(kFileRecord, kind);
  }
  return std::make_unique<MysticStore>(files.describe("Mystic's file bases", path), std::move(kind),
                                       std::move(areas), bufferSize);
}

std::unique_ptr<BoardStore> checkMysticBases(sys::Files& files, const std::string& path) {
  return checkMysticBases(files, path, kStoreBuffer);
}

}  // namespace listing
