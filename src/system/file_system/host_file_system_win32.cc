// The FileSystem of a Windows machine, through the Win32 calls. Names are code-page-437 bytes
// made UTF-16; host paths use "/" between their parts, which Windows takes as "\".
#include <windows.h>

#include <cerrno>
#include <cstdint>
#include <cwchar>
#include <cwctype>
#include <map>
#include <mutex>
#include <string>
#include <string_view>

#include "system/break_key/break_key.h"
#include "system/cp437.h"
#include "system/file_system/file_system.h"

namespace sys {
namespace {

using namespace std::string_literals;

// How long a target that another process holds open (a node showing the bulletin to a caller) is
// retried before its replacement fails, and how often.
constexpr DWORD kRetryMilliseconds = 10000;
constexpr DWORD kRetryStep = 100;
// How often a wait for a pipe or the keyboard looks whether the break key has come.
constexpr DWORD kPollMilliseconds = 5;

int errnoOf(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_PATHNAME:
      return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_WRITE_PROTECT:
      return EACCES;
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

int lastError() { return -errnoOf(GetLastError()); }

std::wstring wide(const std::string& path);

// True when another process holds `path` open without leave to delete it, which is what keeps a
// replacing move from taking its place (the system says only "access denied").
bool heldOpen(const std::string& path) {
  HANDLE handle = CreateFileW(wide(path).c_str(), DELETE,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle != INVALID_HANDLE_VALUE) {
    CloseHandle(handle);
    return false;
  }
  return GetLastError() == ERROR_SHARING_VIOLATION;
}

std::wstring wide(const std::string& path) {
  std::u16string text = cp437ToUtf16(path);
  return std::wstring(text.begin(), text.end());
}

std::string narrow(const wchar_t* text, std::size_t size) {
  std::string path =
      utf16ToCp437(std::u16string_view(reinterpret_cast<const char16_t*>(text), size));
  for (char& c : path) {
    if (c == '\\') c = '/';
  }
  return path;
}

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// ---- Time stamps, hard links and the length of a file ----

// FILETIME counts 100 ns from 1601-01-01; the program counts nanoseconds from 1970-01-01.
constexpr std::int64_t kFileTimeOf1970 = 116444736000000000LL;

std::int64_t nanosecondsOf(const FILETIME& time) {
  std::int64_t ticks =
      static_cast<std::int64_t>((std::uint64_t{time.dwHighDateTime} << 32) | time.dwLowDateTime);
  return (ticks - kFileTimeOf1970) * 100;
}

FILETIME fileTimeOf(std::int64_t nanoseconds) {
  auto ticks = static_cast<std::uint64_t>(nanoseconds / 100 + kFileTimeOf1970);
  FILETIME time;
  time.dwLowDateTime = static_cast<DWORD>(ticks & 0xFFFFFFFFu);
  time.dwHighDateTime = static_cast<DWORD>(ticks >> 32);
  return time;
}

int setFileTimes(const std::wstring& path, std::int64_t accessed, std::int64_t modified) {
  HANDLE handle = CreateFileW(path.c_str(), FILE_WRITE_ATTRIBUTES, kShareAll, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return lastError();
  FILETIME access = fileTimeOf(accessed), write = fileTimeOf(modified);
  int result = SetFileTime(handle, nullptr, &access, &write) ? 0 : lastError();
  CloseHandle(handle);
  return result;
}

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

class HostFileSystem : public FileSystem {
 public:
  int open(const std::string& path, OpenMode mode, mode_t) override {
    DWORD access = mode == OpenMode::kRead ? GENERIC_READ : GENERIC_WRITE;
    DWORD disposition = mode == OpenMode::kRead     ? OPEN_EXISTING
                        : mode == OpenMode::kWrite  ? CREATE_ALWAYS
                        : mode == OpenMode::kUpdate ? OPEN_EXISTING
                                                    : CREATE_NEW;
    HANDLE handle = CreateFileW(wide(path).c_str(), access, kShareAll, nullptr, disposition,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
      // An existing file that is only hidden or a system file cannot be made anew: it is emptied.
      if (mode == OpenMode::kWrite && GetLastError() == ERROR_ACCESS_DENIED) {
        handle = CreateFileW(wide(path).c_str(), access, kShareAll, nullptr, TRUNCATE_EXISTING,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
      }
      if (handle == INVALID_HANDLE_VALUE) return lastError();
    }
    return add(handle);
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
    HANDLE handle = take(fd);
    if (handle == INVALID_HANDLE_VALUE) return 0;
    return CloseHandle(handle) ? 0 : lastError();
  }

  int truncate(int fd, std::uint64_t size) override { return truncateFile(handleOf(fd), size); }

  int link(const std::string& from, const std::string& to) override {
    // A second name of a file that another process holds open without leave to delete it could
    // not be removed again until that process lets go.
    if (heldOpen(from)) return -EBUSY;
    return CreateHardLinkW(wide(to).c_str(), wide(from).c_str(), nullptr) ? 0 : linkError();
  }

  int setTimes(const std::string& path, std::int64_t accessed, std::int64_t modified) override {
    return setFileTimes(wide(path), accessed, modified);
  }

  int remove(const std::string& path) override {
    return DeleteFileW(wide(path).c_str()) ? 0 : lastError();
  }

  int rename(const std::string& from, const std::string& to) override {
    // A target that another process holds open cannot be replaced until it lets go.
    for (DWORD waited = 0;; waited += kRetryStep) {
      if (MoveFileExW(wide(from).c_str(), wide(to).c_str(),
                      MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        return 0;
      }
      DWORD error = GetLastError();
      bool held = error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION ||
                  error == ERROR_LOCK_VIOLATION;
      if (!held) return -errnoOf(error);
      if (waited >= kRetryMilliseconds) return heldOpen(to) ? -ETXTBSY : -errnoOf(error);
      Sleep(kRetryStep);
    }
  }

  int setPermissions(const std::string& path, mode_t mode) override {
    std::wstring name = wide(path);
    DWORD attributes = GetFileAttributesW(name.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return lastError();
    if (mode & 0200) {
      attributes &= ~static_cast<DWORD>(FILE_ATTRIBUTE_READONLY);
    } else {
      attributes |= FILE_ATTRIBUTE_READONLY;
    }
    if (attributes == 0) attributes = FILE_ATTRIBUTE_NORMAL;
    return SetFileAttributesW(name.c_str(), attributes) ? 0 : lastError();
  }

  int checkWritable(const std::string& path) override {
    DWORD attributes = GetFileAttributesW(wide(path).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return lastError();
    // The read-only attribute of a folder means nothing to the files in it.
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) return 0;
    return (attributes & FILE_ATTRIBUTE_READONLY) ? -EACCES : 0;
  }

  int status(const std::string& path, FileStatus& result) override {
    result = FileStatus{};
    std::wstring name = wide(path);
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
    HANDLE handle = CreateFileW(name.c_str(), 0, kShareAll, nullptr, OPEN_EXISTING,
                                FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle != INVALID_HANDLE_VALUE) {
      BY_HANDLE_FILE_INFORMATION information;
      if (GetFileInformationByHandle(handle, &information)) {
        result.device = information.dwVolumeSerialNumber;
        result.inode =
            (std::uint64_t{information.nFileIndexHigh} << 32) | information.nFileIndexLow;
        result.links = information.nNumberOfLinks;
        result.modified = nanosecondsOf(information.ftLastWriteTime);
        result.accessed = nanosecondsOf(information.ftLastAccessTime);
      }
      CloseHandle(handle);
    }
    return 0;
  }

  int realPath(const std::string& path, std::string& result) override {
    HANDLE handle = CreateFileW(wide(path).c_str(), 0, kShareAll, nullptr, OPEN_EXISTING,
                                FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return lastError();
    wchar_t buffer[32768];
    DWORD size = GetFinalPathNameByHandleW(handle, buffer, 32768, FILE_NAME_NORMALIZED);
    CloseHandle(handle);
    if (size == 0 || size >= 32768) return -EIO;
    std::wstring_view text(buffer, size);
    if (text.starts_with(L"\\\\?\\UNC\\")) {
      result = "//" + narrow(text.data() + 8, text.size() - 8);
    } else if (text.starts_with(L"\\\\?\\")) {
      result = narrow(text.data() + 4, text.size() - 4);
    } else {
      result = narrow(text.data(), text.size());
    }
    return 0;
  }

  int list(const std::string& path, std::vector<std::string>& names) override {
    names.clear();
    std::string pattern =
        path.empty() ? "*" : (path.back() == '/' || path.back() == ':' ? path + "*" : path + "/*");
    WIN32_FIND_DATAW entry;
    HANDLE find = FindFirstFileW(wide(pattern).c_str(), &entry);
    if (find == INVALID_HANDLE_VALUE) {
      return GetLastError() == ERROR_FILE_NOT_FOUND ? 0 : lastError();
    }
    do {
      std::string name = narrow(entry.cFileName, wcslen(entry.cFileName));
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

  int setOwner(const std::string&, std::uint32_t, std::uint32_t) override { return 0; }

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

  // A mutex named after the folder: the system ends it with the process, however that ends.
  int lockFolder(const std::string& path) override {
    std::string folder;
    if (int error = realPath(path, folder); error < 0) return error;
    std::wstring key;
    for (wchar_t c : wide(folder)) {
      key += c == L'\\' || c == L'/' || c == L':' ? L'_' : static_cast<wchar_t>(towupper(c));
    }
    for (const wchar_t* space : {L"Global\\zelvorin-", L"Local\\zelvorin-"}) {
      std::wstring name = space + key;
      if (name.size() > MAX_PATH) name.resize(MAX_PATH);
      HANDLE mutex = CreateMutexW(nullptr, TRUE, name.c_str());
      if (mutex == nullptr) continue;  // no right to the global space: the local one then
      if (GetLastError() == ERROR_ALREADY_EXISTS) {
        CloseHandle(mutex);
        return -EWOULDBLOCK;
      }
      return 0;  // held until the process ends
    }
    return lastError();
  }

  int readLink(const std::string&, std::string&) override { return -EINVAL; }

  long processId() override { return static_cast<long>(GetCurrentProcessId()); }

  HostNames hostNames() const override {
    HostNames names;
    names.keepsDriveLetters = true;
    names.reservedDeviceNames = true;
    names.ignoresCase = true;
    names.systemInterpreterIsCmdExe = true;
    return names;
  }

 private:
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
  int next_ = 3;
};

}  // namespace

FileSystem& hostFileSystem() {
  static HostFileSystem instance;
  return instance;
}

}  // namespace sys
