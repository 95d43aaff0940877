// A build without SQLite (the Windows program) cannot read Talisman's area databases, and says so.
#include "listing/file_bases/file_base_readers.h"
#include "system/failure.h"

namespace listing {

FileStore findTalismanStore(sys::Files&, std::string_view) {
  sys::fail(
      "this build of zelvorin cannot read Talisman's file areas (--from talisman): it was made "
      "without SQLite; run the Linux program on the board's data folder");
}

void readTalismanStore(sys::Files&, const FileStore&, FileRecordSink&, int) {}

}  // namespace listing
