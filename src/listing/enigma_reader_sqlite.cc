// ENiGMA's file database (db/file.sqlite3), read through SQLite, read-only: no table is written.
// The count of a file is its largest "dl_count" in file_meta, read as a whole number (the board
// has written values such as '3.0'), 0 when it has none.
#include <sqlite3.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "listing/board_formats.h"
#include "listing/board_readers.h"
#include "listing/stores/read_only_database.h"
#include "system/break_key/break_key.h"
#include "system/failure.h"
#include "system/file_system/file_name.h"
#include "system/file_system/file_system.h"
#include "system/files/files.h"

namespace listing {

namespace {

// Every file outside the board's internal areas, in the order of their ids (the order of
// uploads), with its largest download count. Nothing here comes from outside the program.
constexpr const char* kFilesQuery =
    "SELECT f.area_tag, f.file_name,"
    " (SELECT MAX(CAST(m.meta_value AS INTEGER)) FROM file_meta AS m"
    "   WHERE m.file_id = f.file_id AND m.meta_name = 'dl_count')"
    " FROM file AS f"
    " WHERE f.area_tag NOT IN ('system_message_attachment', 'system_temporary_download')"
    " ORDER BY f.file_id";

// Counts first: the files outside the internal areas, with their areas (an index walk), the
// download counts (the covering index of file_meta, in file_id order, the largest of a file's
// taken here), then the counts that reach a bound, and a file's area and name by its id.
constexpr const char* kIdRangeQuery = "SELECT MIN(file_id), MAX(file_id) FROM file";
constexpr const char* kAreasQuery =
    "SELECT file_id, area_tag FROM file"
    " WHERE area_tag NOT IN ('system_message_attachment', 'system_temporary_download')";
constexpr const char* kCountsQuery =
    "SELECT file_id, CAST(meta_value AS INTEGER) FROM file_meta WHERE meta_name = 'dl_count'"
    " ORDER BY file_id";
constexpr const char* kCountsFromQuery =
    "SELECT file_id, CAST(meta_value AS INTEGER) FROM file_meta WHERE meta_name = 'dl_count'"
    " AND CAST(meta_value AS INTEGER) >= ?1 ORDER BY file_id";
constexpr const char* kFileQuery = "SELECT area_tag, file_name FROM file WHERE file_id = ?1";
// Where every name is wanted after all: the files in file_id order, beside their counts.
constexpr const char* kNamesQuery =
    "SELECT file_id, area_tag, file_name FROM file"
    " WHERE area_tag NOT IN ('system_message_attachment', 'system_temporary_download')"
    " ORDER BY file_id";

// The most file ids the counts-first reading marks (a bit each).
constexpr std::int64_t kMostIds = std::int64_t{1} << 27;

constexpr const char* kTablesQuery =
    "SELECT name FROM sqlite_master WHERE type = 'table' AND name IN ('file', 'file_meta')";

bool exists(sys::FileSystem& fileSystem, const std::string& path) {
  sys::FileStatus status;
  return fileSystem.status(path, status) == 0 && status.exists;
}

}  // namespace

struct EnigmaDatabase::Connection {
  sqlite3* db = nullptr;
  std::string shown;   // the file database "..." (...), as messages name it
  std::string quoted;  // "..." (...)
  int busyMilliseconds = 0;

  ~Connection() { sqlite3_close(db); }

  [[noreturn]] void failWith(int code) {
    // The break key ends a wait for the board; it wins over what the wait gave.
    sys::checkBreak();
    if (code == SQLITE_BUSY || code == SQLITE_LOCKED) {
      std::string waited = busyMilliseconds % 1000 == 0
                               ? std::to_string(busyMilliseconds / 1000) + " seconds"
                               : std::to_string(busyMilliseconds) + " ms";
      sys::fail("cannot read " + shown + ": it stayed locked (another program writing to it) for " +
                waited);
    }
    if (code == SQLITE_NOTADB) {
      sys::fail(quoted + " is not an ENiGMA file database: " + sqlite3_errmsg(db));
    }
    sys::fail("cannot read " + shown + ": " + sqlite3_errmsg(db));
  }

