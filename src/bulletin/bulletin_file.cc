#include "bulletin/bulletin_file.h"

#include "system/files/files.h"

namespace bulletin {

void writeWholeFile(sys::Services& services, std::string_view path, std::string_view role,
                    const std::vector<std::string>& lines) {
  sys::Files& files = services.files;
  files.openForWriting(1, path, sys::Files::Writing::kReplaceWhole, role);
  for (const std::string& line : lines) files.writeLine(1, line);
  files.closeFile(1);
}

}  // namespace bulletin
