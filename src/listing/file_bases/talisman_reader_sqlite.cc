// Talisman's file areas. The data folder's fileconfs.toml lists the file conferences
// ([[fileconf]], each naming its TOML file by `config`); each conference's file lists its areas
// ([[filearea]]), an area with an empty `database` or `file_path` being none. An area's files are
// the rows of the table "files" of the SQLite database <database>.sqlite3 in the data folder,
// read read-only in the order of their ids; `filename` holds the file's path, UTF-8.
#include <sqlite3.h>
#include <toml++/toml.h>

#include <algorithm>
#include <string>
#include <vector>

#include "listing/file_bases/file_base_readers.h"
#include "listing/file_bases/read_only_database.h"
#include "listing/file_bases/store_file.h"
#include "system/ascii_case.h"
#include "system/break_key/break_key.h"
#include "system/cp437.h"
#include "system/failure.h"
#include "system/files/files.h"

namespace listing {
namespace {

// Every file of an area in the order of its id, with its count as a whole number. Nothing here
// comes from outside the program.
constexpr const char* kFilesQuery =
    "SELECT filename, CAST(dlcount AS INTEGER) FROM files ORDER BY id";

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

}  // namespace

FileStore findTalismanStore(sys::Files& files, std::string_view name) {
  std::string listName = nameOrFileIn(files, name, "fileconfs.toml");
  std::string dataName = folderOfName(listName);
  if (dataName.empty()) dataName = ".";
  std::string listShown = files.describe("Talisman's file conferences", listName);
  StoreFile list(files, listName, "Talisman's file conferences");
  toml::table conferences = parseWhole(list, listShown);

  FileStore store;
  store.kind = std::string(kKind);
  for (const toml::table* conference : tablesOf(conferences, "fileconf", listShown)) {
    std::string config = textOf(*conference, "config", listShown);
    if (config.empty()) continue;
    constexpr std::string_view kSuffix = ".toml";
    bool suffixed = config.size() > kSuffix.size() &&
                    sys::equalIgnoringCase(
                        std::string_view(config).substr(config.size() - kSuffix.size()), kSuffix);
    std::string confName = nameInFolder(dataName, suffixed ? config : config + ".toml");
    std::string confShown = files.describe("Talisman's file conference", confName);
    StoreFile confFile(files, confName, "Talisman's file conference");
    toml::table areas = parseWhole(confFile, confShown);
    for (const toml::table* area : tablesOf(areas, "filearea", confShown)) {
      std::string database = textOf(*area, "database", confShown);
      std::string path = textOf(*area, "file_path", confShown);
      if (database.empty() || path.empty()) continue;
      std::string file = nameInFolder(dataName, database + ".sqlite3");
      store.areas.push_back({database, file, files.resolve(file)});
    }
  }
  for (const StoreArea& area : store.areas) {
    ReadOnlyDatabase database(files, area.file, area.hostPath, kAreaRole, store.kind, 5000);
    database.requireTable("files");
    Finalizer finalizer{database.prepare(kFilesQuery)};
  }
  return store;
}

void readTalismanStore(sys::Files& files, const FileStore& store, FileRecordSink& sink,
                       int busyMilliseconds) {
  std::string converted;
  for (const StoreArea& area : store.areas) {
    ReadOnlyDatabase database(files, area.file, area.hostPath, kAreaRole, store.kind,
                              busyMilliseconds);
    database.requireTable("files");
    Finalizer finalizer{database.prepare(kFilesQuery)};
    while (database.step(finalizer.statement)) {
      sys::checkBreak();
      const char* text = reinterpret_cast<const char*>(sqlite3_column_text(finalizer.statement, 0));
      std::string_view path =
          text != nullptr
              ? std::string_view(
                    text, static_cast<std::size_t>(sqlite3_column_bytes(finalizer.statement, 0)))
              : std::string_view();
      // The name is the last part of the file's path, on whichever system the board runs.
      std::size_t start = path.size();
      while (start > 0 && path[start - 1] != '/' && path[start - 1] != '\\') --start;
      std::string_view utf8 = path.substr(start);
      // ASCII is code page 437 as it stands.
      bool ascii = std::all_of(utf8.begin(), utf8.end(),
                               [](char c) { return static_cast<unsigned char>(c) < 0x80; });
      if (!ascii) converted = sys::utf8ToCp437(utf8);
      double count = static_cast<double>(sqlite3_column_int64(finalizer.statement, 1));
      sink.add(ascii ? utf8 : std::string_view(converted), count, area.area);
    }
  }
}

}  // namespace listing
