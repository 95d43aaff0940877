// A build without SQLite (the Windows program) cannot read ENiGMA's file database, and says so.
#include "listing/board_readers.h"
#include "system/failure.h"

namespace listing {

struct EnigmaDatabase::Connection {};

EnigmaDatabase::EnigmaDatabase(sys::Files&, std::string_view, int) {
  sys::fail(
      "this build of zelvorin cannot read ENiGMA's file database (--from enigma): it was made "
      "without SQLite; run the Linux program on the board's database");
}

EnigmaDatabase::~EnigmaDatabase() = default;

void EnigmaDatabase::read(RecordSink&) {}

}  // namespace listing
