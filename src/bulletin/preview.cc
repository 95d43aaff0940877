#include "bulletin/preview.h"

#include "bulletin/ansi_bulletin.h"

namespace bulletin {

std::vector<std::string> previewLines(std::string_view heading, const rank::TopList& topList) {
  std::vector<std::string> colour = ansiBulletinLines(heading, topList);
  std::vector<std::string> lines(colour.begin() + 1, colour.end() - 1);
  lines.push_back("\x1b[0m");
  return lines;
}

void writePreviewCopy(text::Services& services, std::string_view heading,
                      const rank::TopList& topList) {
  text::Files& files = services.files;
  files.openForWriting(1, kPreviewFile, text::Files::Writing::kReplaceWhole, "preview copy");
  for (const std::string& line : previewLines(heading, topList)) files.writeLine(1, line);
  files.closeFile(1);
  text::runCommand(services.interpreter, services.console, "type zelvorin.dat");
}

}  // namespace bulletin
