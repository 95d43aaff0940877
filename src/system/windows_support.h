// What the Windows host files share, the program's and its tests' alike: names and words made
// UTF-16 and back, a word quoted for a Windows command line, time stamps, the system's own text
// for an error, and a handle closed when it goes (as LLVM's Support/Windows/WindowsSupport.h
// holds them). It includes windows.h: only Windows host files (NAME_win32.cc) include it.
//
// Host paths, and whatever else Windows gives (the arguments, the environment), are UTF-8 text
// here, made from the system's UTF-16 once and made UTF-16 again only at the call that takes it;
// the program's own names and the configuration's are code page 437.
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

// The UTF-8 text `text` (a host path, an argument) made UTF-16, and back. Bytes that do not form
// UTF-8 become U+FFFD; so does a UTF-16 unit without its pair.
std::wstring wideOfUtf8(std::string_view text);
std::string utf8Of(const wchar_t* text, std::size_t size);
inline std::string utf8Of(const std::wstring& text) { return utf8Of(text.data(), text.size()); }

// Notes that the Win32 error `error` was given to the program as minus `errnoValue`, so that a
// message about that failure says it in the system's words (systemReason).
void noteSystemError(DWORD error, int errnoValue);

// The system's text for the Win32 error `error` in UTF-8, without its line end and closing full
// stop; a placeholder ("%1") is filled with `subject` ("%1 is not a valid Win32 application").
std::string systemMessage(DWORD error, std::string_view subject = "the file");

// The system's text for minus the errno value `error`: that of the Win32 error last noted for it
// on this thread (noteSystemError), else of the Win32 error that stands for it.
std::string systemReason(int error);

// The system's text for the Win32 error that stands for minus the errno value `error`, whatever
// was noted.
std::string reasonForErrno(int error);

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
