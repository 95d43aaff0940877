#include <sqlite3.h>

#include <algorithm>
#include <cstdio>

#include "listing/stores/read_only_database.h"
#include "listing/stores/store_file.h"
#include "system/break_key/break_key.h"
#include "system/failure.h"
#include "system/file_system/file_name.h"
#include "system/file_system/file_system.h"
#include "system/files/files.h"

namespace listing {
namespace {

bool exists(sys::FileSystem& fileSystem, const std::string& path) {
  sys::FileStatus status;
  return fileSystem.status(path, status) == 0 && status.exists;
}

bool cannotOpen(int code) { return code == SQLITE_CANTOPEN || code == SQLITE_READONLY; }

// Finalizes a statement at the end of its scope.
struct Finalizer {
  sqlite3_stmt* statement;
  ~Finalizer() { sqlite3_finalize(statement); }
};

}  // namespace

std::string readOnlyFileUri(const std::string& path, bool immutable) {
  std::string uri = "file:";
  for (unsigned char c : path) {
    bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                 c == '/' || c == '.' || c == '_' || c == '-' || c == '~';
    if (plain) {
      uri += static_cast<char>(c);
    } else {
      char hex[4];
      std::snprintf(hex, sizeof hex, "%%%02X", c);
      uri += hex;
    }
  }
  uri += immutable ? "?mode=ro&immutable=1" : "?mode=ro";
  return uri;
}

ReadOnlyDatabase::ReadOnlyDatabase(sys::Files& files, std::string_view name,
                                   const std::string& hostPath, std::string_view role,
                                   std::string kind, int busyMilliseconds)
    : hostPath_(hostPath), kind_(std::move(kind)), busyMilliseconds_(busyMilliseconds) {
  {
    // Opening it as a file says what is wrong with a database that is missing or unreadable.
    StoreFile file(files, name, hostPath, role);
    quoted_ = file.quoted();
  }
  shown_ = std::string(role) + " " + quoted_;
  sys::FileSystem& fileSystem = files.fileSystem();
  std::string folder = sys::folderOf(hostPath_);
  bool journalFiles =
      exists(fileSystem, hostPath_ + "-wal") || exists(fileSystem, hostPath_ + "-shm");
  bool immutable = !journalFiles && fileSystem.checkWritable(folder) < 0;
  open(immutable);
  int code = readSchema();
  if (cannotOpen(code) && !immutable && !journalFiles) {
    open(true);
    code = readSchema();
  }
  // SQLite cannot take up the -wal file of a board in WAL mode without writing beside it.
  if (cannotOpen(code) && exists(fileSystem, hostPath_ + "-wal") &&
      fileSystem.checkWritable(folder) < 0) {
    sys::checkBreak();
    sys::fail("cannot read " + quoted_ +
              ": its folder is read-only and a -wal file is there; run as the board's user");
  }
  if (code != SQLITE_OK) failWith(code);
}

ReadOnlyDatabase::~ReadOnlyDatabase() = default;

ReadOnlyDatabase::Handle::~Handle() { sqlite3_close(db); }

void ReadOnlyDatabase::open(bool immutable) {
  // SQLite's count of the memory it holds takes a lock at each allocation; nothing here reads it.
  // (Once SQLite is in use this no longer changes anything, and says so, which is harmless.)
  static const int configured = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
  (void)configured;
  sqlite3_close(handle_.db);
  handle_.db = nullptr;
  int code = sqlite3_open_v2(readOnlyFileUri(hostPath_, immutable).c_str(), &handle_.db,
                             SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, nullptr);
  if (code != SQLITE_OK) failWith(code);
  sqlite3_busy_handler(
      handle_.db,
      [](void* self, int tries) -> int {
        auto* database = static_cast<ReadOnlyDatabase*>(self);
        if (sys::breakPending() || tries * 10 >= database->busyMilliseconds_) return 0;
        if (tries == 0 && database->pause_) database->pause_();
        sqlite3_sleep(10);
        return 1;
      },
      this);
  // The tables are read once, in order: a page cache of a few pages serves that, where SQLite's
  // default of 2 MB has the allocator take fresh memory from the system for every database.
  sqlite3_exec(handle_.db, "PRAGMA cache_size = 16", nullptr, nullptr, nullptr);
  // One read transaction for all that is read, so that the database is locked and looked at
  // once, not for each statement; it ends when the database is closed.
  sqlite3_exec(handle_.db, "BEGIN", nullptr, nullptr, nullptr);
}

int ReadOnlyDatabase::readSchema() {
  tables_.clear();
  sqlite3_stmt* statement = nullptr;
  int code = sqlite3_prepare_v2(handle_.db, "SELECT type, name FROM sqlite_master", -1, &statement,
                                nullptr);
  Finalizer finalizer{statement};
  while (code == SQLITE_OK || code == SQLITE_ROW) {
    code = sqlite3_step(statement);
    if (code != SQLITE_ROW) break;
    const unsigned char* type = sqlite3_column_text(statement, 0);
    const unsigned char* name = sqlite3_column_text(statement, 1);
    if (type != nullptr && name != nullptr &&
        std::string_view(reinterpret_cast<const char*>(type)) == "table") {
      tables_.emplace_back(reinterpret_cast<const char*>(name));
    }
  }
  return code == SQLITE_DONE ? SQLITE_OK : code;
}

void ReadOnlyDatabase::requireTable(std::string_view table) const {
  if (std::find(tables_.begin(), tables_.end(), table) == tables_.end()) {
    sys::fail(quoted_ + " is not " + kind_ + ": no table " + std::string(table));
  }
}

sqlite3_stmt* ReadOnlyDatabase::prepare(const char* sql) {
  sqlite3_stmt* statement = nullptr;
  int code = sqlite3_prepare_v2(handle_.db, sql, -1, &statement, nullptr);
  if (code == SQLITE_ERROR)
    sys::fail(quoted_ + " is not " + kind_ + ": " + sqlite3_errmsg(handle_.db));
  if (code != SQLITE_OK) failWith(code);
  return statement;
}

bool ReadOnlyDatabase::step(sqlite3_stmt* statement) {
  int code = sqlite3_step(statement);
  if (code == SQLITE_ROW) return true;
  if (code == SQLITE_DONE) return false;
  failWith(code);
}

void ReadOnlyDatabase::failWith(int code) {
  if (pause_) pause_();
  // The break key ends a wait for the board; it wins over what the wait gave.
  sys::checkBreak();
  if (code == SQLITE_BUSY || code == SQLITE_LOCKED) {
    std::string waited = busyMilliseconds_ % 1000 == 0
                             ? std::to_string(busyMilliseconds_ / 1000) + " seconds"
                             : std::to_string(busyMilliseconds_) + " ms";
    sys::fail("cannot read " + shown_ + ": it stayed locked (another program writing to it) for " +
              waited);
  }
  const char* reason = handle_.db != nullptr ? sqlite3_errmsg(handle_.db) : sqlite3_errstr(code);
  if (code == SQLITE_NOTADB) sys::fail(quoted_ + " is not " + kind_ + ": " + reason);
  sys::fail("cannot read " + shown_ + ": " + reason);
}

}  // namespace listing
