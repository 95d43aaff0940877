// The program's file names on a case-sensitive file system: the name rules, the dropped drive
// letter, the case-insensitive lookup of each part, and the wildcard match of deleteFile.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace sys {

class FileSystem;

// The parts of a name: whether it starts at the root, and its parts between "\" or "/".
// A leading drive letter with its colon is dropped. Breaking the name rules (a control character
// or one of "+,:;<=>[]| in a part) is a Failure.
struct NameParts {
  bool absolute = false;
  std::vector<std::string> parts;
};
NameParts splitName(std::string_view name);

// The host path of the directory holding the last part, and that last part as spelled.
std::string joinParts(bool absolute, const std::vector<std::string>& parts, std::size_t count);

// The path of `name` inside `directory` ("." for the current one, "/" for the root).
std::string childPath(const std::string& directory, std::string_view name);

// Finds `part` in directory `directory`: an exact match wins, else the byte-wise first name that
// differs only in the case of ASCII letters, else `part` as spelled.
std::string findPart(FileSystem& fileSystem, const std::string& directory, const std::string& part);

// The host path for `name`, each existing part found without regard to case.
std::string resolveName(FileSystem& fileSystem, std::string_view name);

// Whether `name` matches `pattern` with "*" and "?", without regard to ASCII case.
bool matchesWildcard(std::string_view pattern, std::string_view name);

}  // namespace sys
