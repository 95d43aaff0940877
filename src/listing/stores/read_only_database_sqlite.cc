#include <sqlite3.h>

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

// `path` as a file URI: every byte that could end the path or start its parameters ("?", "#",
// "%") escaped, so that no path changes how the database is opened.
std::string fileUri(const std::string& path, bool immutable) {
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
  sqlite3_close(handle_.db);
  handle_.db = nullptr;
  int code = sqlite3_open_v2(fileUri(hostPath_, immutable).c_str(), &handle_.db,
                             SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, nullptr);
  if (code != SQLITE_OK) failWith(code);
  sqlite3_busy_handler(
      handle_.db,
      [](void* self, int tries) -> int {
        auto* database = static_cast<ReadOnlyDatabase*>(self);
        if (sys::breakPending() || tries * 10 >= database->busyMilliseconds_) return 0;
        sqlite3_sleep(10);
        return 1;
      },
      this);
}

int ReadOnlyDatabase::readSchema() {
  sqlite3_stmt* statement = nullptr;
  int code =
      sqlite3_prepare_v2(handle_.db, "SELECT name FROM sqlite_master", -1, &statement, nullptr);
  Finalizer finalizer{statement};
  while (code == SQLITE_OK || code == SQLITE_ROW) code = sqlite3_step(statement);
  return code == SQLITE_DONE ? SQLITE_OK : code;
}

void ReadOnlyDatabase::requireTable(std::string_view table) {
  sqlite3_stmt* statement =
      prepare("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?1");
  Finalizer finalizer{statement};
  sqlite3_bind_text(statement, 1, table.data(), static_cast<int>(table.size()), SQLITE_TRANSIENT);
  if (!step(statement))
    sys::fail(quoted_ + " is not " + kind_ + ": no table " + std::string(table));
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
