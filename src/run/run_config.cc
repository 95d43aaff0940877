#include "run/run_config.h"

#include "system/failure.h"

namespace run {

RunConfig readRunConfig(sys::Services& services, const std::string& path) {
  using sys::Failure;
  if (path.empty()) throw Failure("no configuration file given", Failure::Kind::kUsage);
  sys::Files& files = services.files;
  try {
    files.openForReading(1, path, "configuration file");
  } catch (const Failure& failure) {
    throw Failure(failure.message(), Failure::Kind::kUsage);
  }
  RunConfig config;
  std::string* lines[] = {&config.listingPath, &config.bulletinHeading, &config.ansiBulletinPath,
                          &config.plainBulletinPath};
  bool lineFeeds = false;
  for (std::string* line : lines) {
    if (files.atEnd(1)) {
      std::string message =
          "configuration file " + sys::quoted(path) + " has fewer than four lines";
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
