#include "bulletin/bulletin_file.h"

#include "system/failure.h"
#include "system/files/files.h"
#include "system/output_set/output_set.h"

namespace bulletin {

void writeWholeFile(sys::Services& services, std::string_view path, std::string_view role,
                    const std::vector<std::string>& lines, sys::Files::Writing writing) {
  sys::Files& files = services.files;
  files.openForWriting(1, path, writing, role);
  for (const std::string& line : lines) files.writeLine(1, line);
  files.closeFile(1);
}

namespace {

// What the output `path` holds now, up to `most` bytes: nothing for a device, a file that is not
// a regular one, or one that cannot be read (it is then replaced as any other).
std::string currentBytes(sys::Services& services, std::string_view path, std::size_t most) {
  try {
    return services.outputs.currentBytes(services.files.resolveName(path), most);
  } catch (const sys::Failure&) {
    // A name that breaks the rules fails when the bulletin is opened.
    return "";
  }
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
  std::string old = currentBytes(services, path, body.size() + 1 + kSauceSize);
  std::string trailer = sauceTrailer(body, record, old);
  sys::Files& files = services.files;
  files.openForWriting(1, path, sys::Files::Writing::kReplaceWhole, role);
  files.writeText(1, body);
  files.writeText(1, trailer);
  files.closeFile(1);
}

}  // namespace bulletin
