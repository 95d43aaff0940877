#include <windows.h>

#include "system/command_line/environment.h"
#include "system/cp437.h"

namespace sys {

// The environment is UTF-16 too; getenv would give the ANSI code page's bytes.
std::optional<std::string> environmentVariable(const std::string& name) {
  std::u16string key = cp437ToUtf16(name);
  const wchar_t* wideName = reinterpret_cast<const wchar_t*>(key.c_str());
  DWORD size = GetEnvironmentVariableW(wideName, nullptr, 0);
  if (size == 0) return std::nullopt;
  std::u16string value(size, u'\0');
  size = GetEnvironmentVariableW(wideName, reinterpret_cast<wchar_t*>(value.data()), size);
  value.resize(size);
  return utf16ToCp437(value);
}

}  // namespace sys
