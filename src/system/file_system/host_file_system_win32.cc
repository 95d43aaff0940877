// The FileSystem of a Windows machine, through the Win32 calls. Host paths are the system's UTF-16
// names as UTF-8 text, made UTF-16 at each call; they use "/" between their parts, which Windows
// takes as "\". A file that another process holds open is waited for, as a node showing a
// bulletin to a caller lets go of it within seconds; the wait is told to whoever watches it
// (held_file_watch.h).
#include <windows.h>
// After windows.h, which it needs.
#include <sddl.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cwchar>
#include <cwctype>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "system/break_key/break_key.h"
#include "system/file_system/file_system.h"
#include "system/file_system/held_file_watch.h"
#include "system/windows_support.h"

namespace sys {
namespace {

using namespace std::string_literals;

// How long a file that another process holds open (a node showing the bulletin to a caller) is
// retried before the call fails, and how often. A stop ends the wait at once, but for a rename
// once the renames have begun, which gets at most kRetryAfterStop more: Windows ends a process
// soon after its console closes.
constexpr ULONGLONG kRetryMilliseconds = 10000;
constexpr ULONGLONG kRetryAfterStop = 2000;
constexpr ULONGLONG kRetryStep = 100;
// How often a wait for a pipe or the keyboard looks whether the break key has come.
constexpr DWORD kPollMilliseconds = 5;

int errnoValueOf(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_PATHNAME:
      return ENOENT;
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
    case ERROR_NETNAME_DELETED:
    case ERROR_NETWORK_UNREACHABLE:
    case ERROR_HOST_UNREACHABLE:
    case ERROR_REM_NOT_LIST:
      return EHOSTUNREACH;
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
      return EACCES;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      return ETXTBSY;  // another process holds the file
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
      return EEXIST;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return ENOSPC;
    case ERROR_DIRECTORY:
      return ENOTDIR;
    case ERROR_INVALID_NAME:
    case ERROR_INVALID_PARAMETER:
      return EINVAL;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
      return ENOMEM;
    case ERROR_OPERATION_ABORTED:
      return EINTR;
    default:
      return EIO;
  }
}

// The errno value the program gets for `error`; the system's own text for it is kept for the
// message.
int errnoOf(DWORD error) {
  int value = errnoValueOf(error);
  noteSystemError(error, value);
  return value;
}

int lastError() { return -errnoOf(GetLastError()); }

bool isSharingViolation(DWORD error) {
  return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION;
}

// Whether this process has put a file in place by a rename: from then on the renames have begun,
// and a stop lets the rest of them have their time.
std::atomic<bool> renamesBegun{false};

// The wait for the file at `hostPath` that another process holds: again() pauses and says whether
// to try once more, for up to kRetryMilliseconds. A stop ends the wait at once (stopped() is then
// true), but that of a rename once the renames have begun, which goes on for at most
// kRetryAfterStop. The watcher of held files hears when the wait begins and ends.
class HeldFileWait {
 public:
  explicit HeldFileWait(const std::string& hostPath, bool rename = false)
      : hostPath_(hostPath), rename_(rename) {}
  ~HeldFileWait() {
    if (HeldFileWatcher* watcher = told_ ? heldFileWatcher() : nullptr) watcher->waitEnds();
  }
  HeldFileWait(const HeldFileWait&) = delete;
  HeldFileWait& operator=(const HeldFileWait&) = delete;

  bool again() {
    if (!told_) {
      told_ = true;
      if (HeldFileWatcher* watcher = heldFileWatcher()) watcher->waitBegins(hostPath_);
    }
    // A step of the wait, looking at the break key as often as a wait for a pipe does.
    ULONGLONG stepEnd = GetTickCount64() + kRetryStep;
    for (;;) {
      ULONGLONG now = GetTickCount64();
      if (breakPending()) {
        if (!rename_ || !renamesBegun.load()) {
          stopped_ = true;
          return false;
        }
        if (stopSeen_ == 0) stopSeen_ = now;
      }
      if (now - start_ >= kRetryMilliseconds) return false;
      if (stopSeen_ != 0 && now - stopSeen_ >= kRetryAfterStop) return false;
      if (now >= stepEnd) return true;
      Sleep(kPollMilliseconds);
    }
  }
  // True when a stop ended the wait: the call then gives -EINTR.
  bool stopped() const { return stopped_; }

