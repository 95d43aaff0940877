/*
 * Carries text, errors, command words and time stamps between the program's forms and those of
 * Win32. A Win32 error is noted per thread beside the errno value given for it; when that value
 * comes back for a message, the noted error supplies the words, and a fixed table from errno
 * values to Win32 errors serves when the note does not match. Both ways end in systemMessage,
 * which asks the system for its text.
 */
#include <cerrno>
#include <cstring>

#include "system/cp437.h"
#include "system/windows_support.h"

namespace sys {
namespace {

// FILETIME's count at 1970-01-01.
constexpr std::int64_t kFileTimeOf1970 = 116444736000000000LL;

// The Win32 error last given to the program as an errno value on this thread, and that value.
thread_local DWORD lastSystemError = 0;
thread_local int lastErrnoValue = 0;

// The Win32 error that stands for an errno value the program made itself.
DWORD systemErrorOf(int errnoValue) {
  switch (errnoValue) {
    case ENOENT:
      return ERROR_FILE_NOT_FOUND;
    case EACCES:
    case EPERM:
      return ERROR_ACCESS_DENIED;
    case EEXIST:
      return ERROR_FILE_EXISTS;
    case ENOSPC:
      return ERROR_DISK_FULL;
    case ENOTDIR:
      return ERROR_DIRECTORY;
    case EISDIR:
      return ERROR_ACCESS_DENIED;  // as Windows says of a folder opened as a file
    case EINVAL:
      return ERROR_INVALID_NAME;
    case ENOMEM:
      return ERROR_NOT_ENOUGH_MEMORY;
    case EINTR:
      return ERROR_OPERATION_ABORTED;
    case ETXTBSY:
    case EBUSY:
      return ERROR_SHARING_VIOLATION;
    case EWOULDBLOCK:
      return ERROR_LOCK_VIOLATION;
    case EHOSTUNREACH:
      return ERROR_BAD_NETPATH;
    case EBADF:
      return ERROR_INVALID_HANDLE;
    case ENOTSUP:
      return ERROR_NOT_SUPPORTED;
    default:
      return ERROR_GEN_FAILURE;
  }
}

}  // namespace

std::wstring wideOfUtf8(std::string_view text) {
  // The conversion call rejects a length of 0, so empty text is answered here.
  if (text.empty()) return {};
  int size =
      MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  // The first call only measures. The length is passed explicitly, so no closing null is counted
  // in the size.
  std::wstring result(static_cast<std::size_t>(size), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), result.data(), size);
  return result;
}

std::string utf8Of(const wchar_t* text, std::size_t size) {
  if (size == 0) return {};
  int length =
      WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(size), nullptr, 0, nullptr, nullptr);
  std::string result(static_cast<std::size_t>(length), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(size), result.data(), length, nullptr,
                      nullptr);
  return result;
}

void noteSystemError(DWORD error, int errnoValue) {
  lastSystemError = error;
  lastErrnoValue = errnoValue;
}

std::string systemMessage(DWORD error, std::string_view subject) {
  wchar_t* buffer = nullptr;
  // The system allocates the text and stores its address in `buffer`, hence the cast and the
  // LocalFree below. No arguments are passed, so inserts stay as "%1" and the loop fills them.
  DWORD size = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  std::string raw = buffer != nullptr ? utf8Of(buffer, size) : std::string();
  if (buffer != nullptr) LocalFree(buffer);
  std::string text;
  for (std::size_t i = 0; i < raw.size(); ++i) {
    if (raw[i] == '%' && i + 1 < raw.size() && raw[i + 1] >= '1' && raw[i + 1] <= '9') {
      text += subject;
      ++i;
    } else if (raw[i] == '\r' || raw[i] == '\n') {
      // A text of several lines is one line of a message.
      if (!text.empty() && text.back() != ' ') text += ' ';
    } else {
      text += raw[i];
    }
  }
  while (!text.empty() && (text.back() == '.' || text.back() == ' ')) text.pop_back();
  // An error without a system text still gives a message, its number.
  return text.empty() ? "error " + std::to_string(error) : text;
}

std::string reasonForErrno(int error) { return systemMessage(systemErrorOf(-error)); }

std::string systemReason(int error) {
  int errnoValue = -error;
  // The note stays until the next one on this thread, so it counts only for its own errno value:
  // after noteSystemError(ERROR_PATH_NOT_FOUND, ENOENT), -ENOENT gets the path's text, while
  // -EACCES gets that of ERROR_ACCESS_DENIED.
  DWORD system = errnoValue == lastErrnoValue && lastSystemError != 0 ? lastSystemError
                                                                      : systemErrorOf(errnoValue);
  return systemMessage(system);
}

std::wstring wide(std::string_view text) {
  std::u16string converted = cp437ToUtf16(text);
  return std::wstring(converted.begin(), converted.end());
}

std::string narrow(const wchar_t* text, std::size_t size) {
  return utf16ToCp437(std::u16string_view(reinterpret_cast<const char16_t*>(text), size));
}

std::wstring quotedArgument(std::wstring_view word) {
  std::wstring out = L"\"";
  std::size_t backslashes = 0;
  for (wchar_t c : word) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    // Backslashes are held back until the next character shows their meaning: one before a quote
    // becomes three, the last escaping the quote, while one before a letter stays single.
    out.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
    backslashes = 0;
    out += c;
  }
  // Trailing backslashes are doubled, or the last would escape the closing quote.
  out.append(2 * backslashes, L'\\');
  return out + L"\"";
}

std::int64_t nanosecondsOf(const FILETIME& time) {
  // The high half is widened before the shift, as a 32-bit value cannot be shifted by 32.
  std::int64_t ticks =
      static_cast<std::int64_t>((std::uint64_t{time.dwHighDateTime} << 32) | time.dwLowDateTime);
  return (ticks - kFileTimeOf1970) * 100;
}

FILETIME fileTimeOf(std::int64_t nanoseconds) {
  // Anything finer than 100 ns is dropped: 250 becomes 2 ticks, which read back as 200.
  auto ticks = static_cast<std::uint64_t>(nanoseconds / 100 + kFileTimeOf1970);
  FILETIME time;
  time.dwLowDateTime = static_cast<DWORD>(ticks & 0xFFFFFFFFu);
  time.dwHighDateTime = static_cast<DWORD>(ticks >> 32);
  return time;
}

}  // namespace sys
