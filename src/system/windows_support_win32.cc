#include "system/cp437.h"
#include "system/windows_support.h"

namespace sys {
namespace {

// FILETIME's count at 1970-01-01.
constexpr std::int64_t kFileTimeOf1970 = 116444736000000000LL;

}  // namespace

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
    out.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
    backslashes = 0;
    out += c;
  }
  out.append(2 * backslashes, L'\\');
  return out + L"\"";
}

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

}  // namespace sys
