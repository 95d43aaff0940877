// What a run finds of the runs of its user before it that were stopped (killed, or cut off by a
// power loss) in the folders it has locked, before it changes anything: the record of a set of
// outputs half put in place, which it completes or puts back whole; copies of old bytes, put back
// into the outputs they were taken from; temporary files, removed. Anything else named as one of
// the program's temporary files (a link, another user's file, one that names files that are not
// this run's outputs) is left alone and never read as a source.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace sys {

class FileSystem;

struct Repairs {
  // The outputs whose old bytes were put back into them (host paths).
  std::vector<std::string> putBack;
  // One line for each set completed, and for each file left alone (without the program's name).
  std::vector<std::string> notes;
};

// Mends what stopped runs left in `folders` (the working folder first), where `outputs` are this
// run's outputs, each as (its name in messages, its canonical host path), and `locked` the files
// (device and inode) this run holds locked itself. A copy that cannot be put back stays, and is
// a Failure.
Repairs repairStoppedRuns(FileSystem& fileSystem, const std::vector<std::string>& folders,
                          const std::vector<std::pair<std::string, std::string>>& outputs,
                          const std::vector<std::pair<std::uint64_t, std::uint64_t>>& locked = {});

}  // namespace sys
