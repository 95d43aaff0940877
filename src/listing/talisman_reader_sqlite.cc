// Talisman's file areas. The data folder's fileconfs.toml lists the file conferences
// ([[fileconf]], each naming its TOML file by `config`); each conference's file lists its areas
// ([[filearea]]), an area with an empty `database` or `file_path` being none. An area's files are
// the rows of the table "files" of the SQLite database <database>.sqlite3 in the data folder,
// read read-only in the order of their ids; `filename` holds the file's path, UTF-8.
#include <sqlite3.h>
#include <toml++/toml.h>

#include <string>
#include <vector>

#include "listing/board_formats.h"
#include "listing/board_readers.h"
#include "listing/stores/read_only_database.h"
#include "listing/stores/store_file.h"
#include "listing/stores/store_names.h"
#include "system/break_key/break_key.h"
#include "system/failure.h"
#include "system/files/files.h"

namespace listing {
namespace {

// Every file of an area in the order of its id (the table's own order: id is its row id), with
// its path and its count. Nothing here comes from outside the program.
constexpr const char* kFilesQuery = "SELECT filename, dlcount FROM files ORDER BY id";

// How many files are taken at most before what shows them catches up.
constexpr unsigned kFilesAtATime = 4096;

constexpr std::string_view kKind = "a Talisman file area";
constexpr std::string_view kAreaRole = "Talisman's file area";

// The TOML document that the whole of `file` holds; `shown` names it with its role.
toml::table parseWhole(StoreFile& file, const std::string& shown) {
  std::string text = file.head(static_cast<std::size_t>(file.size()));
  try {
    return toml::parse(std::string_view(text));
  } catch (const toml::parse_error& error) {
    const toml::source_position& where = error.source().begin;
    sys::fail(shown + " is not valid TOML: line " + std::to_string(where.line) + ", column " +
              std::to_string(where.column) + ": " + sys::escaped(error.description()));
  }
}

std::string lineOf(const toml::node& node) { return std::to_string(node.source().begin.line); }

// The tables of the array of tables `key` ([[key]]) of `document`, in order; none when it has
// none. A value of another kind is a Failure.
std::vector<const toml::table*> tablesOf(const toml::table& document, std::string_view key,
                                         const std::string& shown) {
  std::vector<const toml::table*> tables;
  const toml::node* node = document.get(key);
  if (node == nullptr) return tables;
  const toml::array* array = node->as_array();
  if (array == nullptr || !array->is_array_of_tables()) {
    sys::fail(shown + ", line " + lineOf(*node) + ": " + std::string(key) +
              " is not an array of tables");
  }
  for (const toml::node& element : *array) tables.push_back(element.as_table());
  return tables;
}

// The string `key` of `table`; "" when it has none. A value of another kind is a Failure.
std::string textOf(const toml::table& table, std::string_view key, const std::string& shown) {
  const toml::node* node = table.get(key);
  if (node == nullptr) return "";
  if (const toml::value<std::string>* text = node->as_string()) return text->get();
  sys::fail(shown + ", line " + lineOf(*node) + ": " + std::string(key) + " is not a string");
}

// Finalizes a statement at the end of its scope.
struct Finalizer {
  sqlite3_stmt* statement;
  ~Finalizer() { sqlite3_finalize(statement); }
};

// The areas of the conferences that `conferences` (fileconfs.toml, in the folder `dataName`)
// lists, in order.
std::vector<StoreArea> areasOf(sys::Files& files, const std::string& dataName,
                               const toml::table& conferences, const std::string& listShown) {
  std::vector<StoreArea> found;
  for (const toml::table* conference : tablesOf(conferences, "fileconf", listShown)) {
    std::string config = textOf(*conference, "config", listShown);
    if (config.empty()) continue;
    std::string confName =
        nameInFolder(dataName, endsWithIgnoringCase(config, ".toml") ? config : config + ".toml");
    std::string confShown = files.describe("Talisman's file conference", confName);
    StoreFile confFile(files, confName, "Talisman's file conference");
    toml::table areas = parseWhole(confFile, confShown);
    for (const toml::table* area : tablesOf(areas, "filearea", confShown)) {
      std::string database = textOf(*area, "database", confShown);
      std::string path = textOf(*area, "file_path", confShown);
      if (database.empty() || path.empty()) continue;
      std::string file = nameInFolder(dataName, database + ".sqlite3");
      found.push_back({database, file, files.resolve(file)});
    }
  }
  return found;
}

// Talisman's file areas as the board's store.
class TalismanStore final : public BoardStore {
 public:
  TalismanStore(std::string source, std::vector<StoreArea> areas, int busyMilliseconds)
      : source_(std::move(source)), areas_(std::move(areas)), busyMilliseconds_(busyMilliseconds) {}

