// A board's SQLite database opened read-only, as the board's own files are read: no table is
// written; SQLite may make the -wal and -shm files beside it, as the board itself does in WAL mode,
// and where the folder cannot be written and they are not there, the database is read as it
// stands (immutable); a board writing at that moment is waited for, in short steps that the
// break key ends.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace sys {
class Files;
}

namespace listing {

// `path` as the URI that opens it read-only (and `immutable`, as it stands): every byte that could
// end the path or start its parameters ("?", "#", "%") escaped, so that no path changes how the
// database is opened.
std::string readOnlyFileUri(const std::string& path, bool immutable);

class ReadOnlyDatabase {
 public:
  // Opens the database `name` (a name of the program's) at `hostPath`; `role` names it in
  // messages ("cannot read ROLE "NAME" ..."), `kind` says what it must be ("a Talisman file
  // area"). One that is missing or cannot be opened is a Failure, as the program's opening of a
  // file says it.
  ReadOnlyDatabase(sys::Files& files, std::string_view name, const std::string& hostPath,
                   std::string_view role, std::string kind, int busyMilliseconds);
  ~ReadOnlyDatabase();
  ReadOnlyDatabase(const ReadOnlyDatabase&) = delete;
  ReadOnlyDatabase& operator=(const ReadOnlyDatabase&) = delete;

  // The database as messages name it without its role: "NAME" (HOST PATH).
  const std::string& quoted() const { return quoted_; }

  // Fails unless the database has the table `table`: "NAME" is not KIND: no table files.
  void requireTable(std::string_view table) const;

  // From now on `pause` is called before the database waits for a board writing to it, and
  // before a failure of the database ends the run.
  void setPause(std::function<void()> pause) { pause_ = std::move(pause); }

  // The statement `sql` (which takes nothing from outside the program), prepared; one that the
  // database cannot run (a column it lacks) fails: "NAME" is not KIND: no such column: ...
  sqlite3_stmt* prepare(const char* sql);
  // The next row of `statement`: true for a row, false at the end; a failure is a Failure.
  bool step(sqlite3_stmt* statement);

  // The failure for SQLite's result `code`.
  [[noreturn]] void failWith(int code);

 private:
  void open(bool immutable);
  // Reads the names of the database's tables from its schema; gives the code of a failure.
  int readSchema();

  // Closed however the object ends, a failure in its constructor too.
  struct Handle {
    sqlite3* db = nullptr;
    ~Handle();
  };
  Handle handle_;
  std::string hostPath_;
  std::string shown_;   // with its role, as messages name it
  std::string quoted_;  // without it
  std::string kind_;
  int busyMilliseconds_;
  std::vector<std::string> tables_;
  std::function<void()> pause_;
};

}  // namespace listing