  void open(const std::string& path, bool immutable) {
    sqlite3_close(db);
    db = nullptr;
    int code =
        sqlite3_open_v2(readOnlyFileUri(path, immutable).c_str(), &db,
                        SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, nullptr);
    if (code != SQLITE_OK) failWith(code);
    // A larger page cache than SQLite's 2 MB keeps more of the index the reading walks.
    sqlite3_exec(db, "PRAGMA cache_size = -16384", nullptr, nullptr, nullptr);
    // Waits for a board that writes at this moment, in short steps, so that the break key ends
    // the wait at once.
    sqlite3_busy_handler(
        db,
        [](void* self, int tries) -> int {
          auto* connection = static_cast<Connection*>(self);
          if (sys::breakPending() || tries * 10 >= connection->busyMilliseconds) return 0;
          sqlite3_sleep(10);
          return 1;
        },
        this);
  }

  // The tables of an ENiGMA file database that the reading needs, or the code of a failure.
  int checkTables(bool& file, bool& fileMeta) {
    sqlite3_stmt* statement = nullptr;
    int code = sqlite3_prepare_v2(db, kTablesQuery, -1, &statement, nullptr);
    while (code == SQLITE_OK || code == SQLITE_ROW) {
      code = sqlite3_step(statement);
      if (code != SQLITE_ROW) break;
      std::string name = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
      file = file || name == "file";
      fileMeta = fileMeta || name == "file_meta";
    }
    sqlite3_finalize(statement);
    return code == SQLITE_DONE ? SQLITE_OK : code;
  }
};

EnigmaDatabase::EnigmaDatabase(sys::Files& files, std::string_view name, int busyMilliseconds,
                               std::size_t mostAside)
    : connection_(std::make_unique<Connection>()), mostAside_(mostAside) {
  sys::FileSystem& fileSystem = files.fileSystem();
  sys::ResolvedName database = files.resolveName(name);
  if (database.device != sys::Device::kNone) {
    sys::fail("cannot open " + database.described("the file database") + ": device not available");
  }
  // Opening it as a file says what is wrong with a database that is missing or cannot be read.
  files.openForReading(1, name, "the file database");
  files.closeFile(1);
  const std::string& path = database.hostPath;
  Connection& connection = *connection_;
  connection.shown = database.described("the file database");
  connection.quoted = database.described("");
  connection.busyMilliseconds = busyMilliseconds;
  // SQLite may make the -wal and -shm files beside the database, as the board does; where the
  // folder cannot be written and they are not there, the database is read as it stands.
  bool journalFiles = exists(fileSystem, path + "-wal") || exists(fileSystem, path + "-shm");
  bool immutable = !journalFiles && fileSystem.checkWritable(sys::folderOf(path)) < 0;
  connection.open(path, immutable);
  bool file = false, fileMeta = false;
  int code = connection.checkTables(file, fileMeta);
  if ((code == SQLITE_CANTOPEN || code == SQLITE_READONLY) && !immutable && !journalFiles) {
    connection.open(path, true);
    code = connection.checkTables(file, fileMeta);
  }
  // SQLite cannot take up the -wal file of a board in WAL mode without writing beside it.
  if ((code == SQLITE_CANTOPEN || code == SQLITE_READONLY) && exists(fileSystem, path + "-wal") &&
      fileSystem.checkWritable(sys::folderOf(path)) < 0) {
    sys::checkBreak();
    sys::fail("cannot read " + connection.quoted +
              ": its folder is read-only and a -wal file is there; run as the board's user");
  }
  if (code != SQLITE_OK) connection.failWith(code);
  if (!fileMeta || !file) {
    sys::fail(connection.quoted + " is not an ENiGMA file database: no table " +
              (fileMeta ? "file" : "file_meta"));
  }
}

EnigmaDatabase::~EnigmaDatabase() = default;

namespace {

// A prepared statement, finalized at the end of its scope.
struct Statement {
  sqlite3_stmt* statement = nullptr;
  int code;
  Statement(sqlite3* db, const char* sql)
      : code(sqlite3_prepare_v2(db, sql, -1, &statement, nullptr)) {}
  ~Statement() { sqlite3_finalize(statement); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  // The next row: SQLITE_ROW, SQLITE_DONE or the code of a failure, which stays in `code`.
  int step() {
    if (code == SQLITE_OK || code == SQLITE_ROW) code = sqlite3_step(statement);
    return code;
  }
  bool failed() const { return code != SQLITE_OK && code != SQLITE_ROW && code != SQLITE_DONE; }
};

std::string_view textOf(sqlite3_stmt* statement, int column) {
  const char* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
  int length = sqlite3_column_bytes(statement, column);
  return text != nullptr ? std::string_view(text, static_cast<std::size_t>(length)) : "";
}

// An area tag as the reading hands it on: its text up to a zero byte.
std::string_view areaOf(sqlite3_stmt* statement, int column) {
  const char* tag = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
  return tag != nullptr ? tag : "";
}

// The largest dl_count of each file, from the rows of the counts query in file_id order, asked
// for in rising file ids.
class FileCounts {
 public:
  explicit FileCounts(Statement& rows) : rows_(rows) {}
  // Puts in `count` the count of file `id`: its largest dl_count, 0 where it has none. False
  // where SQLite fails.
  bool countOf(std::int64_t id, std::int64_t& count) {
    count = 0;
    if (!started_ && !next()) return false;
    started_ = true;
    while (have_ && id_ < id) {
      if (!next()) return false;
    }
    bool any = false;
    while (have_ && id_ == id) {
      count = any ? std::max(count, value_) : value_;
      any = true;
      if (!next()) return false;
    }
    return true;
  }

