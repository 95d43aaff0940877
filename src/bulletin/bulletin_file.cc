#include "bulletin/bulletin_file.h"

namespace bulletin {

void writeWholeFile(text::Services& services, std::string_view path, std::string_view role,
                    const std::vector<std::string>& lines) {
  text::Files& files = services.files;
  files.openForWriting(1, path, text::Files::Writing::kReplaceWhole, role);
  for (const std::string& line : lines) files.writeLine(1, line);
  files.closeFile(1);
}

}  // namespace bulletin
