#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include "system/command_line/program_arguments.h"
#include "system/cp437.h"

namespace sys {

// Windows hands the command line over in UTF-16: each argument is made code page 437.
std::vector<std::string> programArguments(int, char**) {
  std::vector<std::string> arguments;
  int count = 0;
  LPWSTR* words = CommandLineToArgvW(GetCommandLineW(), &count);
  if (words == nullptr) return arguments;
  for (int i = 1; i < count; ++i) {
    std::u16string_view word(reinterpret_cast<const char16_t*>(words[i]), wcslen(words[i]));
    arguments.push_back(utf16ToCp437(word));
  }
  LocalFree(words);
  return arguments;
}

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
