// The record of a set of outputs that a run is putting in place together: written and flushed to
// stable storage before the first of them changes, removed once all are in place, so that a run
// after one that was killed in between can complete the set or put back the whole of it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace sys {

class FileSystem;

// One output of the set, by canonical host paths.
struct SetMember {
  enum class How {
    kRenamed,      // the new file renamed over the target; the old one kept by a second name
    kExchanged,    // the new file and the target swapped: the old one then has the new's name
    kWrittenInto,  // the target written into; its old bytes kept in a copy
  };
  std::string target;
  How how = How::kRenamed;
  std::uint64_t oldDevice = 0, oldInode = 0;  // the target as it was (0 when there was none)
  std::string newPath;                        // the new file (renamed or exchanged)
  std::uint64_t newDevice = 0, newInode = 0;
  std::string keptPath;  // the old file's second name, or the copy of its old bytes; or empty
};

// The record's bytes for `members`.
std::string setRecordBytes(const std::vector<SetMember>& members);

// What is added to a record once every member is in place, before what kept the old files goes:
// a run killed after it has nothing left to mend.
inline constexpr const char* kSetDone = "done\n";

// The members a record's bytes name, and whether they were all in place (`done`); false when the
// bytes are no complete record (its run was killed while it was written, before any output
// changed).
bool parseSetRecord(const std::string& bytes, std::vector<SetMember>& members,
                    bool* done = nullptr);

}  // namespace sys
