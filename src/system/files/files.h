// The program's files: the two file numbers, opening, closing, the end-of-data test, whole lines
// and deletion, on top of a FileSystem. Names follow the program's rules: "\" and "/" separate
// parts, a drive letter is dropped, each part is found without regard to the case of ASCII
// letters, and the device names go to the console or standard input.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "system/file_system/device.h"
#include "system/file_system/file_name.h"
#include "system/file_system/file_system.h"
#include "system/files/line_reader.h"
#include "system/files/read_stream.h"
#include "system/files/write_stream.h"

namespace sys {

class Console;
class Replacement;
struct SetMember;
struct TemporaryFile;

// Opens one of the program's own files at `hostPath` for writing, emptied: a new one is made
// exclusively; an existing regular one is opened without following a link (a link there gives
// -ELOOP, anything else but a regular file -EEXIST), or, where this process may not open it but
// may remove it, made anew. `known` is its status (not following a link) when the caller has it.
// Gives a descriptor, or minus an errno value.
int openOwnFile(FileSystem& fileSystem, const std::string& hostPath,
                const FileStatus* known = nullptr);

class Files {
 public:
  // How a file opened for writing reaches its name.
  enum class Writing {
    kMadeAnew,      // one of the program's own files (the work files), emptied: a new one is
                    // made exclusively, an existing one is never reached through a link (a link
                    // at the name ends the run) and is made anew where it may be removed but not
                    // written. A device, or an existing file that is not a regular one, is
                    // written into as it is.
    kReplaceWhole,  // put in place whole, with the run's other outputs, by putInPlace(); the
                    // old file stays when the new bytes are the same or the run fails first
    kReplaceOwn,    // the same for one of the program's own names (the preview): a symbolic link
                    // at the name ends the run, and the file in place stays open for reading
                    // (takeShownOutput())
  };

  Files(FileSystem& fileSystem, Console& console, std::size_t bufferSize = 1 << 18);
  ~Files();

  // `role` names the file in messages, as in "cannot open listing ...".
  void openForReading(int number, std::string_view name, std::string_view role = "");
  void openForWriting(int number, std::string_view name, Writing writing = Writing::kMadeAnew,
                      std::string_view role = "");
  // Writes out the buffer and releases the file; a number with no open file is ignored. A file
  // written whole is then complete (flushed to stable storage under its temporary name) and
  // waits for putInPlace().
  void closeFile(int number);
  // Puts every file written whole since the last call in place, together: each one whose bytes
  // differ from its target's replaces the target, and the folders of the renames are synced.
  // Everything that can be done before the first rename is done before it (the targets written
  // into are written then, each with a copy of its old bytes on the disk first, and the record of
  // the set, where more than one changes); the renames then follow one another with nothing
  // between them. A failure on the way brings back the old targets, as far as the system lets it.
  // A break or a stop signal noted before the renames begin replaces none of them; one noted once
  // they have begun lets them finish and is left for the run's next step to notice.
  void putInPlace();
  // True once putInPlace() has put the run's outputs in place, or a failure after the first
  // rename could not bring every old target back.
  bool outputsReplaced() const { return outputsReplaced_; }
  // Once put in place: a descriptor, open for reading, of the output written as kReplaceOwn whose
  // host path is `hostPath` (the very file the run put there), which the caller takes over and
  // closes; else -1.
  int takeShownOutput(const std::string& hostPath);
  // Closes every open file as closeFile does. Files written whole are abandoned (their targets
  // stay as they were), unless the run has `completed`, when those waiting are put in place.
  void closeAll(bool completed);

