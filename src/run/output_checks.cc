#include "run/output_checks.h"

#include <string>
#include <string_view>

#include "bulletin/preview.h"
#include "rank/work_files.h"
#include "system/failure.h"
#include "system/file_system/file_name.h"
#include "system/file_system/file_system.h"
#include "system/files/files.h"
#include "system/user/run_user.h"

namespace run {
namespace {

// A folder every user may write and whose names they may therefore swap: refused unless it is
// sticky (as /tmp is), where only a file's owner may remove or rename it.
void checkFolder(sys::FileSystem& fileSystem, const std::string& folder) {
  sys::FileStatus status;
  if (fileSystem.status(folder, status) < 0 || !status.directory) return;
  if ((status.mode & 0002) == 0 || (status.mode & 01000) != 0) return;
  std::string shown = folder;
  fileSystem.realPath(folder, shown);
  sys::fail("folder " + sys::quoted(shown) +
            " can be written by every user; the run does not write there (chmod o-w it, or "
            "chmod +t)");
}

// A bulletin reached through links is followed only through links of the run's user or root.
void checkLinks(sys::Services& services, std::string_view role, const sys::ResolvedName& name) {
  sys::FileSystem& fileSystem = services.files.fileSystem();
  constexpr int kMaxLinks = 40;
  std::string path = name.hostPath;
  for (int hop = 0; hop < kMaxLinks; ++hop) {
    sys::FileStatus status;
    if (fileSystem.linkStatus(path, status) < 0 || !status.link) return;
    if (status.owner != fileSystem.userId() && status.owner != 0) {
      sys::fail("the " + std::string(role) + " " + name.shownName + " is a symbolic link of user " +
                sys::quoted(services.user.nameOf(status.owner)) + "; the run does not follow it");
    }
    std::string target;
    if (fileSystem.readLink(path, target) < 0) return;
    path = !target.empty() && target.front() == '/' ? target
                                                    : sys::childPath(sys::folderOf(path), target);
  }
}

}  // namespace

void checkOutputs(sys::Services& services, const RunConfig& config,
                  const bulletin::TopOutputNames& topOutputs, const std::string& stateFile) {
  sys::Files& files = services.files;
  sys::FileSystem& fileSystem = files.fileSystem();
  std::vector<std::pair<std::string_view, sys::ResolvedName>> others;
  for (const auto& [role, name] : topOutputs.outputs()) {
    others.emplace_back(role, files.resolveName(name));
  }
  if (!stateFile.empty()) {
    others.emplace_back("state file", files.resolveName(stateFile, sys::NameText::kHost));
  }
  for (const auto& [role, name] : others) {
    // Through its links, as it would be written.
    sys::FileStatus status;
    if (fileSystem.status(name.hostPath, status) == 0 && status.exists && !status.regular) {
      sys::fail("the " + std::string(role) + " " + name.shownName +
                " is not a regular file; it is written only as a file, replaced together with "
                "the bulletins");
    }
  }
  // Folder modes and link owners mean nothing where files have a read-only attribute instead.
  bool owners = !fileSystem.hostNames().readOnlyAttribute;
  for (std::string_view name : {rank::kRecordFile, rank::kKeptFile, rank::kSpareFile,
                                rank::kTopFile, bulletin::kPreviewFile}) {
    sys::FileStatus status;
    if (fileSystem.linkStatus(files.resolve(name), status) == 0 && status.link) {
      sys::fail(sys::quoted(name) + " is a symbolic link; the run does not write through it");
    }
  }
  if (!owners) return;
  checkFolder(fileSystem, ".");
  std::vector<std::pair<std::string_view, sys::ResolvedName>> outputs = {
      {"colour bulletin", files.resolveName(config.ansiBulletinPath)},
      {"plain bulletin", files.resolveName(config.plainBulletinPath)}};
  outputs.insert(outputs.end(), others.begin(), others.end());
  for (const auto& [role, output] : outputs) {
    if (output.device != sys::Device::kNone) continue;
    checkLinks(services, role, output);
    std::string target = sys::followLinks(fileSystem, output.hostPath);
    sys::FileStatus status;
    // A device or a pipe is written as it is, in its folder as it is.
    if (fileSystem.status(target, status) == 0 && status.exists && !status.regular) continue;
    checkFolder(fileSystem, sys::folderOf(target));
  }
}

}  // namespace run
