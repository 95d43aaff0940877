#include <windows.h>

#include "system/command_line/environment.h"
#include "system/windows_support.h"

namespace sys {

// The environment is UTF-16 too (getenv would give the ANSI code page's bytes): each value is made
// UTF-8, as host paths are.
std::optional<std::string> environmentVariable(const std::string& name) {
  std::wstring key = wide(name);
  DWORD size = GetEnvironmentVariableW(key.c_str(), nullptr, 0);
  if (size == 0) return std::nullopt;
  std::wstring value(size, L'\0');
  value.resize(GetEnvironmentVariableW(key.c_str(), value.data(), size));
  return utf8Of(value.data(), value.size());
}

}  // namespace sys
