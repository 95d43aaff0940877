/*
 * Builds and takes apart names as the program spells them, with either slash and an optional drive
 * letter, and lists the regular files of a host folder. Joining goes through nameInFolder(), which
 * nameFrom() and nameOrFileIn() call once they have found that the name does not stand by itself.
 */
#include "listing/stores/store_names.h"

#include <algorithm>

#include "system/ascii_case.h"
#include "system/failure.h"
#include "system/file_system/failure_reason.h"
#include "system/file_system/file_name.h"
#include "system/file_system/file_system.h"
#include "system/files/files.h"

namespace listing {
namespace {

bool isSeparator(char c) { return c == '\\' || c == '/'; }

bool hasDrive(std::string_view name) {
  return name.size() >= 2 && name[1] == ':' &&
         ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z'));
}

}  // namespace

std::string nameInFolder(std::string_view folder, std::string_view part) {
  std::string name(folder);
  // Nothing is put after an empty folder or a bare drive: "C:" and "X" give "C:X", where "C:\X"
  // would start at the drive's root.
  bool separated = name.empty() || isSeparator(name.back()) || (name.size() == 2 && hasDrive(name));
  if (!separated) name += folder.find('\\') != std::string_view::npos ? '\\' : '/';
  name += part;
  return name;
}

// The last separator stays on the folder, so that "\X" gives "\" and not an empty name.
std::string folderOfName(std::string_view name) {
  std::size_t last = name.find_last_of("\\/");
  if (last != std::string_view::npos) return std::string(name.substr(0, last + 1));
  return hasDrive(name) ? std::string(name.substr(0, 2)) : std::string();
}

std::string nameFrom(std::string_view base, std::string_view path) {
  if (hasDrive(path) || (!path.empty() && isSeparator(path[0]))) return std::string(path);
  return nameInFolder(base, path);
}

std::string nameOrFileIn(sys::Files& files, std::string_view name, std::string_view file) {
  if (files.deviceNamed(name) != sys::Device::kNone) return std::string(name);
  sys::FileStatus status;
  if (files.fileSystem().status(files.resolve(name), status) == 0 && status.directory) {
    return nameInFolder(name, file);
  }
  return std::string(name);
}

std::string describeFolder(sys::Files& files, std::string_view role, std::string_view name) {
  // A lone separator and a drive's root such as "C:\" keep theirs, since without it they would
  // name something else.
  while (name.size() > 1 && isSeparator(name.back()) && !(name.size() == 3 && hasDrive(name))) {
    name.remove_suffix(1);
  }
  return files.describe(role, name);
}

std::vector<std::string> filesInFolder(sys::FileSystem& fileSystem, const std::string& hostPath,
                                       std::string_view shown) {
  std::vector<std::string> names;
  if (int error = fileSystem.list(hostPath, names); error < 0) {
    sys::fail("cannot read the folder " + std::string(shown) + ": " + sys::errorText(error));
  }
  // An entry whose status cannot be read is left out as a folder is, without a failure.
  std::erase_if(names, [&](const std::string& name) {
    sys::FileStatus status;
    return fileSystem.status(sys::childPath(hostPath, name), status) < 0 || !status.regular;
  });
  std::sort(names.begin(), names.end());
  return names;
}

bool endsWithIgnoringCase(std::string_view name, std::string_view suffix) {
  // A name that is nothing but the suffix does not match.
  return name.size() > suffix.size() &&
         sys::equalIgnoringCase(name.substr(name.size() - suffix.size()), suffix);
}

}  // namespace listing