  void read(sys::Files& files, RecordSink& sink, std::vector<std::string>*) override {
    sink.begin(source_);
    for (const StoreArea& area : areas_) {
      if (!sink.takesArea(area.area)) continue;
      sink.catchUp();
      ReadOnlyDatabase database(files, area.file, area.hostPath, kAreaRole, std::string(kKind),
                                busyMilliseconds_);
      database.requireTable("files");
      database.setPause([&] { sink.catchUp(); });
      Finalizer finalizer{database.prepare(kFilesQuery)};
      sqlite3_stmt* statement = finalizer.statement;
      for (unsigned taken = 0;; ++taken) {
        if (taken % kFilesAtATime == 0 || sys::breakPending()) {
          sink.catchUp();
          sys::checkBreak();
        }
        if (!database.step(statement)) break;
        const char* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        std::string_view path =
            text != nullptr
                ? std::string_view(text,
                                   static_cast<std::size_t>(sqlite3_column_bytes(statement, 0)))
                : std::string_view();
        // The name is the last part of the file's path, on whichever system the board runs.
        std::size_t start = path.size();
        while (start > 0 && path[start - 1] != '/' && path[start - 1] != '\\') --start;
        // A count the board wrote as text or a real number ('3.0') is read as a whole number.
        sqlite3_int64 count = sqlite3_column_int64(statement, 1);
        if (count < 0) {
          sink.catchUp();
          sys::fail(database.quoted() + " is not " + std::string(kKind) + ": the dlcount of " +
                    sys::quoted(path) + " is " + std::to_string(count) +
                    ", not a whole number of 0 or more");
        }
        // Text in the database is UTF-8.
        sink.take(recordName(path.substr(start), NameText::kUtf8), static_cast<float>(count),
                  area.area);
      }
    }
    sink.catchUp();
    sink.finish();
  }

 private:
  std::string source_;
  std::vector<StoreArea> areas_;
  int busyMilliseconds_;
};

}  // namespace

std::unique_ptr<BoardStore> checkTalismanAreas(sys::Files& files, const std::string& path,
                                               int busyMilliseconds) {
  std::string listName = nameOrFileIn(files, path, "fileconfs.toml");
  std::string dataName = folderOfName(listName);
  if (dataName.empty()) dataName = ".";
  std::string listShown = files.describe("Talisman's file conferences", listName);
  StoreFile list(files, listName, "Talisman's file conferences");
  std::vector<StoreArea> areas = areasOf(files, dataName, parseWhole(list, listShown), listShown);
  for (const StoreArea& area : areas) {
    ReadOnlyDatabase database(files, area.file, area.hostPath, kAreaRole, std::string(kKind),
                              busyMilliseconds);
    database.requireTable("files");
    Finalizer finalizer{database.prepare(kFilesQuery)};
  }
  return std::make_unique<TalismanStore>(files.describe("Talisman's file areas", path),
                                         std::move(areas), busyMilliseconds);
}

std::unique_ptr<BoardStore> checkTalismanAreas(sys::Files& files, const std::string& path) {
  return checkTalismanAreas(files, path, 5000);
}

}  // namespace listing
