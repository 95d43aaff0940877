/*
 * Tries a file name or an area against wildcard patterns until one matches, and reads such
 * patterns from a text file. The patterns read go back to the caller, not into an Exclusions.
 * Names lose their padding before the match; areas are matched as they stand.
 */
#include "listing/exclusions.h"

#include "listing/record_name.h"
#include "system/file_system/file_name.h"
#include "system/files/files.h"
#include "system/files/read_stream.h"

namespace listing {
namespace {

bool matchesAny(const std::vector<std::string>& patterns, std::string_view text) {
  for (const std::string& pattern : patterns) {
    if (sys::matchesWildcard(pattern, text)) return true;
  }
  return false;
}

std::string_view trimmed(std::string_view line) {
  std::size_t first = line.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  std::size_t last = line.find_last_not_of(" \t");
  return line.substr(first, last - first + 1);
}

}  // namespace

bool Exclusions::excludesName(std::string_view name) const {
  if (names_.empty()) return false;
  // Zeros go first, so that blanks before them become trailing: "AB", a blank and two zeros ends
  // as "AB".
  std::string held = withoutZeros(name);
  while (!held.empty() && held.back() == ' ') held.pop_back();
  return matchesAny(names_, held);
}

bool Exclusions::excludesArea(std::string_view area) const { return matchesAny(areas_, area); }

std::vector<std::string> readPatternFile(sys::Files& files, std::string_view name,
                                         sys::NameText text) {
  files.openForReading(1, name, "pattern file", text);
  sys::ReadStream& in = files.reader(1);
  static constexpr sys::RunStops kLineEnd("\n");
  std::vector<std::string> patterns;
  std::string line;
  for (;;) {
    line.clear();
    int stop = in.readRun(line, kLineEnd, static_cast<std::size_t>(-1) / 2);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::string_view pattern = trimmed(line);
    // Tested after trimming, so an indented ";" line is skipped too.
    if (!pattern.empty() && pattern.front() != ';') patterns.emplace_back(pattern);
    // Checked after the line is taken, so a last line without LF still counts.
    if (stop == sys::ReadStream::kEnd) break;
  }
  files.closeFile(1);
  return patterns;
}

}  // namespace listing
