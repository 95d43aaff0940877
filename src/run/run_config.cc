/*
 * Chooses between the two spellings of the configuration's name, then reads that file through file
 * number 1 into a RunConfig, line by line. A file that fails to open ends as a usage failure, with
 * a hint where options seem to have been typed after the name.
 */
#include "run/run_config.h"

#include "system/failure.h"
#include "system/file_system/file_name.h"
#include "system/file_system/file_system.h"
#include "system/files/files.h"

namespace run {

std::string configurationName(sys::Files& files, const CommandLine& commandLine) {
  // When both spellings are equal there is nothing to choose, and the files are not asked.
  if (commandLine.typedName != commandLine.configName &&
      files.existsAsSpelled(commandLine.typedName, sys::NameText::kHost)) {
    return commandLine.typedName;
  }
  return commandLine.configName;
}

namespace {

// Whether no file is found under the configuration's name `path`.
bool notFound(sys::Files& files, const std::string& path) {
  try {
    sys::ResolvedName resolved = files.resolveName(path, sys::NameText::kHost);
    sys::FileStatus status;
    // A device name does not count as missing, so it never brings the hint about options.
    return resolved.device == sys::Device::kNone &&
           (files.fileSystem().status(resolved.hostPath, status) < 0 || !status.exists);
  } catch (const sys::Failure&) {
    return false;  // a name that breaks the rules says so itself
  }
}

// The byte-order marks of UTF-16 text, which a Windows editor may write ("Unicode").
constexpr std::string_view kUtf16LittleEndianMark = "\xFF\xFE";
constexpr std::string_view kUtf16BigEndianMark = "\xFE\xFF";

}  // namespace

RunConfig readRunConfig(sys::Services& services, const std::string& path,
                        const std::string& typed) {
  using sys::Failure;
  if (path.empty()) throw Failure("no configuration file given", Failure::Kind::kUsage);
  sys::Files& files = services.files;
  try {
    files.openForReading(1, path, "configuration file", sys::NameText::kHost, typed);
  } catch (const Failure& failure) {
    // Only a plain failure is turned into a usage failure; one of another kind passes on
    // unchanged.
    if (failure.kind() != Failure::Kind::kFailure) throw;
    std::string message = failure.message();
    // Options put after the name became part of it.
    const std::string& shown = typed.empty() ? path : typed;
    // Both tests are needed: a name may rightly hold " -", and such a file may be there and fail
    // to open for another reason.
    if (shown.find(" -") != std::string::npos && notFound(files, path)) {
      message += " (options go before the configuration file's name)";
    }
    throw Failure(message, Failure::Kind::kUsage);
  }
  sys::ReadStream& in = files.reader(1);
  // Looked for before a line is read, or the mark and the two-byte text would go into the first
  // value.
  if (in.startsWith(kUtf16LittleEndianMark) || in.startsWith(kUtf16BigEndianMark)) {
    sys::fail(files.describe("configuration", path, sys::NameText::kHost, typed) +
              " is UTF-16 text; save it as code page 437 (ANSI or OEM)");
  }
  in.skipUtf8Mark();
  RunConfig config;
  // The order here is the order of the lines in the file.
  std::string* lines[] = {&config.listingPath, &config.bulletinHeading, &config.ansiBulletinPath,
                          &config.plainBulletinPath};
  bool lineFeeds = false;
  for (std::string* line : lines) {
    if (files.atEnd(1)) {
      std::string message =
          files.describe("configuration file", path, sys::NameText::kHost, typed) + " has fewer than four lines";
      if (lineFeeds) message += "; its lines must end with CR LF";
      sys::fail(message);
    }
    *line = files.readLine(1);
    // A line feed left inside a line shows that it did not end the line. Four lines parted by LF
    // alone come as one, so the second turn finds the end and the message adds the hint.
    lineFeeds = lineFeeds || line->find('\n') != std::string::npos;
  }
  files.closeFile(1);
  return config;
}

}  // namespace run