 private:
  // The next row with a count, if any; false where SQLite fails.
  bool next() {
    for (;;) {
      int code = rows_.step();
      have_ = code == SQLITE_ROW;
      if (!have_) return code == SQLITE_DONE;
      if (sqlite3_column_type(rows_.statement, 1) == SQLITE_NULL) continue;
      id_ = sqlite3_column_int64(rows_.statement, 0);
      value_ = sqlite3_column_int64(rows_.statement, 1);
      return true;
    }
  }

  Statement& rows_;
  bool started_ = false;
  bool have_ = false;
  std::int64_t id_ = 0, value_ = 0;
};

// The file ids of the files taken, one bit each from the least id.
class IdSet {
 public:
  IdSet(std::int64_t least, std::int64_t most)
      : least_(least), bits_(static_cast<std::size_t>((most - least) / 64 + 1)) {}
  void add(std::int64_t id) {
    auto at = static_cast<std::uint64_t>(id - least_);
    bits_[at / 64] |= std::uint64_t{1} << (at % 64);
  }
  bool has(std::int64_t id) const {
    if (id < least_) return false;
    auto at = static_cast<std::uint64_t>(id - least_);
    return at / 64 < bits_.size() && (bits_[at / 64] >> (at % 64) & 1) != 0;
  }

