#include "run/run_paths.h"

#include <string_view>
#include <tuple>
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
  std::string shown;  // the name in quotes, as messages show it
  bool isFile = false;
  sys::FileIdentity file;
};

RunPath identify(sys::Files& files, std::string role, std::string_view name,
                 sys::NameText text = sys::NameText::kCp437) {
  RunPath path;
  path.role = std::move(role);
  path.name = std::string(name);
  // A name that breaks the rules fails here.
  sys::ResolvedName resolved = files.resolveName(name, text);
  path.shown = resolved.shownName;
  if (resolved.device != sys::Device::kNone) return path;
  path.isFile = true;
  path.file = sys::identifyFile(files.fileSystem(), resolved.hostPath);
  return path;
}

bool sameFile(sys::Files& files, const RunPath& a, const RunPath& b) {
  return a.isFile && b.isFile && sys::sameFile(a.file, b.file, files.fileSystem().hostNames());
}

[[noreturn]] void failClash(const RunPath& later, const RunPath& earlier) {
  sys::fail("the " + later.role + " " + later.shown + " is the same file as the " + earlier.role +
            " " + earlier.shown);
}

}  // namespace

void checkRunPaths(sys::Services& services, const std::string& configPath, const RunConfig& config,
                   const std::string& typed, const bulletin::TopOutputNames& topOutputs,
                   const std::string& stateFile) {
  sys::Files& files = services.files;
  const std::string& configShown = typed.empty() ? configPath : typed;
  // A name that breaks the rules is named with its line, for the sysop to mend it there.
  const std::pair<int, const std::string*> lines[] = {
      {1, &config.listingPath}, {3, &config.ansiBulletinPath}, {4, &config.plainBulletinPath}};
  for (const auto& [line, name] : lines) {
    if (sys::deviceOf(*name) != sys::Device::kNone) continue;  // "SCRN:" is no file name
    if (std::optional<std::string> fault = sys::nameFault(*name, files.fileSystem().hostNames())) {
      sys::fail("invalid file name " + sys::quoted(*name) + " on line " + std::to_string(line) +
                " of configuration " +
                sys::quotedName(configShown, sys::NameText::kHost, files.fileSystem().hostNames()) +
                ": " + *fault);
    }
  }
  // A bulletin that names a device the run cannot write (NUL, CONOUT$) fails before anything is
  // written, as a name that breaks the rules does.
  const std::pair<const char*, const std::string*> bulletins[] = {
      {"colour bulletin", &config.ansiBulletinPath}, {"plain bulletin", &config.plainBulletinPath}};
  for (const auto& [role, name] : bulletins) {
    sys::ResolvedName resolved = files.resolveName(*name);
    if (resolved.device == sys::Device::kOther || resolved.device == sys::Device::kKeyboard) {
      sys::fail("cannot create " + resolved.described(role) + ": device not available");
    }
  }
  std::vector<RunPath> paths = {
      identify(files, "configuration file", configPath, sys::NameText::kHost),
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

  // The templates are only read: one may serve several outputs, but no output may be one.
  std::vector<RunPath> templates;
  for (const bulletin::TopOutputNames::Drawn& drawn : topOutputs.drawn) {
    templates.push_back(identify(files, std::string(bulletin::kTemplateRole), drawn.templateName));
  }
  for (const RunPath& drawn : templates) {
    for (std::size_t bulletin : {2, 3}) {
      if (sameFile(files, paths[bulletin], drawn)) failClash(paths[bulletin], drawn);
    }
  }
  std::vector<RunPath> earlier = paths;
  earlier.insert(earlier.end(), templates.begin(), templates.end());
  std::vector<std::tuple<std::string_view, std::string, sys::NameText>> outputs;
  for (const auto& [role, name] : topOutputs.outputs()) {
    outputs.emplace_back(role, name, sys::NameText::kCp437);
  }
  if (!stateFile.empty()) outputs.emplace_back("state file", stateFile, sys::NameText::kHost);
  for (const auto& [role, name, text] : outputs) {
    RunPath output = identify(files, std::string(role), name, text);
    if (!output.isFile) {
      sys::fail("the " + output.role + " " + output.shown +
                " is a device; it is written only as a file, replaced together with the "
                "bulletins");
    }
    for (const RunPath& path : earlier) {
      if (sameFile(files, output, path)) failClash(output, path);
    }
    for (const RunPath& own : ownFiles) {
      if (sameFile(files, output, own)) failClash(output, own);
    }
    earlier.push_back(std::move(output));
  }
}

}  // namespace run
