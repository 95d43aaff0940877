#include "run/run_paths.h"

#include <string_view>
#include <vector>

#include "bulletin/preview.h"
#include "rank/work_files.h"
#include "system/failure.h"
#include "system/file_system/file_identity.h"
#include "system/file_system/file_name.h"
#include "system/file_system/file_system.h"
#include "system/files/files.h"

namespace run {
namespace {

// One of the paths of a run: its role and name as messages give them, and the file it stands for
// (none for the device names, which are not files).
struct RunPath {
  std::string role;
  std::string name;
  bool isFile = false;
  sys::FileIdentity file;
};

RunPath identify(sys::Files& files, std::string role, std::string_view name) {
  RunPath path;
  path.role = std::move(role);
  path.name = std::string(name);
  // A name that breaks the rules fails here.
  sys::ResolvedName resolved = files.resolveName(name);
  if (resolved.device != sys::Device::kNone) return path;
  path.isFile = true;
  path.file = sys::identifyFile(files.fileSystem(), resolved.hostPath);
  return path;
}

bool sameFile(sys::Files& files, const RunPath& a, const RunPath& b) {
  return a.isFile && b.isFile && sys::sameFile(a.file, b.file, files.fileSystem().hostNames());
}

[[noreturn]] void failClash(const RunPath& later, const RunPath& earlier) {
  sys::fail("the " + later.role + " " + sys::quoted(later.name) + " is the same file as the " +
            earlier.role + " " + sys::quoted(earlier.name));
}

}  // namespace

void checkRunPaths(sys::Services& services, const std::string& configPath, const RunConfig& config,
                   const std::string& typed) {
  sys::Files& files = services.files;
  const std::string& configShown = typed.empty() ? configPath : typed;
  // A name that breaks the rules is named with its line, for the sysop to mend it there.
  const std::pair<int, const std::string*> lines[] = {
      {1, &config.listingPath}, {3, &config.ansiBulletinPath}, {4, &config.plainBulletinPath}};
  for (const auto& [line, name] : lines) {
    if (sys::deviceOf(*name) != sys::Device::kNone) continue;  // "SCRN:" is no file name
    if (std::optional<std::string> fault = sys::nameFault(*name, files.fileSystem().hostNames())) {
      sys::fail("invalid file name " + sys::quoted(*name) + " on line " + std::to_string(line) +
                " of configuration " + sys::quoted(configShown) + ": " + *fault);
    }
  }
  std::vector<RunPath> paths = {
      identify(files, "configuration file", configPath),
      identify(files, "listing", config.listingPath),
      identify(files, "colour bulletin", config.ansiBulletinPath),
      identify(files, "plain bulletin", config.plainBulletinPath),
  };
  paths[0].name = configShown;
  std::vector<RunPath> ownFiles;
  for (std::string_view name :
       {rank::kRecordFile, rank::kKeptFile, rank::kSpareFile, rank::kTopFile}) {
    ownFiles.push_back(identify(files, "work file", name));
  }
  ownFiles.push_back(identify(files, "preview copy", bulletin::kPreviewFile));

  for (std::size_t i = 0; i < paths.size(); ++i) {
    for (std::size_t j = 0; j < i; ++j) {
      if (sameFile(files, paths[i], paths[j])) failClash(paths[i], paths[j]);
    }
  }
  for (const RunPath& path : paths) {
    for (const RunPath& own : ownFiles) {
      if (sameFile(files, path, own)) failClash(path, own);
    }
  }
}

}  // namespace run
