// A build without SQLite (the Windows program) cannot read ENiGMA's file database, and says so.
#include "listing/board_formats.h"
#include "listing/board_readers.h"
#include "system/failure.h"

namespace listing {

struct EnigmaDatabase::Connection {};

EnigmaDatabase::EnigmaDatabase(sys::Files&, std::string_view, int, std::size_t) {
  sys::fail(
      "this build of zelvorin cannot read ENiGMA's file database (--from enigma): it was made "
      "without SQLite; run the Linux program on the board's database");
}

EnigmaDatabase::~EnigmaDatabase() = default;

void EnigmaDatabase::read(RecordSink&) {}

// Opening the database says that it cannot be read.
std::unique_ptr<BoardStore> checkEnigmaDatabase(sys::Files& files, const std::string& path) {
  EnigmaDatabase{files, path};
  return nullptr;
}

}  // namespace listing
