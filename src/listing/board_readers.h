// The readers of the counts that today's board packages keep, beside the listing's scanner: a
// FILES.BBS with download counters (or a folder of file areas, each with its own), Synchronet's
// JSON file list, ENiGMA's file database, and the file bases of Mystic, WWIV, Talisman and
// RemoteAccess 2. Each hands every file of the board on to a record sink, in the board's order,
// as the scanner does with the download lines of a listing.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "listing/board_formats.h"
#include "listing/record_name.h"
#include "listing/record_sink.h"

namespace sys {
class Files;
}

namespace listing {

// ---- FILES.BBS

// One FILES.BBS of a board: one file area.
struct AreaFile {
  std::string hostPath;  // where it is on this machine
  std::string shown;     // as messages name it: FILES.BBS "C:\PB\FILES\GAMES\FILES.BBS" (...)
  std::string area;      // the name of the folder that holds it
  // Below a folder named in the configuration: that folder's host path, and the path from it
  // (with "/"), through which it is opened folder by folder; empty for a file named itself.
  std::string topFolder;
  std::string relative;
  bool regular = true;  // a regular file, which can be read a second time
};

// A subfolder of a folder of areas that holds files but no FILES.BBS: its files are not ranked.
struct UnlistedFolder {
  std::string shown;  // its path below the folder, with the separator the sysop wrote ("GAMES")
  std::string area;   // its name, as --exclude-area takes an area's
};

// The FILES.BBS files that `name` stands for: the file itself, or, for a folder, every file named
// FILES.BBS (any case) in it and its subfolders, in the byte-wise order of their paths relative
// to it, written with "/" (symbolic links to folders are not followed); the subfolders that hold
// files but no FILES.BBS go to `unlisted` (when not null), in the same order. A name that cannot
// be opened, or a folder without a FILES.BBS, is a Failure.
std::vector<AreaFile> findAreaFiles(sys::Files& files, std::string_view name,
                                    std::vector<UnlistedFolder>* unlisted = nullptr);

// The kinds of brackets a counter is written in.
inline constexpr std::string_view kCounterBrackets = "[<({";

// What one line of a FILES.BBS holds for the reader.
struct FilesBbsLine {
  bool entry = false;        // a file's entry line: it begins with its name in column 1
  std::string_view name;     // the entry's first word
  std::string_view counter;  // the digits of the number in its counter's place; empty when none
  char bracket = 0;          // the bracket that number is written in: one of kCounterBrackets
};
FilesBbsLine examineFilesBbsLine(std::string_view line);
// The same, found with fewer steps where the words between the name and a bracket are sizes and
// dates (the reader's own way through a file's lines).
FilesBbsLine examineFilesBbsLineQuickly(std::string_view line);

// What a reading of FILES.BBS files met.
struct FilesBbsReading {
  std::uint64_t entries = 0;   // entry lines of the areas read
  std::uint64_t counters = 0;  // of them, those with a number in brackets in the counter's place
};

// Reads the entries of `areas` in turn into `sink` (the areas it does not take are skipped whole).
// In each FILES.BBS the counter is the kind of bracket that most of its entries carry in the
// counter's place (of kinds carried as often, the one met first); a number in another kind is
// description text, and its entry has 0 downloads. A regular file shorter than `bufferSize` and
// of at most `pendingBytes` bytes is read whole at once, when its entries fit beside it in that
// many bytes. Another area is read through a buffer of `bufferSize` bytes, once when its entries
// take at most `pendingBytes` bytes to hold until its end; a larger one that is a regular file is
// read twice, the first time for its kind of counter. Every way leaves the same records.
FilesBbsReading readFilesBbs(sys::Files& files, const std::vector<AreaFile>& areas,
                             RecordSink& sink, std::size_t bufferSize = 1 << 20,
                             std::size_t pendingBytes = 1 << 22);

// ---- Synchronet

// Reads the JSON file list `name` (as jsexec filelist -json writes it) as file number 1 into
// `sink`, each file in the area of its directory's code.
void readSynchronetList(sys::Files& files, std::string_view name, RecordSink& sink);

// ---- Mystic, WWIV, Talisman and RemoteAccess 2

// The stores that the formats' rows check (board_formats.h), with the records of the binary ones
// read `bufferSize` bytes at a time, and a Talisman board writing to an area's database at that
// moment waited for up to `busyMilliseconds`.
std::unique_ptr<BoardStore> checkMysticBases(sys::Files& files, const std::string& path,
                                             std::size_t bufferSize);
std::unique_ptr<BoardStore> checkWwivAreas(sys::Files& files, const std::string& path,
                                           std::size_t bufferSize);
std::unique_ptr<BoardStore> checkTalismanAreas(sys::Files& files, const std::string& path,
                                               int busyMilliseconds);
std::unique_ptr<BoardStore> checkRa2FileBase(sys::Files& files, const std::string& path,
                                             std::size_t bufferSize);

// ---- ENiGMA

// ENiGMA's file database, opened read-only.
class EnigmaDatabase {
 public:
  // Opens the database `name` and checks that it is one (a file that is not is a Failure). A
  // board writing to it at that moment is waited for up to `busyMilliseconds`. Where the counts
  // come first, at most `mostAside` files whose names may be wanted are kept aside meanwhile
  // (past that, the counts are walked twice).
  EnigmaDatabase(sys::Files& files, std::string_view name, int busyMilliseconds = 5000,
                 std::size_t mostAside = std::size_t{1} << 19);
  ~EnigmaDatabase();
  EnigmaDatabase(const EnigmaDatabase&) = delete;
  EnigmaDatabase& operator=(const EnigmaDatabase&) = delete;

  // Reads every file outside ENiGMA's internal areas into `sink`, in the order of their ids, each
  // in the area of its tag. Where the sink takes the counts first, they come first, from the
  // download counts' index, and then the names of only the files it wants.
  void read(RecordSink& sink);

 private:
  // The counts first, then the names the sink wants, or where it wants every name after all,
  // every file (readEveryFile); false where the database does not let it (file ids spread too
  // wide, SQLite failing before any file is taken), which then come as without counts first.
  bool readCountsFirst(RecordSink& sink);
  // Every file by name in file_id order, the file table walked beside the counts' index: what
  // the one query of the whole reading gives. False where a statement cannot be made.
  bool readEveryFile(RecordSink& sink);

  struct Connection;
  std::unique_ptr<Connection> connection_;
  std::size_t mostAside_ = 0;
};

}  // namespace listing
