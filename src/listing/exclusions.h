// The files and whole file areas a reading of the board's counts leaves out: DOS wildcards ("*"
// any run of bytes, "?" one byte) matched without regard to the case of ASCII letters.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "system/file_system/name_text.h"

namespace sys {
class Files;
}

namespace listing {

class Exclusions {
 public:
  void addName(std::string pattern) { names_.push_back(std::move(pattern)); }
  void addArea(std::string pattern) { areas_.push_back(std::move(pattern)); }

  bool leavesOutNames() const { return !names_.empty(); }
  bool leavesOutAreas() const { return !areas_.empty(); }

  // Whether the file whose record holds `name` is left out; the name is matched without its
  // trailing blanks and zero bytes.
  bool excludesName(std::string_view name) const;
  // Whether the file area `area` (a FILES.BBS's folder name, a directory's code, an area tag) is
  // left out.
  bool excludesArea(std::string_view area) const;

 private:
  std::vector<std::string> names_;
  std::vector<std::string> areas_;
};

// The patterns of the file `name`, one a line (CR LF or LF ends one), without the blanks and tabs
// around them, leaving out empty lines and those that begin with ";" (so that a counter tool's
// NOTOPS.CTL serves as it is). A file that cannot be read is a Failure naming it. `text` says
// whether the name is one the host gave (an option's value).
std::vector<std::string> readPatternFile(sys::Files& files, std::string_view name,
                                         sys::NameText text = sys::NameText::kCp437);

}  // namespace listing