  // Locks the working folder for the rest of the run, so that no second run works in it; one
  // that holds it already is a Failure.
  void lockWorkingFolder();
  // Locks, for the rest of the run, each folder that one of the files `names` (written whole)
  // goes into, in the order of the folders' device and inode numbers, so that no other run
  // writes into it meanwhile; one that another run holds is a Failure. The working folder counts
  // as locked already.
  void lockOutputFolders(const std::vector<std::string>& names);
  // Locks, for the rest of the run, each output given to lockOutputFolders() that has other names
  // (so that it is written into) itself, against runs that reach it through a folder of another
  // of its names; one that another run holds is a Failure.
  void lockWrittenIntoOutputs();
  // Mends what stopped runs left in the locked folders (the repair of the outputs given to
  // lockOutputFolders()): gives the files whose old bytes were put back, as the names given to
  // lockOutputFolders() (or the host path of a file that is none of them) spell them, and in
  // `notes` one line for each other repair and for each file left alone.
  std::vector<std::string> repairStoppedRuns(std::vector<std::string>& notes);

  bool atEnd(int number);
  // True when the file open for reading under `number` is a regular file (not a device, a pipe
  // or standard input).
  bool readsRegularFile(int number);
  std::string readLine(int number);
  void writeText(int number, std::string_view text);
  void writeLine(int number, std::string_view text);

  // Deletes every ordinary file matching `pattern` ("*" and "?" in its last part); at least one
  // must match.
  void deleteFile(std::string_view pattern);

  // Direct access for the record readers and writers.
  ReadStream& reader(int number);
  WriteStream& writer(int number);

  // True when a file exists whose name is spelled exactly as `name` (each part as written, none
  // found without regard to case); false for a device name or a name that breaks the rules.
  bool existsAsSpelled(std::string_view name);

  // The host path that a program name stands for (a drive letter mapped or dropped, each existing
  // part found without regard to case). Breaking the name rules is a Failure.
  std::string resolve(std::string_view name);

  // `name` resolved once: the device it stands for, or the file, its host path and how messages
  // name it. Breaking the name rules is a Failure.
  ResolvedName resolveName(std::string_view name);

  // The device `name` stands for: one of the program's device names, or on a host with reserved
  // device names (CON, NUL, ...) a name with such a part, which is a device not available.
  // Breaking the name rules is a Failure.
  Device deviceNamed(std::string_view name);

  // The host folders drive letters stand for, from now on.
  void mapDrives(DriveMap drives) { drives_ = std::move(drives); }
  const DriveMap& drives() const { return drives_; }

  // A file as messages name it: `role`, the name in quotes and, where it differs, the host path
  // in brackets: listing "C:\BBS\FILES.LST" (/srv/dos/c/BBS/FILES.LST).
  std::string describe(std::string_view role, std::string_view name);

  FileSystem& fileSystem() { return fileSystem_; }

 private:
  // The resolved `file` (or its folder) that does not exist, as messages name it: the name as
  // written and the full host path the program looked for, with the hint for a drive letter that
  // no folder stands for after the reason `reason`.
  std::string describeMissing(std::string_view verb, std::string_view role,
                              const ResolvedName& file, const std::string& reason);
  struct OpenFile;
  OpenFile& slot(int number, std::string_view operation);
  // Writes the record of the set `members` in the working folder, flushed with its name to
  // stable storage; a failure is a Failure.
  void writeSetRecord(const std::vector<SetMember>& members, TemporaryFile& record);
  // Opens `path`, waiting as long as a named pipe makes it wait unless the break key ends it.
  int openHost(const std::string& path, FileSystem::OpenMode mode, mode_t permissions = 0666);

  FileSystem& fileSystem_;
  DriveMap drives_;
  std::vector<std::unique_ptr<Replacement>> waiting_;  // complete, to be put in place
  std::vector<std::unique_ptr<Replacement>> shown_;    // put in place, held open for reading
  std::vector<std::string> lockedFolders_;             // besides the working folder
  std::vector<int> lockedFiles_;                       // outputs written into, held locked
  // The outputs' names and where they are, as lockOutputFolders() found them.
  std::vector<std::pair<std::string, std::string>> outputPaths_;
  bool outputsReplaced_ = false;
  Console& console_;
  std::size_t bufferSize_;
  std::array<std::unique_ptr<OpenFile>, 3> open_;  // numbers 1 and 2
};

}  // namespace sys
