#include "bulletin/bulletin_file.h"

#include "system/failure.h"
#include "system/file_system/file_system.h"
#include "system/files/files.h"

namespace bulletin {

void writeWholeFile(sys::Services& services, std::string_view path, std::string_view role,
                    const std::vector<std::string>& lines, sys::Files::Writing writing) {
  sys::Files& files = services.files;
  files.openForWriting(1, path, writing, role);
  for (const std::string& line : lines) files.writeLine(1, line);
  files.closeFile(1);
}

namespace {

// What the file `path` holds now, up to `most` bytes: nothing for a device, a file that is not a
// regular one, or one that cannot be read (it is then replaced as any other).
std::string currentBytes(sys::Files& files, std::string_view path, std::size_t most) {
  std::string bytes;
  try {
    sys::ResolvedName name = files.resolveName(path);
    if (name.device != sys::Device::kNone) return bytes;
    sys::FileSystem& fileSystem = files.fileSystem();
    const std::string& host = name.hostPath;
    sys::FileStatus status;
    if (fileSystem.status(host, status) < 0 || !status.regular) return bytes;
    int fd = fileSystem.open(host, sys::FileSystem::OpenMode::kRead);
    if (fd < 0) return bytes;
    char buffer[4096];
    ssize_t n;
    while (bytes.size() <= most && (n = fileSystem.read(fd, buffer, sizeof buffer)) > 0) {
      bytes.append(buffer, static_cast<std::size_t>(n));
    }
    fileSystem.close(fd);
  } catch (const sys::Failure&) {
    bytes.clear();
  }
  return bytes;
}

}  // namespace

void writeBulletin(sys::Services& services, std::string_view path, std::string_view role,
                   const std::vector<std::string>& lines, std::string_view heading,
                   const BulletinStyle& style, SauceFileType type) {
  if (!style.sauce) {
    writeWholeFile(services, path, role, lines);
    return;
  }
  std::string body;
  for (const std::string& line : lines) body += line + "\r\n";
  std::string record = sauceRecord(body, heading, type, style.sauceDate);
  std::string old = currentBytes(services.files, path, body.size() + 1 + kSauceSize);
  std::string trailer = sauceTrailer(body, record, old);
  sys::Files& files = services.files;
  files.openForWriting(1, path, sys::Files::Writing::kReplaceWhole, role);
  files.writeText(1, body);
  files.writeText(1, trailer);
  files.closeFile(1);
}

}  // namespace bulletin