 private:
  std::int64_t least_;
  std::vector<std::uint64_t> bits_;
};

// Walks the dl_count rows of `counts` (in file_id order), calling `take(id, count)` with the
// largest count of each file that has one; false where SQLite fails.
template <typename Take>
bool eachFileCount(Statement& counts, RecordSink& sink, Take take) {
  std::int64_t id = 0, largest = 0;
  bool have = false;
  for (std::uint32_t row = 0;; ++row) {
    if (row % 4096 == 0) sink.catchUp();
    sys::checkBreak();
    int code = counts.step();
    if (code != SQLITE_ROW) {
      if (have) take(id, largest);
      return code == SQLITE_DONE;
    }
    if (sqlite3_column_type(counts.statement, 1) == SQLITE_NULL) continue;
    std::int64_t rowId = sqlite3_column_int64(counts.statement, 0);
    std::int64_t count = sqlite3_column_int64(counts.statement, 1);
    if (have && rowId == id) {
      largest = std::max(largest, count);
      continue;
    }
    if (have) take(id, largest);
    id = rowId;
    largest = count;
    have = true;
  }
}

// The files whose count reaches what the sink says it may want, in file_id order, as long as
// no more than `most` of them are; past that, none.
class FilesAside {
 public:
  explicit FilesAside(std::size_t most) : most_(most), pruneAt_(std::min(most, kFirstPrune)) {}
  struct File {
    std::int64_t id, count;
  };
  void offer(std::int64_t id, std::int64_t count, float wanted) {
    if (!held_ || !(static_cast<float>(count) >= wanted)) return;
    files_.push_back(File{id, count});
    if (files_.size() < pruneAt_) return;
    std::erase_if(files_,
                  [wanted](const File& f) { return !(static_cast<float>(f.count) >= wanted); });
    if (files_.size() > most_ / 2) {
      held_ = false;
      std::vector<File>().swap(files_);
      return;
    }
    pruneAt_ = std::max(std::min(most_, kFirstPrune), 2 * files_.size());
  }
  bool held() const { return held_; }
  const std::vector<File>& files() const { return files_; }

 private:
  static constexpr std::size_t kFirstPrune = 4096;
  std::size_t most_;
  std::size_t pruneAt_;
  std::vector<File> files_;
  bool held_ = true;
};

}  // namespace

bool EnigmaDatabase::readCountsFirst(RecordSink& sink) {
  sqlite3* db = connection_->db;
  // One snapshot for every statement, as the one statement of the whole reading has.
  if (sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK) return false;
  struct Transaction {
    sqlite3* db;
    ~Transaction() { sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr); }
  } transaction{db};

  Statement range(db, kIdRangeQuery);
  int code = range.step();
  // A board that holds the database past the wait: reading every file would have waited as long.
  if (code == SQLITE_BUSY || code == SQLITE_LOCKED) connection_->failWith(code);
  if (code != SQLITE_ROW || sqlite3_column_type(range.statement, 0) == SQLITE_NULL) return false;
  std::int64_t least = sqlite3_column_int64(range.statement, 0);
  std::int64_t most = sqlite3_column_int64(range.statement, 1);
  if (most < least ||
      static_cast<std::uint64_t>(most) - static_cast<std::uint64_t>(least) >= kMostIds) {
    return false;
  }

  // The files of the areas taken.
  IdSet taken(least, most);
  std::uint64_t files = 0;
  Statement areas(db, kAreasQuery);
  for (;;) {
    sys::checkBreak();
    if (areas.step() != SQLITE_ROW) break;
    if (!sink.takesArea(areaOf(areas.statement, 1))) continue;
    taken.add(sqlite3_column_int64(areas.statement, 0));
    ++files;
  }
  if (areas.failed()) return false;

  // Their counts; a file without a dl_count row has 0.
  Statement counts(db, kCountsQuery);
  std::uint64_t counted = 0;
  FilesAside aside(mostAside_);
  bool complete = eachFileCount(counts, sink, [&](std::int64_t id, std::int64_t count) {
    if (!taken.has(id)) return;
    aside.offer(id, count, sink.takeCount(static_cast<float>(count)));
    ++counted;
  });
  if (!complete) {
    sink.dropCounts();
    return false;
  }
  for (std::uint64_t zero = counted; zero < files; ++zero) {
    if (zero % 4096 == 0) sink.catchUp();
    sink.takeCount(0.0f);
  }
  sink.catchUp();
  std::optional<float> from = sink.endCounts();
  if (!from) return readEveryFile(sink);

