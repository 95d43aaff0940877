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
class OutputSet;
class Replacement;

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
    kReplaceWhole,  // put in place whole, with the run's other outputs, by the output set; the
                    // old file stays when the new bytes are the same or the run fails first
    kReplaceOwn,    // the same for one of the program's own names (the preview): a symbolic link
                    // at the name ends the run, and the file in place stays open for reading
                    // (OutputSet::takeShownOutput())
  };

  // Files written whole go to `outputs` once complete.
  Files(FileSystem& fileSystem, Console& console, OutputSet& outputs,
        std::size_t bufferSize = 1 << 18);
  ~Files();

  // `role` names the file in messages, as in "cannot open listing ..."; `text` says whether the
  // name is the program's (code page 437) or one the host gave (an argument); `shownAs`, where
  // given, is quoted in messages in place of `name` (the name as the sysop typed it).
  void openForReading(int number, std::string_view name, std::string_view role = "",
                      NameText text = NameText::kCp437, std::string_view shownAs = "");
  void openForWriting(int number, std::string_view name, Writing writing = Writing::kMadeAnew,
                      std::string_view role = "", NameText text = NameText::kCp437);
  // Writes out the buffer and releases the file; a number with no open file is ignored. A file
  // written whole is then complete (flushed to stable storage under its temporary name) and is
  // the output set's, to be put in place with the run's other outputs.
  void closeFile(int number);
  // Closes every open file as closeFile does, but abandons the files written whole that are not
  // closed yet: their targets stay as they were.
  void closeAll();

  // The bytes of the file `name`, every one of them (a Ctrl-Z and zero bytes too), read through
  // file number 1 and closed again; `role` names it in messages. A file that cannot be read, or
  // holds more than `most` bytes, is a Failure. The string has room for `spare` bytes more, for a
  // caller that adds to them.
  std::string readWhole(std::string_view name, std::string_view role, std::size_t most,
                        NameText text = NameText::kCp437, std::size_t spare = 0);

  bool atEnd(int number);
  // True when the file open for reading under `number` is a regular file (not a device, a pipe
  // or standard input).
  bool readsRegularFile(int number);
  std::string readLine(int number);
  void writeText(int number, std::string_view text);
  // Writes `bytes`: into a file written whole that holds nothing yet, they become its bytes as
  // they are, without a copy.
  void writeWhole(int number, std::string bytes);
  void writeLine(int number, std::string_view text);

  // Deletes every ordinary file matching `pattern` ("*" and "?" in its last part); at least one
  // must match.
  void deleteFile(std::string_view pattern);

  // Direct access for the record readers and writers.
  ReadStream& reader(int number);
  WriteStream& writer(int number);

  // True when a file exists whose name is spelled exactly as `name` (each part as written, none
  // found without regard to case); false for a device name or a name that breaks the rules.
  bool existsAsSpelled(std::string_view name, NameText text = NameText::kCp437);

  // The host path that a program name stands for (a drive letter mapped or dropped, each existing
  // part found without regard to case). Breaking the name rules is a Failure.
  std::string resolve(std::string_view name);

  // `name` resolved once: the device it stands for, or the file, its host path and how messages
  // name it. Breaking the name rules is a Failure.
  ResolvedName resolveName(std::string_view name, NameText text = NameText::kCp437);

  // The device `name` stands for: one of the program's device names, or on a host with reserved
  // device names (CON, NUL, ...) a name with such a part, which is a device not available.
  // Breaking the name rules is a Failure.
  Device deviceNamed(std::string_view name);

  // The host folders drive letters stand for, from now on.
  void mapDrives(DriveMap drives) { drives_ = std::move(drives); }
  const DriveMap& drives() const { return drives_; }

  // A file as messages name it: `role`, the name in quotes and, where it differs, the host path
  // in brackets: listing "C:\BBS\FILES.LST" (/srv/dos/c/BBS/FILES.LST). With `shownAs`, that
  // name is quoted in place of `name`.
  std::string describe(std::string_view role, std::string_view name,
                       NameText text = NameText::kCp437, std::string_view shownAs = "");

  FileSystem& fileSystem() { return fileSystem_; }
  // The output set the files written whole go to.
  OutputSet& outputs() { return outputs_; }

 private:
  // The resolved `file` (or its folder) that does not exist, as messages name it: the name as
  // written and the full host path the program looked for, with the hint for a drive letter that
  // no folder stands for after the reason `reason`.
  std::string describeMissing(std::string_view verb, std::string_view role,
                              const ResolvedName& file, const std::string& reason);
  struct OpenFile;
  OpenFile& slot(int number, std::string_view operation);
  // Opens `path`, waiting as long as a named pipe makes it wait unless the break key ends it.
  int openHost(const std::string& path, FileSystem::OpenMode mode, mode_t permissions = 0666);

  FileSystem& fileSystem_;
  DriveMap drives_;
  Console& console_;
  OutputSet& outputs_;
  std::size_t bufferSize_;
  std::array<std::unique_ptr<OpenFile>, 3> open_;  // numbers 1 and 2
};

}  // namespace sys
