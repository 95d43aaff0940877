// What the Windows host files share, the program's and its tests' alike: names and words made
// UTF-16 and back, a word quoted for a Windows command line, time stamps, and a handle closed
// when it goes (as LLVM's Support/Windows/WindowsSupport.h holds them). It includes windows.h:
// only Windows host files (NAME_win32.cc) include it.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace sys {

// `text` (code page 437, as the program's names and words are) made UTF-16, as the W calls take
// it.
std::wstring wide(std::string_view text);

// The `size` UTF-16 units at `text` made code page 437.
std::string narrow(const wchar_t* text, std::size_t size);

// `word` as one argument for a program that splits its command line as Windows programs do
// (CommandLineToArgvW): in double quotes, a double quote inside escaped, and the backslashes
// before one doubled.
std::wstring quotedArgument(std::wstring_view word);

// A FILETIME (100 ns since 1601-01-01) as nanoseconds since 1970-01-01, and back.
std::int64_t nanosecondsOf(const FILETIME& time);
FILETIME fileTimeOf(std::int64_t nanoseconds);

// A handle that is closed when it goes; INVALID_HANDLE_VALUE (what CreateFileW gives on a
// failure) holds none.
class ScopedHandle {
 public:
  explicit ScopedHandle(HANDLE handle) : handle_(handle) {}
  ~ScopedHandle() {
    if (valid()) CloseHandle(handle_);
  }
  ScopedHandle(const ScopedHandle&) = delete;
  ScopedHandle& operator=(const ScopedHandle&) = delete;

  bool valid() const { return handle_ != INVALID_HANDLE_VALUE && handle_ != nullptr; }
  HANDLE get() const { return handle_; }

 private:
  HANDLE handle_;
};

}  // namespace sys
