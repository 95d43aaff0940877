#include "run/run_config.h"

#include "system/failure.h"
#include "system/files/files.h"

namespace run {

std::string configurationName(sys::Files& files, const CommandLine& commandLine) {
  if (commandLine.typedName != commandLine.configName &&
      files.existsAsSpelled(commandLine.typedName, sys::NameText::kHost)) {
    return commandLine.typedName;
  }
  return commandLine.configName;
}

RunConfig readRunConfig(sys::Services& services, const std::string& path) {
  using sys::Failure;
  if (path.empty()) throw Failure("no configuration file given", Failure::Kind::kUsage);
  sys::Files& files = services.files;
  try {
    files.openForReading(1, path, "configuration file", sys::NameText::kHost);
  } catch (const Failure& failure) {
    if (failure.kind() != Failure::Kind::kFailure) throw;
    throw Failure(failure.message(), Failure::Kind::kUsage);
  }
  sys::ReadStream& in = files.reader(1);
  in.skipUtf8Mark();
  RunConfig config;
  std::string* lines[] = {&config.listingPath, &config.bulletinHeading, &config.ansiBulletinPath,
                          &config.plainBulletinPath};
  bool lineFeeds = false;
  for (std::string* line : lines) {
    if (files.atEnd(1)) {
      std::string message = files.describe("configuration file", path, sys::NameText::kHost) +
                            " has fewer than four lines";
      if (lineFeeds) message += "; its lines must end with CR LF";
      sys::fail(message);
    }
    *line = files.readLine(1);
    lineFeeds = lineFeeds || line->find('\n') != std::string::npos;
  }
  files.closeFile(1);
  return config;
}

}  // namespace run