  // The names of the files whose count reaches the bound, in file_id order: of those kept
  // aside, or else of those a second walk of the counts finds.
  auto bound = static_cast<std::int64_t>(*from);
  Statement file(db, kFileQuery);
  bool named = !file.failed();
  auto takeNamed = [&](std::int64_t id, std::int64_t count) {
    if (!named || count < bound || !taken.has(id)) return;
    sys::checkBreak();
    sqlite3_reset(file.statement);
    file.code = SQLITE_OK;
    sqlite3_bind_int64(file.statement, 1, id);
    if (file.step() != SQLITE_ROW) {
      named = false;
      return;
    }
    std::string name = recordName(textOf(file.statement, 1), NameText::kUtf8);
    sink.take(name, static_cast<float>(count), areaOf(file.statement, 0));
  };
  if (aside.held()) {
    for (const FilesAside::File& f : aside.files()) takeNamed(f.id, f.count);
  } else {
    Statement reaching(db, kCountsFromQuery);
    sqlite3_bind_int64(reaching.statement, 1, bound);
    complete = !reaching.failed() && eachFileCount(reaching, sink, takeNamed);
  }
  if (!complete || !named) {
    sink.dropCounts();
    return false;
  }
  return true;
}

bool EnigmaDatabase::readEveryFile(RecordSink& sink) {
  sqlite3* db = connection_->db;
  Statement files(db, kNamesQuery);
  Statement rows(db, kCountsQuery);
  if (files.failed() || rows.failed()) return false;
  FileCounts counts(rows);
  for (;;) {
    sink.catchUp();
    sys::checkBreak();
    int code = files.step();
    if (code == SQLITE_DONE) break;
    if (code != SQLITE_ROW) connection_->failWith(code);
    std::int64_t id = sqlite3_column_int64(files.statement, 0);
    std::int64_t count = 0;
    if (!counts.countOf(id, count)) connection_->failWith(rows.code);
    // Text in the database is UTF-8.
    std::string name = recordName(textOf(files.statement, 2), NameText::kUtf8);
    sink.take(name, static_cast<float>(count), areaOf(files.statement, 1));
  }
  return true;
}

void EnigmaDatabase::read(RecordSink& sink) {
  if (sink.takesCountsFirst() && readCountsFirst(sink)) {
    sink.catchUp();
    return;
  }
  Connection& connection = *connection_;
  sqlite3_stmt* statement = nullptr;
  int code = sqlite3_prepare_v2(connection.db, kFilesQuery, -1, &statement, nullptr);
  if (code != SQLITE_OK) connection.failWith(code);
  struct Finalizer {
    sqlite3_stmt* statement;
    ~Finalizer() { sqlite3_finalize(statement); }
  } finalizer{statement};
  for (;;) {
    sink.catchUp();
    sys::checkBreak();
    code = sqlite3_step(statement);
    if (code == SQLITE_DONE) break;
    if (code != SQLITE_ROW) connection.failWith(code);
    const char* tag = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
    std::string_view area = tag != nullptr ? tag : "";
    // Text in the database is UTF-8.
    const char* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 1));
    int length = sqlite3_column_bytes(statement, 1);
    std::string_view utf8 =
        text != nullptr ? std::string_view(text, static_cast<std::size_t>(length)) : "";
    std::string name = recordName(utf8, NameText::kUtf8);
    float count = static_cast<float>(sqlite3_column_int64(statement, 2));
    sink.take(name, count, area);
  }
  sink.catchUp();
}

namespace {

// ENiGMA's file database as the board's store.
class EnigmaStore final : public BoardStore {
 public:
  EnigmaStore(std::string path, std::unique_ptr<EnigmaDatabase> database)
      : path_(std::move(path)), database_(std::move(database)) {}
  void read(sys::Files& files, RecordSink& sink, std::vector<std::string>*) override {
    sink.begin(files.describe("the file database", path_));
    database_->read(sink);
    sink.finish();
  }

 private:
  std::string path_;
  std::unique_ptr<EnigmaDatabase> database_;
};

}  // namespace

std::unique_ptr<BoardStore> checkEnigmaDatabase(sys::Files& files, const std::string& path) {
  auto database = std::make_unique<EnigmaDatabase>(files, path);
  return std::make_unique<EnigmaStore>(path, std::move(database));
}

}  // namespace listing
