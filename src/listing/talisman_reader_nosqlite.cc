// A build without SQLite (the Windows program) cannot read Talisman's file areas, and says so.
#include "listing/board_formats.h"
#include "system/failure.h"

namespace listing {

std::unique_ptr<BoardStore> checkTalismanAreas(sys::Files&, const std::string&) {
  sys::fail(
      "this build of zelvorin cannot read Talisman's file areas (--from talisman): it was made "
      "without SQLite; run the Linux program on the board's data folder");
}

}  // namespace listing
