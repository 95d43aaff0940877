// Fuzzes the readers of what a stopped run leaves for the next one: the record of a set of
// outputs being put in place, and the copy of a file's old bytes. Both come from files that a
// later run reads back. The first byte picks which; the rest is the file. A record that reads
// back is written again to bytes that read back as the same record; a copy that reads back holds
// a path, and old bytes (then the new bytes it tells of) that end the file.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_check.h"
#include "memory_file.h"
#include "system/file_system/file_system.h"
#include "system/output_set/in_place_copy.h"
#include "system/output_set/set_record.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  if (data[0] & 1) {
    std::vector<sys::SetMember> members;
    if (sys::parseSetRecord(bytes, members)) {
      std::vector<sys::SetMember> again;
      fuzz::check(sys::parseSetRecord(sys::setRecordBytes(members), again),
                  "a record written again does not read back");
      fuzz::check(sys::setRecordBytes(again) == sys::setRecordBytes(members),
                  "a record written again reads back as another");
    }
    return 0;
  }
  static fuzz::MemoryFile file;
  file.hold(data + 1, size - 1);
  sys::OldFile old;
  if (sys::readCopy(sys::hostFileSystem(), file.fd(), old)) {
    const std::string held = old.bytes + old.newBytes.value_or("");
    fuzz::check(held.size() + old.path.size() <= bytes.size(),
                "a copy read back holds more than its file");
    fuzz::check(bytes.ends_with(held),
                "a copy's old bytes, and the new ones it tells, are not the end of its file");
  }
  return 0;
}
