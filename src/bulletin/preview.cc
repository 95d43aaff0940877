/*
 * Derives the operator's copy from the colour bulletin and has the command interpreter type it,
 * which needs the written file to be in place first.
 */
#include "bulletin/preview.h"

#include "bulletin/ansi_bulletin.h"
#include "bulletin/bulletin_file.h"
#include "system/commands/command_interpreter.h"
#include "system/commands/run_command.h"
#include "system/console/console.h"
#include "system/files/files.h"

namespace bulletin {

std::vector<std::string> previewLines(std::string_view heading, const rank::TopList& topList) {
  std::vector<std::string> colour = ansiBulletinLines(heading, topList);
  // Relies on the default marks: 20 lines lose "@MOREON@" and the "@MORE@" line. Without
  // "@MOREON@" the first line dropped would be the screen clear.
  std::vector<std::string> lines(colour.begin() + 1, colour.end() - 1);
  lines.push_back("\x1b[0m");
  return lines;
}

void writePreviewCopy(sys::Services& services, std::string_view heading,
                      const rank::TopList& topList) {
  // The program's own name: typed from the file that is put in place.
  writeWholeFile(services, kPreviewFile, "preview copy", previewLines(heading, topList),
                 sys::Files::Writing::kReplaceOwn);
}

void showPreviewCopy(sys::Services& services) {
  // The name is spelled out here and must match kPreviewFile.
  sys::runCommand(services.interpreter, services.console, "type zelvorin.dat");
}

}  // namespace bulletin
