// The readers of the file bases that board packages keep themselves: Mystic's file bases, WWIV's
// file areas, Talisman's area databases and RemoteAccess 2's file database. Each first finds its
// store from the path that line 1 of the configuration names and checks it (a store that is
// missing or of another kind fails then, before anything is read), then reads the store's areas
// in the board's order, and each area's files in the order the store holds them, handing every
// file to a FileRecordSink.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace sys {
class Files;
}

namespace listing {

// Where a reader hands each file of a board: its name as the store keeps it, in code page 437;
// its download count, a whole number; the name of its area.
class FileRecordSink {
 public:
  virtual ~FileRecordSink() = default;
  virtual void add(std::string_view name, double count, std::string_view area) = 0;
};

// One file area of a board's store: the file that holds its files.
struct StoreArea {
  std::string area;      // its name, as --exclude-area matches it
  std::string file;      // its file, as the store names it: C:\MYSTIC\DATA\games.dir
  std::string hostPath;  // where that file is on this machine
};

// A board's store as its find function found it.
struct FileStore {
  std::string kind;  // what each area's file is, as messages say it: "a Mystic 1.10 file base"
  std::vector<StoreArea> areas;  // in the board's order
};

// How many bytes of records a reader takes from its file at a time.
inline constexpr std::size_t kStoreBuffer = 1 << 18;

// ---- Mystic 1.10, and 1.12 A44 to A48

// The file bases of the Mystic board whose mystic.dat `name` names (or the folder that holds it):
// for 1.10, those of fbases.dat in its order; for 1.12, whose area records are not known, every
// *.dir of the data folder in the byte-wise order of their names. Each area is named by its
// FileName. Another version, or a file whose size is not a whole number of its records, is a
// Failure.
FileStore findMysticStore(sys::Files& files, std::string_view name);

// Hands on the files of each area, in file order; those flagged deleted or failed are none.
void readMysticStore(sys::Files& files, const FileStore& store, FileRecordSink& sink,
                     std::size_t bufferSize = kStoreBuffer);

// ---- WWIV 5

// The file areas of the WWIV board whose config.json `name` names (or the folder that holds it):
// those of its data folder's dirs.json, in order, or of the older dirs.dat where there is no
// dirs.json. Each area is named by its filename.
FileStore findWwivStore(sys::Files& files, std::string_view name);

// Hands on the files of each area, past the header record, in file order, each name without the
// blanks that pad it to 8.3 ("DOOM    .ZIP" is DOOM.ZIP).
void readWwivStore(sys::Files& files, const FileStore& store, FileRecordSink& sink,
                   std::size_t bufferSize = kStoreBuffer);

// ---- Talisman

// The file areas of the Talisman board whose data folder `name` names (or its fileconfs.toml):
// the [[filearea]] tables of each file conference's TOML file, in order, each area's database
// checked. Each area is named by its database. A build without SQLite cannot, and says so.
FileStore findTalismanStore(sys::Files& files, std::string_view name);

// Hands on the files of each area's table "files", read-only, in the order of their ids, each
// name the last part of its filename, converted from UTF-8. A board writing to a database at
// that moment is waited for up to `busyMilliseconds`.
void readTalismanStore(sys::Files& files, const FileStore& store, FileRecordSink& sink,
                       int busyMilliseconds = 5000);

// ---- RemoteAccess 2.50

// The file areas of the RemoteAccess 2 file base folder `name` (the one that holds HDR\): every
// HDR\FDB<n>.HDR, in the order of n, each area named by n.
FileStore findRa2Store(sys::Files& files, std::string_view name);

// Hands on the files of each area, in file order; those whose attribute says deleted are none.
void readRa2Store(sys::Files& files, const FileStore& store, FileRecordSink& sink,
                  std::size_t bufferSize = kStoreBuffer);

}  // namespace listing