 private:
  std::string hostPath_;
  bool rename_;
  ULONGLONG start_ = GetTickCount64();
  ULONGLONG stopSeen_ = 0;
  bool told_ = false;
  bool stopped_ = false;
};

// The path as the Win32 calls take it: "\" between its parts, made whole as the system makes it
// ("C:NAME" in drive C's current folder, "." and ".." resolved, trailing dots and blanks dropped),
// and in the \\?\ form when that is longer than the plain form allows.
std::wstring win32Path(const std::string& path) {
  std::wstring name = wideOfUtf8(path);
  for (wchar_t& c : name) {
    if (c == L'/') c = L'\\';
  }
  if (name.empty()) return name;
  DWORD size = GetFullPathNameW(name.c_str(), 0, nullptr, nullptr);
  if (size == 0) return name;
  std::wstring full(size, L'\0');
  size = GetFullPathNameW(name.c_str(), size, full.data(), nullptr);
  if (size == 0 || size >= full.size()) return name;
  full.resize(size);
  if (full.size() < MAX_PATH || full.starts_with(L"\\\\?\\") || full.starts_with(L"\\\\.\\")) {
    return full;
  }
  if (full.starts_with(L"\\\\")) return L"\\\\?\\UNC\\" + full.substr(2);
  return L"\\\\?\\" + full;
}

// True when another process holds `path` open without leave to delete it, which is what keeps a
// replacing move from taking its place (the system says only "access denied").
bool heldOpen(const std::string& path) {
  ScopedHandle handle(CreateFileW(win32Path(path).c_str(), DELETE,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  return !handle.valid() && GetLastError() == ERROR_SHARING_VIOLATION;
}

// The attributes a replaced file keeps of the old one.
constexpr DWORD kKeptAttributes =
    FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE;

// Hexadecimal digits of `size` bytes at `bytes`, for a name.
std::wstring hexOf(const void* bytes, std::size_t size) {
  static const wchar_t kDigits[] = L"0123456789abcdef";
  std::wstring text;
  for (std::size_t i = 0; i < size; ++i) {
    unsigned char byte = static_cast<const unsigned char*>(bytes)[i];
    text += kDigits[byte >> 4];
    text += kDigits[byte & 0x0F];
  }
  return text;
}

// What tells the folder held by `handle` from every other on this machine: its volume's serial
// number and its file id.
bool folderKey(HANDLE handle, std::wstring& key) {
  FILE_ID_INFO id;
  if (GetFileInformationByHandleEx(handle, FileIdInfo, &id, sizeof id)) {
    key = hexOf(&id.VolumeSerialNumber, sizeof id.VolumeSerialNumber) + L"-" +
          hexOf(&id.FileId, sizeof id.FileId);
    return true;
  }
  BY_HANDLE_FILE_INFORMATION information;
  if (!GetFileInformationByHandle(handle, &information)) return false;
  key = hexOf(&information.dwVolumeSerialNumber, sizeof information.dwVolumeSerialNumber) + L"-" +
        hexOf(&information.nFileIndexHigh, sizeof information.nFileIndexHigh) +
        hexOf(&information.nFileIndexLow, sizeof information.nFileIndexLow);
  return true;
}

// The system's name or path at `text` as a host path: UTF-8, "/" between its parts.
std::string hostPathOf(const wchar_t* text, std::size_t size) {
  std::string path = utf8Of(text, size);
  for (char& c : path) {
    if (c == '\\') c = '/';
  }
  return path;
}

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// ---- Hard links and the length of a file ----

int truncateFile(HANDLE handle, std::uint64_t size) {
  if (handle == INVALID_HANDLE_VALUE) return -EBADF;
  LARGE_INTEGER at;
  at.QuadPart = static_cast<LONGLONG>(size);
  if (!SetFilePointerEx(handle, at, nullptr, FILE_BEGIN) || !SetEndOfFile(handle)) {
    return lastError();
  }
  return 0;
}

// A volume that has no hard links (FAT, a network share) says so in several ways.
int linkError() {
  DWORD error = GetLastError();
  if (error == ERROR_INVALID_FUNCTION || error == ERROR_NOT_SUPPORTED ||
      error == ERROR_NOT_SAME_DEVICE || error == ERROR_TOO_MANY_LINKS) {
    return -EPERM;
  }
  return -errnoOf(error);
}

// The status of the open file `handle`, from what the system tells of it.
int statusOfHandle(HANDLE handle, FileStatus& result) {
  BY_HANDLE_FILE_INFORMATION information;
  if (!GetFileInformationByHandle(handle, &information)) return lastError();
  result.exists = true;
  result.directory = (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  result.link = (information.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
  result.regular = !result.directory && !result.link &&
                   (information.dwFileAttributes & FILE_ATTRIBUTE_DEVICE) == 0;
  result.mode = result.directory                                           ? 0777
                : (information.dwFileAttributes & FILE_ATTRIBUTE_READONLY) ? 0444
                                                                           : 0666;
  result.device = information.dwVolumeSerialNumber;
  result.inode = (std::uint64_t{information.nFileIndexHigh} << 32) | information.nFileIndexLow;
  result.links = information.nNumberOfLinks;
  result.size = (std::uint64_t{information.nFileSizeHigh} << 32) | information.nFileSizeLow;
  result.modified = nanosecondsOf(information.ftLastWriteTime);
  result.accessed = nanosecondsOf(information.ftLastAccessTime);
  return 0;
}

// True when `path` is a symbolic link or a junction (a reparse point of another kind, such as a
// file kept in the cloud, is the file or folder itself).
bool isLink(const std::string& path) {
  WIN32_FIND_DATAW entry;
  HANDLE find = FindFirstFileW(win32Path(path).c_str(), &entry);
  if (find == INVALID_HANDLE_VALUE) return false;
  FindClose(find);
  return (entry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 &&
         (entry.dwReserved0 == IO_REPARSE_TAG_SYMLINK ||
          entry.dwReserved0 == IO_REPARSE_TAG_MOUNT_POINT);
}

// The path of `name` in the folder `folder`.
std::string pathIn(const std::string& folder, const std::string& name) {
  if (folder.empty() || folder.back() == '/' || folder.back() == ':') return folder + name;
  return folder + "/" + name;
}

class HostFileSystem : public FileSystem {
 public:
  int open(const std::string& path, OpenMode mode, mode_t, LastPart last) override {
    std::wstring name = win32Path(path);
    DWORD access = mode == OpenMode::kRead        ? GENERIC_READ
                   : mode == OpenMode::kCreateNew ? GENERIC_READ | GENERIC_WRITE
                                                  : GENERIC_WRITE;
    // A reparse point (a symbolic link or a junction) at the name is opened itself, and refused.
    DWORD flags =
        FILE_ATTRIBUTE_NORMAL | (last == LastPart::kNoLink ? FILE_FLAG_OPEN_REPARSE_POINT : 0);
    // An existing file to be written is emptied, not made anew, so that it keeps its attributes;
    // a new one gets the folder's defaults.
    // A file written into from its first byte (kUpdate) must be there already.
    DWORD disposition = mode == OpenMode::kRead     ? OPEN_EXISTING
                        : mode == OpenMode::kWrite  ? OPEN_ALWAYS
                        : mode == OpenMode::kUpdate ? OPEN_EXISTING
                                                    : CREATE_NEW;
    HeldFileWait wait(path);
    for (;;) {
      HANDLE handle =
          CreateFileW(name.c_str(), access, kShareAll, nullptr, disposition, flags, nullptr);
      if (handle != INVALID_HANDLE_VALUE) {
        FileStatus opened;
        if (last == LastPart::kNoLink && statusOfHandle(handle, opened) == 0 && opened.link) {
          CloseHandle(handle);
          return -ELOOP;
        }
        if (mode == OpenMode::kWrite && !SetEndOfFile(handle)) {
          int error = lastError();
          CloseHandle(handle);
          return error;
        }
        return add(handle);
      }
      DWORD error = GetLastError();
      if (!isSharingViolation(error)) return -errnoOf(error);
      if (!wait.again()) return wait.stopped() ? -EINTR : -errnoOf(error);
    }
  }

  ssize_t read(int fd, char* data, std::size_t size) override {
    HANDLE handle = handleOf(fd);
    if (handle == INVALID_HANDLE_VALUE) return -EBADF;
    DWORD type = GetFileType(handle);
    // A pipe or the keyboard may wait for ever: they are looked at until they have something,
    // and the break key ends the wait.
    if (type == FILE_TYPE_PIPE) {
      for (;;) {
        DWORD available = 0;
        if (!PeekNamedPipe(handle, nullptr, 0, nullptr, &available, nullptr)) {
          return GetLastError() == ERROR_BROKEN_PIPE ? 0 : lastError();
        }
        if (available > 0) break;
        if (breakPending()) return -EINTR;
        Sleep(kPollMilliseconds);
      }
    } else if (type == FILE_TYPE_CHAR && fd == kStandardInput) {
      while (WaitForSingleObject(handle, kPollMilliseconds * 10) == WAIT_TIMEOUT) {
        if (breakPending()) return -EINTR;
      }
    }
    DWORD got = 0;
    DWORD wanted = size > 0x10000000 ? 0x10000000 : static_cast<DWORD>(size);
    if (!ReadFile(handle, data, wanted, &got, nullptr)) {
      return GetLastError() == ERROR_BROKEN_PIPE ? 0 : lastError();
    }
    return static_cast<ssize_t>(got);
  }

  ssize_t readAt(int fd, std::uint64_t offset, char* data, std::size_t size) override {
    HANDLE handle = handleOf(fd);
    if (handle == INVALID_HANDLE_VALUE) return -EBADF;
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(offset & 0xFFFFFFFFu);
    at.OffsetHigh = static_cast<DWORD>(offset >> 32);
    DWORD got = 0;
    DWORD wanted = size > 0x10000000 ? 0x10000000 : static_cast<DWORD>(size);
    if (!ReadFile(handle, data, wanted, &got, &at)) {
      return GetLastError() == ERROR_HANDLE_EOF ? 0 : lastError();
    }
    return static_cast<ssize_t>(got);
  }

  ssize_t write(int fd, const char* data, std::size_t size) override {
    HANDLE handle = handleOf(fd);
    if (handle == INVALID_HANDLE_VALUE) return -EBADF;
    std::size_t done = 0;
    while (done < size) {
      DWORD part = size - done > 0x10000000 ? 0x10000000 : static_cast<DWORD>(size - done);
      DWORD written = 0;
      if (!WriteFile(handle, data + done, part, &written, nullptr)) return lastError();
      if (written == 0) return -EIO;
      done += written;
    }
    return static_cast<ssize_t>(done);
  }

  int close(int fd) override {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (folders_.erase(fd) > 0) return 0;
      // The lock of a file goes with its descriptor, as on POSIX.
      if (auto held = fileLocks_.find(fd); held != fileLocks_.end()) {
        ReleaseMutex(held->second.first);
        CloseHandle(held->second.first);
        lockedFolders_.erase(held->second.second);
        fileLocks_.erase(held);
      }
    }
    HANDLE handle = take(fd);
    if (handle == INVALID_HANDLE_VALUE) return 0;
    return CloseHandle(handle) ? 0 : lastError();
  }

  int truncate(int fd, std::uint64_t size) override { return truncateFile(handleOf(fd), size); }

  int link(const std::string& from, const std::string& to) override {
    // A second name of a file that another process holds open without leave to delete it could
    // not be removed again until that process lets go.
    if (heldOpen(from)) return -EBUSY;
    return CreateHardLinkW(win32Path(to).c_str(), win32Path(from).c_str(), nullptr) ? 0
                                                                                    : linkError();
  }

  int setTimes(int fd, std::int64_t accessed, std::int64_t modified) override {
    HANDLE handle = handleOf(fd);
    if (handle == INVALID_HANDLE_VALUE) return -EBADF;
    FILETIME access = fileTimeOf(accessed), write = fileTimeOf(modified);
    return SetFileTime(handle, nullptr, &access, &write) ? 0 : lastError();
  }

  int remove(const std::string& path) override {
    std::wstring name = win32Path(path);
    HeldFileWait wait(path);
    while (!DeleteFileW(name.c_str())) {
      DWORD error = GetLastError();
      if (!isSharingViolation(error)) return -errnoOf(error);
      if (!wait.again()) return wait.stopped() ? -EINTR : -errnoOf(error);
    }
    return 0;
  }

  int rename(const std::string& from, const std::string& to) override {
    std::wstring source = win32Path(from);
    std::wstring target = win32Path(to);
    // The file that takes the target's place gets the target's attributes, never those it got
    // under its temporary name (Wine marks a name that begins with "." hidden).
    DWORD old = GetFileAttributesW(target.c_str());
    DWORD now = GetFileAttributesW(source.c_str());
    if (old != INVALID_FILE_ATTRIBUTES && (old & FILE_ATTRIBUTE_DIRECTORY) == 0 &&
        now != INVALID_FILE_ATTRIBUTES) {
      DWORD wanted = (old & kKeptAttributes) | (now & FILE_ATTRIBUTE_READONLY);
      if (!SetFileAttributesW(source.c_str(), wanted != 0 ? wanted : FILE_ATTRIBUTE_NORMAL)) {
        return lastError();
      }
    }
    // A target that another process holds open cannot be replaced until it lets go.
    HeldFileWait wait(to, true);
    for (;;) {
      if (MoveFileExW(source.c_str(), target.c_str(),
                      MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        renamesBegun.store(true);
        return 0;
      }
      DWORD error = GetLastError();
      bool held = error == ERROR_ACCESS_DENIED || isSharingViolation(error);
      if (!held) return -errnoOf(error);
      if (!wait.again()) {
        if (wait.stopped()) return -EINTR;
        return heldOpen(to) ? -ETXTBSY : -errnoOf(error);
      }
    }
  }

  // No two names are swapped in one step here.
  int exchange(const std::string&, const std::string&) override { return -ENOTSUP; }

  int setPermissions(int fd, mode_t mode) override {
    HANDLE handle = handleOf(fd);
    if (handle == INVALID_HANDLE_VALUE) return -EBADF;
    FILE_BASIC_INFO basic;
    if (!GetFileInformationByHandleEx(handle, FileBasicInfo, &basic, sizeof basic)) {
      return lastError();
    }
    DWORD attributes = basic.FileAttributes;
    if (mode & 0200) {
      attributes &= ~static_cast<DWORD>(FILE_ATTRIBUTE_READONLY);
    } else {
      attributes |= FILE_ATTRIBUTE_READONLY;
    }
    basic.FileAttributes = attributes != 0 ? attributes : FILE_ATTRIBUTE_NORMAL;
    // Zero time stamps leave the file's own as they are.
    basic.CreationTime.QuadPart = basic.LastAccessTime.QuadPart = 0;
    basic.LastWriteTime.QuadPart = basic.ChangeTime.QuadPart = 0;
    return SetFileInformationByHandle(handle, FileBasicInfo, &basic, sizeof basic) ? 0
                                                                                   : lastError();
  }

  int checkWritable(const std::string& path) override {
    DWORD attributes = GetFileAttributesW(win32Path(path).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return lastError();
    // The read-only attribute of a folder means nothing to the files in it.
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) return 0;
    return (attributes & FILE_ATTRIBUTE_READONLY) ? -EACCES : 0;
  }

  int status(const std::string& path, FileStatus& result) override {
    result = FileStatus{};
    std::wstring name = win32Path(path);
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExW(name.c_str(), GetFileExInfoStandard, &data)) {
      int error = lastError();
      return error == -ENOENT || error == -ENOTDIR ? 0 : error;
    }
    result.exists = true;
    result.directory = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    result.regular = !result.directory && (data.dwFileAttributes & FILE_ATTRIBUTE_DEVICE) == 0;
    result.mode = result.directory                                    ? 0777
                  : (data.dwFileAttributes & FILE_ATTRIBUTE_READONLY) ? 0444
                                                                      : 0666;
    result.size = (std::uint64_t{data.nFileSizeHigh} << 32) | data.nFileSizeLow;
    ScopedHandle handle(CreateFileW(name.c_str(), 0, kShareAll, nullptr, OPEN_EXISTING,
                                    FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    BY_HANDLE_FILE_INFORMATION information;
    if (handle.valid() && GetFileInformationByHandle(handle.get(), &information)) {
      result.device = information.dwVolumeSerialNumber;
      result.inode = (std::uint64_t{information.nFileIndexHigh} << 32) | information.nFileIndexLow;
      result.links = information.nNumberOfLinks;
      result.modified = nanosecondsOf(information.ftLastWriteTime);
      result.accessed = nanosecondsOf(information.ftLastAccessTime);
    }
    return 0;
  }

  int linkStatus(const std::string& path, FileStatus& result) override {
    result = FileStatus{};
    ScopedHandle handle(CreateFileW(win32Path(path).c_str(), 0, kShareAll, nullptr, OPEN_EXISTING,
                                    FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT,
                                    nullptr));
    if (!handle.valid()) {
      int error = lastError();
      return error == -ENOENT || error == -ENOTDIR ? 0 : error;
    }
    return statusOfHandle(handle.get(), result);
  }

  int fileStatus(int fd, FileStatus& result) override {
    result = FileStatus{};
    HANDLE handle = handleOf(fd);
    if (handle == INVALID_HANDLE_VALUE) return -EBADF;
    return statusOfHandle(handle, result);
  }

  int realPath(const std::string& path, std::string& result) override {
    HANDLE handle = CreateFileW(win32Path(path).c_str(), 0, kShareAll, nullptr, OPEN_EXISTING,
                                FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return lastError();
    wchar_t buffer[32768];
    DWORD size = GetFinalPathNameByHandleW(handle, buffer, 32768, FILE_NAME_NORMALIZED);
    CloseHandle(handle);
    if (size == 0 || size >= 32768) return -EIO;
    std::wstring_view text(buffer, size);
    if (text.starts_with(L"\\\\?\\UNC\\")) {
      result = "//" + hostPathOf(text.data() + 8, text.size() - 8);
    } else if (text.starts_with(L"\\\\?\\")) {
      result = hostPathOf(text.data() + 4, text.size() - 4);
    } else {
      result = hostPathOf(text.data(), text.size());
    }
    return 0;
  }

  int list(const std::string& path, std::vector<std::string>& names) override {
    names.clear();
    std::string pattern =
        path.empty() ? "*" : (path.back() == '/' || path.back() == ':' ? path + "*" : path + "/*");
    WIN32_FIND_DATAW entry;
    HANDLE find = FindFirstFileW(win32Path(pattern).c_str(), &entry);
    if (find == INVALID_HANDLE_VALUE) {
      return GetLastError() == ERROR_FILE_NOT_FOUND ? 0 : lastError();
    }
    do {
      std::string name = hostPathOf(entry.cFileName, wcslen(entry.cFileName));
      if (name != "." && name != "..") names.push_back(std::move(name));
    } while (FindNextFileW(find, &entry));
    FindClose(find);
    return 0;
  }

  int sync(int fd) override {
    HANDLE handle = handleOf(fd);
    if (handle == INVALID_HANDLE_VALUE) return -EBADF;
    return FlushFileBuffers(handle) ? 0 : lastError();
  }

  // The replacing moves are made with write-through: a folder has nothing more to flush.
  int syncFolder(const std::string&) override { return 0; }

  // Owners and extended attributes are no part of the files the program sees here.
  int setOwner(int, std::uint32_t, std::uint32_t) override { return 0; }
  int attributes(int, ExtendedAttributes& result) override {
    result.clear();
    return 0;
  }
  int setAttributes(int, const ExtendedAttributes&) override { return 0; }

  int tryLock(int fd) override {
    HANDLE handle = handleOf(fd);
    if (handle == INVALID_HANDLE_VALUE) return -EBADF;
    OVERLAPPED at{};
    if (LockFileEx(handle, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD,
                   MAXDWORD, &at)) {
      return 0;
    }
    DWORD error = GetLastError();
    return error == ERROR_LOCK_VIOLATION || error == ERROR_IO_PENDING ? -EWOULDBLOCK
                                                                      : -errnoOf(error);
  }

  // A mutex of the whole machine, across users and sessions, named after the folder's identity
  // and owned by the run: the system gives it up with the process, however that ends.
  int lockFolder(const std::string& path) override {
    HANDLE folder = CreateFileW(win32Path(path).c_str(), 0, kShareAll, nullptr, OPEN_EXISTING,
                                FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (folder == INVALID_HANDLE_VALUE) return lastError();
    // The folder stays open while it is locked, as on POSIX: its id cannot go to another folder
    // made after it is deleted.
    std::wstring key;
    if (!folderKey(folder, key)) {
      int error = lastError();
      CloseHandle(folder);
      return error;
    }
    int error = takeFolderLock(L"folder-" + key);
    if (error < 0) CloseHandle(folder);
    return error;
  }

  // A mutex of the whole machine named after the file's identity, as for a folder: a lock on the
  // file's bytes would keep the board's nodes from reading it.
  int holdLock(int fd) override {
    HANDLE handle = handleOf(fd);
    if (handle == INVALID_HANDLE_VALUE) return -EBADF;
    std::wstring key;
    if (!folderKey(handle, key)) return lastError();
    HANDLE mutex = nullptr;
    int error = takeFolderLock(L"file-" + key, &mutex);
    if (error == 0) {
      std::lock_guard<std::mutex> lock(mutex_);
      fileLocks_[fd] = {mutex, L"file-" + key};
    }
    return error;
  }

  int readLink(const std::string&, std::string&) override { return -EINVAL; }

  // A path reaches as deep as Windows makes trees (\\?\ beyond MAX_PATH): an open folder here is
  // its path.
  int openFolder(const std::string& path) override {
    DWORD attributes = GetFileAttributesW(win32Path(path).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return lastError();
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) return -ENOTDIR;
    return addFolder(path);
  }

  int openFolderAt(int folder, const std::string& name) override {
    std::string path;
    if (!folderPath(folder, path)) return -EBADF;
    path = pathIn(path, name);
    DWORD attributes = GetFileAttributesW(win32Path(path).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return lastError();
    if (isLink(path)) return -ELOOP;
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) return -ENOTDIR;
    return addFolder(path);
  }

  int openFileAt(int folder, const std::string& name) override {
    std::string path;
    if (!folderPath(folder, path)) return -EBADF;
    return open(pathIn(path, name), OpenMode::kRead, 0, LastPart::kFollow);
  }

  int listAt(int folder, std::vector<FolderEntry>& entries) override {
    std::string path;
    if (!folderPath(folder, path)) return -EBADF;
    std::vector<std::string> names;
    entries.clear();
    if (int error = list(path, names); error < 0) return error;
    for (std::string& name : names) entries.push_back(FolderEntry{std::move(name)});
    return 0;
  }

  int statusAt(int folder, const std::string& name, FileStatus& result, bool followLinks) override {
    std::string path;
    if (!folderPath(folder, path)) return -EBADF;
    path = pathIn(path, name);
    if (!followLinks && isLink(path)) {
      result = FileStatus{};
      result.exists = true;
      return 0;
    }
    return status(path, result);
  }

  long processId() override { return static_cast<long>(GetCurrentProcessId()); }

  std::uint32_t userId() override { return 0; }

  HostNames hostNames() const override {
    HostNames names;
    names.keepsDriveLetters = true;
    names.reservedDeviceNames = true;
    names.ignoresCase = true;
    names.dropsTrailingDotsAndBlanks = true;
    names.networkPaths = true;
    names.backslashSeparates = true;
    names.readOnlyAttribute = true;
    names.utf8Paths = true;
    names.forbiddenCharacters = "<>:\"|?*";
    names.longestPart = 255;
    names.savesTextAsOem = true;
    return names;
  }

 private:
  // Takes the mutex of the folder (or file) whose key is `key`; with `held`, its handle is given
  // there, for it to be let go of.
  int takeFolderLock(const std::wstring& key, HANDLE* held = nullptr) {
    std::wstring name = L"Global\\zelvorin-" + key;
    // Runs of other users may wait for it too (an administrator's beside a scheduled task's).
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(
            L"D:(A;;0x001F0001;;;SY)(A;;0x001F0001;;;BA)(A;;0x00100001;;;WD)", SDDL_REVISION_1,
            &descriptor, nullptr)) {
      return lastError();
    }
    SECURITY_ATTRIBUTES security{sizeof(SECURITY_ATTRIBUTES), descriptor, FALSE};
    HANDLE mutex = CreateMutexW(&security, FALSE, name.c_str());
    if (mutex == nullptr && GetLastError() == ERROR_ACCESS_DENIED) {
      // Another user's run made it: this one may only wait for it.
      mutex = OpenMutexW(SYNCHRONIZE, FALSE, name.c_str());
    }
    DWORD failure = GetLastError();
    LocalFree(descriptor);
    if (mutex == nullptr) return -errnoOf(failure);
    // Owned until the process ends; one whose owner ended without letting go is taken over. A
    // second lock of this process on the same folder fails as another process's would.
    DWORD taken = WaitForSingleObject(mutex, 0);
    if (taken == WAIT_OBJECT_0 || taken == WAIT_ABANDONED) {
      std::lock_guard<std::mutex> lock(mutex_);
      if (lockedFolders_.insert(key).second) {
        if (held != nullptr) *held = mutex;
        return 0;
      }
      ReleaseMutex(mutex);
      taken = WAIT_TIMEOUT;
    }
    CloseHandle(mutex);
    return taken == WAIT_TIMEOUT ? -EWOULDBLOCK : lastError();
  }

  // Descriptors of the program are numbers for handles; 0 is standard input.
  int add(HANDLE handle) {
    std::lock_guard<std::mutex> lock(mutex_);
    int fd = next_++;
    handles_[fd] = handle;
    return fd;
  }
  HANDLE handleOf(int fd) {
    if (fd == kStandardInput) return GetStdHandle(STD_INPUT_HANDLE);
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = handles_.find(fd);
    return it == handles_.end() ? INVALID_HANDLE_VALUE : it->second;
  }
  int addFolder(const std::string& path) {
    std::lock_guard<std::mutex> lock(mutex_);
    int fd = next_++;
    folders_[fd] = path;
    return fd;
  }
  bool folderPath(int fd, std::string& path) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = folders_.find(fd);
    if (it == folders_.end()) return false;
    path = it->second;
    return true;
  }
  HANDLE take(int fd) {
    if (fd == kStandardInput) return INVALID_HANDLE_VALUE;
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = handles_.find(fd);
    if (it == handles_.end()) return INVALID_HANDLE_VALUE;
    HANDLE handle = it->second;
    handles_.erase(it);
    return handle;
  }

  std::mutex mutex_;
  std::map<int, HANDLE> handles_;
  std::map<int, std::string> folders_;    // open folders, by their paths
  std::set<std::wstring> lockedFolders_;  // by their keys
  // The locks of files, by their descriptors: the mutex and its key.
  std::map<int, std::pair<HANDLE, std::wstring>> fileLocks_;
  int next_ = 3;
};

}  // namespace

FileSystem& hostFileSystem() {
  static HostFileSystem instance;
  return instance;
}

}  // namespace sys
