// Synchronet file lists for tests, as `jsexec filelist -all -desc -json` writes them
// (exec/filelist.js): a JSON array indented by 4 blanks, one object per file with its properties
// in the file base's order, "times_downloaded" only for a file downloaded at least once, and the
// directory's code last.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace testing_support {

struct ListedFile {
  std::string name;  // the stored bytes: code page 437, or UTF-8 as -utf8 writes it
  std::uint64_t downloads;
  std::string dir;  // the directory's code: "games", "uploads" (the stock Main library's codes)
};

// The list of `files`, in their order; an empty list of files is the 0 bytes jsexec leaves for a
// board without files.
std::string synchronetList(const std::vector<ListedFile>& files);

}  // namespace testing_support
