// WWIV's file areas. config.json names the data folder ("datadir", taken from the BBS folder when
// relative); its dirs.json lists the areas in order (the older dirs.dat where there is none);
// each area's files are the 144-byte records of <filename>.dir there, past the header record
// ("|MARKER|"). A file's name is 8.3 padded with blanks ("DOOM    .ZIP"); its count a uint16.
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "listing/board_formats.h"
#include "listing/board_readers.h"
#include "listing/record_areas.h"
#include "listing/stores/store_file.h"
#include "listing/stores/store_names.h"
#include "system/failure.h"
#include "system/file_system/file_system.h"
#include "system/files/files.h"

namespace listing {
namespace {

using Json = nlohmann::json;

// dirs.dat: 141-byte records, filename char[9] at 41.
constexpr std::size_t kAreaRecord = 141;
constexpr std::size_t kAreaFileName = 41;
constexpr std::size_t kAreaFileNameSize = 9;

// <filename>.dir: 144-byte records, filename char[13] at 0, numdloads uint16 at 128.
constexpr std::size_t kFileRecord = 144;
constexpr std::size_t kFileName = 0;
constexpr std::size_t kFileNameSize = 13;
constexpr std::size_t kDownloads = 128;
constexpr std::string_view kHeaderName = "|MARKER|";

constexpr std::string_view kKind = "a WWIV file area";
constexpr std::string_view kAreaRole = "WWIV's file area";

// The JSON document that the whole of `file` holds; `shown` names it with its role.
Json parseWhole(StoreFile& file, const std::string& shown) {
  std::string text = file.head(static_cast<std::size_t>(file.size()));
  try {
    return Json::parse(text);
  } catch (const Json::parse_error& error) {
    std::size_t offset = error.byte == 0 ? 0 : error.byte - 1;
    sys::fail(shown + " is not valid JSON at byte offset " + grouped(offset));
  }
}

std::string_view withoutTrailingBlanks(std::string_view text) {
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

// A file's name without the blanks that pad it to 8.3: before the dot, and at the end.
void unpadded(std::string_view padded, std::string& name) {
  std::size_t dot = padded.find('.');
  name.assign(withoutTrailingBlanks(padded.substr(0, dot)));
  if (dot == std::string_view::npos) return;
  std::string_view extension = withoutTrailingBlanks(padded.substr(dot + 1));
  if (extension.empty()) return;
  name += '.';
  name += extension;
}

// Checks the header record of an area's open `file`; an empty file is an area without files.
void checkHeader(StoreFile& file) {
  file.checkWholeRecords(kFileRecord, kKind);
  if (file.size() == 0) return;
  std::string header = file.head(kFileRecord);
  if (cStringAt(header, kFileName, kFileNameSize) != kHeaderName) {
    file.failKind(kKind, "its first record is not the header \"|MARKER|\"");
  }
}

void addArea(sys::Files& files, std::vector<StoreArea>& areas, const std::string& dataName,
             std::string_view filename) {
  std::string area(filename);
  std::string file = nameInFolder(dataName, area + ".dir");
  areas.push_back({area, file, files.resolve(file)});
}

// The areas that dirs.json lists, in order.
std::vector<StoreArea> listedAreas(sys::Files& files, const std::string& dataName,
                                   const std::string& listName) {
  std::vector<StoreArea> areas;
  std::string listShown = files.describe("WWIV's list of file areas", listName);
  StoreFile list(files, listName, "WWIV's list of file areas");
  Json listed = parseWhole(list, listShown);
  if (!listed.is_object() || !listed.contains("dirs") || !listed["dirs"].is_array()) {
    sys::fail(listShown + " holds no list of areas (dirs)");
  }
  std::size_t number = 0;
  for (const Json& area : listed["dirs"]) {
    ++number;
    if (!area.is_object() || !area.contains("filename") || !area["filename"].is_string()) {
      sys::fail(listShown + ": area " + grouped(number) + " has no filename");
    }
    addArea(files, areas, dataName, area["filename"].get<std::string>());
  }
  return areas;
}

// The areas of the older dirs.dat, in order.
std::vector<StoreArea> legacyAreas(sys::Files& files, const std::string& dataName,
                                   const std::string& legacyName) {
  std::vector<StoreArea> areas;
  constexpr std::string_view kListKind = "WWIV's list of file areas dirs.dat";
  StoreFile list(files, legacyName, "WWIV's list of file areas");
  list.checkWholeRecords(kAreaRecord, kListKind);
  list.forEachRecord(
      kAreaRecord, 0, kStoreBuffer,
      [&](std::string_view record, std::uint64_t number) {
        auto filename = cStringAt(record, kAreaFileName, kAreaFileNameSize);
        if (!filename) {
          list.failKind(kListKind,
                        "record " + grouped(number) + "'s filename has no end in its 9 bytes");
        }
        addArea(files, areas, dataName, *filename);
      },
      [] {});
  return areas;
}

// WWIV's file areas as the board's store.
class WwivStore final : public BoardStore {
 public:
  WwivStore(std::string source, std::vector<StoreArea> areas, std::size_t bufferSize)
      : source_(std::move(source)), areas_(std::move(areas)), bufferSize_(bufferSize) {}

  void read(sys::Files& files, RecordSink& sink, std::vector<std::string>*) override {
    std::string name;
    readRecordAreas(
        files, sink, source_, areas_, kAreaRole, kFileRecord, 1, bufferSize_,
        [](StoreFile& file) { checkHeader(file); },
        [&](StoreFile& file, const StoreArea& area, std::string_view record, std::uint64_t number) {
          auto padded = cStringAt(record, kFileName, kFileNameSize);
          if (!padded) {
            sink.catchUp();
            file.failKind(kKind,
                          "record " + grouped(number) + "'s filename has no end in its 13 bytes");
          }
          unpadded(*padded, name);
          sink.take(recordName(name, NameText::kCp437), word16At(record, kDownloads), area.area);
        });
  }

 private:
  std::string source_;
  std::vector<StoreArea> areas_;
  std::size_t bufferSize_;
};

}  // namespace

std::unique_ptr<BoardStore> checkWwivAreas(sys::Files& files, const std::string& path,
                                           std::size_t bufferSize) {
  std::string configName = nameOrFileIn(files, path, "config.json");
  std::string configShown = files.describe("WWIV's configuration", configName);
  StoreFile config(files, configName, "WWIV's configuration");
  Json settings = parseWhole(config, configShown);
  const Json* dataDir = nullptr;
  if (settings.is_object() && settings.contains("config") && settings["config"].is_object() &&
      settings["config"].contains("datadir")) {
    dataDir = &settings["config"]["datadir"];
  }
  if (dataDir == nullptr || !dataDir->is_string()) {
    sys::fail(configShown + " names no data folder (config.datadir)");
  }
  // A relative datadir is taken from the BBS folder, which holds config.json.
  std::string dataName = nameFrom(folderOfName(configName), dataDir->get<std::string>());
  if (dataName.empty()) dataName = ".";

  std::vector<StoreArea> areas;
  std::string listName = nameInFolder(dataName, "dirs.json");
  std::string legacyName = nameInFolder(dataName, "dirs.dat");
  auto exists = [&](const std::string& name) {
    sys::FileStatus status;
    return files.fileSystem().status(files.resolve(name), status) == 0 && status.exists;
  };
  if (exists(listName)) {
    areas = listedAreas(files, dataName, listName);
  } else if (exists(legacyName)) {
    areas = legacyAreas(files, dataName, legacyName);
  } else {
    sys::fail("no dirs.json or dirs.dat in " +
              describeFolder(files, "WWIV's data folder", dataName));
  }
  for (const StoreArea& area : areas) {
    StoreFile file(files, area.file, area.hostPath, kAreaRole);
    checkHeader(file);
  }
  return std::make_unique<WwivStore>(files.describe("WWIV's file areas", path), std::move(areas),
                                     bufferSize);
}

std::unique_ptr<BoardStore> checkWwivAreas(sys::Files& files, const std::string& path) {
  return checkWwivAreas(files, path, kStoreBuffer);
}

}  // namespace listing
