/*
 * Makes and removes the scratch files one after another, all on file number 1, which is closed
 * before the next name is opened on it.
 */
#include "rank/work_files.h"

#include "system/date/today_text.h"
#include "system/files/files.h"
#include "text/record_line.h"

namespace rank {

void clearWorkFiles(sys::Services& services, progress::Progress& progress) {
  progress.clearingWorkFiles();

  sys::Files& files = services.files;
  for (std::string_view name : {kRecordFile, kKeptFile, kSpareFile}) {
    files.openForWriting(1, name);
    text::writeRecord(files.writer(1), {sys::todayText(services.clock)});
    files.closeFile(1);
    files.deleteFile(name);
  }
}

}  // namespace rank
