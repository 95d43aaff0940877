#include "rank/work_files.h"

#include "run/screen_layout.h"
#include "text/record_line.h"
#include "text/today_text.h"

namespace rank {

void clearWorkFiles(text::Services& services) {
  namespace layout = run::layout;
  text::Console& console = services.console;
  console.setColor(layout::kClearing.foreground, layout::kBackground);
  console.locate(layout::kClearing.row, 1);
  console.writeLine(layout::kClearing.text);

  text::Files& files = services.files;
  for (std::string_view name : {kRecordFile, kKeptFile, kSpareFile}) {
    files.openForWriting(1, name);
    text::writeRecord(files.writer(1), {text::todayText()});
    files.closeFile(1);
    files.deleteFile(name);
  }
}

}  // namespace rank
