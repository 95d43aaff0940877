// Mystic's file bases. mystic.dat gives the version (DataChanged) and the data folder (DataPath);
// there 1.10's fbases.dat lists the areas, each area's files being the 121-byte records of its
// <FileName>.dir. 1.12 A44 to A48 keep .dir records of the same size, but area records of a
// layout not known, so every *.dir of the data folder is an area. A record flagged deleted or
// failed is no file; one offline is (callers see it listed).
#include <cctype>
#include <string>

#include "listing/file_bases/file_base_readers.h"
#include "listing/file_bases/store_file.h"
#include "system/ascii_case.h"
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

}  // namespace

FileStore findMysticStore(sys::Files& files, std::string_view name) {
  std::string configName = nameOrFileIn(files, name, "mystic.dat");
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

  FileStore store;
  if (layout == Layout::k110) {
    store.kind = "a Mystic 1.10 file base";
    StoreFile bases(files, nameInFolder(dataName, "fbases.dat"), "Mystic's list of file bases");
    bases.checkWholeRecords(kBaseRecord, kBasesKind);
    bases.forEachRecord(kBaseRecord, 0, kStoreBuffer,
                        [&](std::string_view record, std::uint64_t number) {
                          std::string area(bases.pascal(kBasesKind, record, number, "FileName",
                                                        kBaseFileName, kBaseFileNameSize));
                          std::string file = nameInFolder(dataName, area + ".dir");
                          store.areas.push_back({area, file, files.resolve(file)});
                        });
  } else {
    store.kind = "a Mystic 1.12 file base";
    std::string dataHost = files.resolve(dataName);
    for (const std::string& entry :
         filesInFolder(files.fileSystem(), dataHost, describeFolder(files, "", dataName))) {
      constexpr std::string_view kSuffix = ".dir";
      if (entry.size() <= kSuffix.size() ||
          !sys::equalIgnoringCase(std::string_view(entry).substr(entry.size() - kSuffix.size()),
                                  kSuffix)) {
        continue;
      }
      store.areas.push_back({entry.substr(0, entry.size() - kSuffix.size()),
                             nameInFolder(dataName, entry), sys::childPath(dataHost, entry)});
    }
  }
  for (const StoreArea& area : store.areas) {
    StoreFile(files, area.file, area.hostPath, kFileBaseRole)
        .checkWholeRecords(kFileRecord, store.kind);
  }
  return store;
}

void readMysticStore(sys::Files& files, const FileStore& store, FileRecordSink& sink,
                     std::size_t bufferSize) {
  for (const StoreArea& area : store.areas) {
    StoreFile file(files, area.file, area.hostPath, kFileBaseRole);
    file.checkWholeRecords(kFileRecord, store.kind);
    file.forEachRecord(
        kFileRecord, 0, bufferSize, [&](std::string_view record, std::uint64_t number) {
          if ((record[kFlags] & (kDeleted | kFailed)) != 0) return;
          std::string_view name =
              file.pascal(store.kind, record, number, "FileName", kFileName, kFileNameSize);
          sink.add(name, longIntAt(record, kDownloads), area.area);
        });
  }
}

}  // namespace listing
