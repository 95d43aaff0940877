// The operating system's files, behind a small interface so that tests can record calls and make
// chosen operations fail. Paths here are already resolved host paths; every call returns a value
// of 0 or more on success and minus an errno value on failure. A call that waits (a read from a
// pipe, the open of a named pipe, a write to one) and is interrupted by a signal that stops the
// run gives -EINTR.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace sys {

struct FileStatus {
  bool exists = false;
  bool regular = false;
  bool directory = false;
  mode_t mode = 0;  // permission bits
  // Together they tell one file from another, whatever names lead to it.
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::uint32_t owner = 0;  // user and group ids
  std::uint32_t group = 0;
  std::uint64_t links = 0;  // the names the file has
  bool link = false;        // a symbolic link (linkStatus only; then neither regular nor a folder)
  std::uint64_t size = 0;   // bytes (of a regular file)
  // Time stamps, in nanoseconds since 1970-01-01 UTC.
  std::int64_t modified = 0;
  std::int64_t accessed = 0;
};

// What a name in a folder stands for, as the folder's listing tells it (without a look at the
// file itself); kUnknown where the listing does not tell.
enum class EntryKind { kUnknown, kFolder, kRegular, kLink, kOther };

struct FolderEntry {
  std::string name;
  EntryKind kind = EntryKind::kUnknown;
};

// A file's extended attributes, as name and value: access control lists among them where the
// system keeps them so.
using ExtendedAttributes = std::vector<std::pair<std::string, std::string>>;

// How the host names files, where its rules differ: data that the program's name rules ask for,
// so that the rules of one host can be tested on another.
struct HostNames {
  bool keepsDriveLetters = false;  // "C:" stays in the host path (Windows); else it is dropped
  // CON, PRN, AUX, NUL, COM1 to COM9, LPT1 to LPT9, COM and LPT with a superscript two are devices
  bool reservedDeviceNames = false;
  // Names that differ only in the case of letters are one file (Windows): ASCII letters, and the
  // letters of code page 437 that it holds in both cases.
  bool ignoresCase = false;
  // A part's trailing dots and blanks are no part of the name: "TOP.ANS." is TOP.ANS (Windows).
  bool dropsTrailingDotsAndBlanks = false;
  // "\\server\share\..." and "//server/share/..." name a folder shared by another machine.
  bool networkPaths = false;
  // The host itself takes "\" and "/" between parts, so a host path that differs from a name only
  // in them says nothing more than the name.
  bool backslashSeparates = false;
  // Files have a read-only attribute instead of owners and permission bits (Windows): a folder's
  // mode and a link's owner say nothing there.
  bool readOnlyAttribute = false;
  // Host paths are UTF-8 text, as the host names its files in Unicode (Windows): a code page 437
  // name is made UTF-8 on its way into one, and messages show a host path's characters.
  bool utf8Paths = false;
  // The characters the host allows in no part of a name, beyond the program's own rules
  // (Windows: < > : " | ? *), and how long a part may be (0: no limit).
  std::string_view forbiddenCharacters;
  std::size_t longestPart = 0;
  // A text file is converted by saving it again from an editor as OEM / code page 437 (Windows),
  // rather than with a tool such as iconv.
  bool savesTextAsOem = false;
};

class FileSystem {
 public:
  // The descriptor that stands for standard input.
  static constexpr int kStandardInput = 0;

  enum class OpenMode {
    kRead,       // an existing file, for reading
    kWrite,      // for writing: created when missing, emptied when present
    kCreateNew,  // for reading and writing: a new file that must not exist yet, made without
                 // following a symbolic link at its name (the program's own files)
    kUpdate,     // for writing from its first byte: an existing file, nothing emptied
  };
  // Whether a symbolic link at the last part of a path is followed; one that is not gives -ELOOP.
  enum class LastPart { kFollow, kNoLink };

  virtual ~FileSystem() = default;

