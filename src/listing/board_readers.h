// The readers of the counts that today's board packages keep, beside the listing's scanner: a
// FILES.BBS with download counters (or a folder of file areas, each with its own), Synchronet's
// JSON file list and ENiGMA's file database. Each hands every file of the board on to a record
// sink, in the board's order, as the scanner does with the download lines of a listing.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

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
};

// The FILES.BBS files that `name` stands for: the file itself, or, for a folder, every file named
// FILES.BBS (any case) in it and its subfolders, in the byte-wise order of their paths relative
// to it, written with "/" (symbolic links to folders are not followed). A name that cannot be
// opened, or a folder without a FILES.BBS, is a Failure.
std::vector<AreaFile> findAreaFiles(sys::Files& files, std::string_view name);

// What one line of a FILES.BBS holds for the reader.
struct FilesBbsLine {
  bool entry = false;        // a file's entry line: it begins with its name in column 1
  std::string_view name;     // the entry's first word
  std::string_view counter;  // the digits of its download counter; empty when it has none
};
FilesBbsLine examineFilesBbsLine(std::string_view line);

// Reads the entries of `areas` in turn into `sink` (the areas it does not take are skipped whole),
// each through a buffer of `bufferSize` bytes.
void readFilesBbs(sys::Files& files, const std::vector<AreaFile>& areas, RecordSink& sink,
                  std::size_t bufferSize = 1 << 16);

// ---- Synchronet

// Reads the JSON file list `name` (as jsexec filelist -json writes it) as file number 1 into
// `sink`, each file in the area of its directory's code.
void readSynchronetList(sys::Files& files, std::string_view name, RecordSink& sink);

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
