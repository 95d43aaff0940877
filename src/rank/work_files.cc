#include "rank/work_files.h"

#include "layout/screen_layout.h"
#include "system/console/console.h"
#include "system/date/today_text.h"
#include "system/files/files.h"
#include "text/record_line.h"

namespace rank {

void clearWorkFiles(sys::Services& services) {
  sys::Console& console = services.console;
  console.setColor(layout::kClearing.foreground, layout::kBackground);
  console.locate(layout::kClearing.row, 1);
  console.writeLine(layout::kClearing.text);

  sys::Files& files = services.files;
  for (std::string_view name : {kRecordFile, kKeptFile, kSpareFile}) {
    files.openForWriting(1, name);
    text::writeRecord(files.writer(1), {sys::todayText(services.clock)});
    files.closeFile(1);
    files.deleteFile(name);
  }
}

}  // namespace rank