  // Opens `path`; gives a descriptor.
  virtual int open(const std::string& path, OpenMode mode, mode_t permissions = 0666,
                   LastPart last = LastPart::kFollow) = 0;
  // Reads up to `size` bytes; gives the number read, 0 at the end of the file. A read that a
  // signal interrupts gives -EINTR.
  virtual ssize_t read(int fd, char* data, std::size_t size) = 0;
  // Reads up to `size` bytes from `offset` of the file open as `fd`, wherever its reads stand.
  virtual ssize_t readAt(int fd, std::uint64_t offset, char* data, std::size_t size) = 0;
  // Writes all `size` bytes or fails.
  virtual ssize_t write(int fd, const char* data, std::size_t size) = 0;
  virtual int close(int fd) = 0;
  // Cuts the file open as `fd` to `size` bytes.
  virtual int truncate(int fd, std::uint64_t size) = 0;
  virtual int remove(const std::string& path) = 0;
  // Puts `from` in the place of `to`; -ETXTBSY when another process holds `to` open and does not
  // let go (Windows, after retrying).
  virtual int rename(const std::string& from, const std::string& to) = 0;
  // Swaps the files at `a` and `b` in one step, both of which exist; -ENOTSUP where the system or
  // the file system cannot.
  virtual int exchange(const std::string& a, const std::string& b) = 0;
  // The permission bits of the open file `fd`.
  virtual int setPermissions(int fd, mode_t mode) = 0;
  // Gives the existing file `from` the further name `to` (a hard link); -EPERM, -ENOTSUP or
  // -EXDEV where the file system cannot.
  virtual int link(const std::string& from, const std::string& to) = 0;
  // Sets the time stamps of the open file `fd` (nanoseconds since 1970-01-01 UTC).
  virtual int setTimes(int fd, std::int64_t accessed, std::int64_t modified) = 0;
  // 0 when this process may write the existing file `path`.
  virtual int checkWritable(const std::string& path) = 0;
  // Status of `path`, following symbolic links. A missing file is not a failure: exists is false.
  virtual int status(const std::string& path, FileStatus& result) = 0;
  // The same for `path` itself: a symbolic link there is not followed (link is true).
  virtual int linkStatus(const std::string& path, FileStatus& result) = 0;
  // Status of the open file `fd`.
  virtual int fileStatus(int fd, FileStatus& result) = 0;
  // The canonical path that `path` (which exists) stands for, symbolic links followed.
  virtual int realPath(const std::string& path, std::string& result) = 0;
  // The names in directory `path`, without "." and "..".
  virtual int list(const std::string& path, std::vector<std::string>& names) = 0;

  // Flushes what was written to `fd` to stable storage.
  virtual int sync(int fd) = 0;
  // Flushes the folder `path` (the names in it, a rename into it) to stable storage.
  virtual int syncFolder(const std::string& path) = 0;
  // Gives the open file `fd` the owner and group with these ids.
  virtual int setOwner(int fd, std::uint32_t owner, std::uint32_t group) = 0;
  // The extended attributes of the open file `fd`; none where the file system has none.
  virtual int attributes(int fd, ExtendedAttributes& result) = 0;
  // Gives the open file `fd` these extended attributes (and no others of those that this process
  // may set).
  virtual int setAttributes(int fd, const ExtendedAttributes& attributes) = 0;
  // Takes an exclusive lock on the open file `fd` without waiting; -EWOULDBLOCK when another
  // process holds one. It goes with the descriptor.
  virtual int tryLock(int fd) = 0;
  // Locks the folder `path` for this process until it ends, without waiting; -EWOULDBLOCK when
  // another process holds the lock. No file is made for it.
  virtual int lockFolder(const std::string& path) = 0;
  // Locks the open file `fd` against the other runs of this program for as long as `fd` stays
  // open, without waiting and without keeping other programs from reading or writing it;
  // -EWOULDBLOCK when another run holds it.
  virtual int holdLock(int fd) = 0;
  // The target of the symbolic link `path`, as the link holds it; -EINVAL when `path` is none.
  virtual int readLink(const std::string& path, std::string& target) = 0;
  // Calls on an open folder, which reach a tree at any depth (a path to it may be longer than the
  // system takes whole). A folder's descriptor is closed with close().
  // Opens the folder `path`, following symbolic links.
  virtual int openFolder(const std::string& path) = 0;
  // Opens the folder `name` in the open `folder`; -ELOOP when `name` is a symbolic link, -ENOTDIR
  // when it is no folder.
  virtual int openFolderAt(int folder, const std::string& name) = 0;
  // Opens the file `name` in the open `folder` for reading, following a symbolic link.
  virtual int openFileAt(int folder, const std::string& name) = 0;
  // The names in the open `folder`, without "." and "..", each with what it is where the
  // listing tells it.
  virtual int listAt(int folder, std::vector<FolderEntry>& entries) = 0;
  // Status of `name` in the open `folder`; of a symbolic link itself (neither regular nor a
  // directory) unless `followLinks`. A missing file is not a failure: exists is false.
  virtual int statusAt(int folder, const std::string& name, FileStatus& result,
                       bool followLinks) = 0;

  // The id of this process, which its temporary files' names carry.
  virtual long processId() = 0;
  // The id of the user this process works as, who owns the files it makes (0 on Windows).
  virtual std::uint32_t userId() = 0;

  virtual HostNames hostNames() const = 0;
};

// The real file system of this machine.
FileSystem& hostFileSystem();

}  // namespace sys
