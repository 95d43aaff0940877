// The files and whole file areas a reading of the board's counts leaves out. File names are
// matched whole, in code page 437, with DOS wildcards ("*" any run of bytes, "?" one byte) and
// without regard to the case of letters (ASCII's, and code page 437's that have a pair); a plain
// line of a pattern file is a prefix, as the counter tools read NOTOPS.CTL. Each pattern
// remembers whether it matched, so that one that leaves out nothing can be reported.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "listing/exclusions/prefix_set.h"
#include "system/file_system/name_text.h"

namespace sys {
class Files;
}

namespace listing {

class Exclusions {
 public:
  // A pattern given on the command line (--exclude), matched against whole names. One given in
  // UTF-8 is taken in code page 437, as names are.
  void addName(std::string pattern);
  // The patterns of the file `name` (--exclude-from), one a line (CR LF or LF ends one), without
  // the blanks and tabs around them; empty lines and those that begin with ";" are skipped, and a
  // UTF-8 byte-order mark at its start. A line with "*" or "?" is matched against whole names,
  // one without them is a prefix. A file that cannot be read is a Failure naming it. The pattern
  // files are all added before any name is matched. `text` says whether the name is one the host
  // gave (an option's value).
  void addPatternFile(sys::Files& files, std::string name,
                      sys::NameText text = sys::NameText::kCp437);
  // A pattern of file areas (--exclude-area), matched against whole area names as the board
  // spells them, without regard to ASCII case.
  void addArea(std::string pattern);

  bool leavesOutNames() const { return !wildcards_.empty() || prefixes_.size() > 0; }
  bool leavesOutAreas() const { return !areas_.empty(); }

  // Whether the file whose whole name (in code page 437) is `name` is left out; the name is
  // matched without its trailing blanks and zero bytes.
  bool excludesName(std::string_view name) const;
  // Whether the file area `area` (a FILES.BBS's folder name, a directory's code, an area tag) is
  // left out.
  bool excludesArea(std::string_view area) const;

  // One line for each pattern that has matched nothing so far (without "zelvorin: warning: "):
  // those of the command line, those of each pattern file (at most five a file, then how many
  // more), and the area patterns.
  std::vector<std::string> unmatched() const;

 private:
  // A pattern tried name by name: one of the command line, or a line of a pattern file with a
  // wildcard.
  struct Wildcard {
    std::string folded;  // in code page 437, letters in upper case
  };
  // Where a wildcard came from: the command line (file kCommandLine: `line` is its place in
  // given_) or a line of a pattern file.
  static constexpr std::uint32_t kCommandLine = 0xFFFFFFFF;
  struct Origin {
    std::uint32_t file;
    std::uint32_t line;
  };
  struct Area {
    std::string pattern;
    mutable bool matched = false;
  };

  void addWildcard(std::string_view pattern, std::uint32_t file, std::uint32_t line);
  // Takes the bytes pending in prefixes_ as the plain line `line` of the last pattern file.
  void addPrefix(std::uint32_t line);

  std::vector<Wildcard> wildcards_;
  std::vector<Origin> origins_;  // of each wildcard
  PrefixSet prefixes_;
  std::vector<std::uint32_t> prefixLines_;  // the line of each string of prefixes_
  std::vector<std::uint32_t> fileStarts_;   // the first string of prefixes_ of each file
  std::vector<std::string> given_;          // the command line's patterns, as typed
  std::vector<std::string> fileNames_;      // the pattern files, as named
  std::vector<Area> areas_;
  // What has matched so far: by wildcard, and by string of prefixes_ (its first number).
  mutable std::vector<bool> wildcardMatched_;
  mutable std::vector<bool> prefixMatched_;
  mutable std::string folded_;  // the name being matched, folded
};

}  // namespace listing
