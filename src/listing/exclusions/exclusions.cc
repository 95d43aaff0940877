#include "listing/exclusions/exclusions.h"

#include <array>
#include <cstring>

#include "listing/record_name.h"
#include "system/cp437.h"
#include "system/failure.h"
#include "system/file_system/file_name.h"
#include "system/files/files.h"
#include "system/files/read_stream.h"

namespace listing {
namespace {

// Code page 437's letters in upper case: those of ASCII and those that have a pair.
std::array<char, 256> makeUpperCase() {
  std::array<char, 256> upper{};
  for (int c = 0; c < 256; ++c) {
    upper[static_cast<std::size_t>(c)] =
        static_cast<char>(sys::upperCp437(static_cast<unsigned char>(c)));
  }
  return upper;
}
const std::array<char, 256> kUpperCase = makeUpperCase();

char upper(char c) { return kUpperCase[static_cast<unsigned char>(c)]; }

// `pattern` in code page 437 (converted where it is UTF-8 text), its letters in upper case.
std::string folded(std::string_view pattern) {
  std::string text = sys::looksLikeUtf8(pattern) ? sys::utf8ToCp437(pattern) : std::string(pattern);
  for (char& c : text) c = upper(c);
  return text;
}

std::string_view trimmed(std::string_view line) {
  std::size_t first = line.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  std::size_t last = line.find_last_not_of(" \t");
  return line.substr(first, last - first + 1);
}

// The most lines of one pattern file that are named for matching nothing.
constexpr std::size_t kNamedLines = 5;

}  // namespace

void Exclusions::addWildcard(std::string_view pattern, std::uint32_t file, std::uint32_t line) {
  wildcards_.push_back(Wildcard{folded(pattern)});
  wildcardMatched_.push_back(false);
  origins_.push_back(Origin{file, line});
}

void Exclusions::addPrefix(std::uint32_t line) {
  prefixes_.add();
  prefixLines_.push_back(line);
}

void Exclusions::addName(std::string pattern) {
  given_.push_back(pattern);
  // A pattern of the command line is a whole name, as a shell pattern is.
  addWildcard(pattern, kCommandLine, static_cast<std::uint32_t>(given_.size() - 1));
}

void Exclusions::addArea(std::string pattern) { areas_.push_back(Area{std::move(pattern)}); }

void Exclusions::addPatternFile(sys::Files& files, std::string name, sys::NameText text) {
  files.openForReading(1, name, "pattern file", text);
  auto file = static_cast<std::uint32_t>(fileNames_.size());
  fileNames_.push_back(name);
  fileStarts_.push_back(static_cast<std::uint32_t>(prefixes_.size()));
  sys::ReadStream& in = files.reader(1);
  in.skipUtf8Mark();
  std::uint32_t number = 0;
  std::string& bytes = prefixes_.pending();
  auto take = [&](std::string_view line) {
    ++number;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    std::string_view pattern = trimmed(line);
    if (pattern.empty() || pattern.front() == ';') return;
    if (bytes.size() + pattern.size() > PrefixSet::kMostBytes) {
      sys::fail(files.describe("pattern file", name) + " holds more patterns than can be kept");
    }
    // Most lines are plain ASCII names: folded straight into the set.
    std::size_t at = bytes.size();
    bytes.append(pattern);
    bool wildcard = false, high = false;
    for (std::size_t i = at; i < bytes.size(); ++i) {
      char c = bytes[i];
      wildcard = wildcard || c == '*' || c == '?';
      high = high || static_cast<unsigned char>(c) > 0x7F;
      bytes[i] = upper(c);
    }
    if (wildcard) {
      prefixes_.drop();
      addWildcard(pattern, file, number);
      return;
    }
    if (high && sys::looksLikeUtf8(pattern)) {
      prefixes_.drop();
      for (char c : sys::utf8ToCp437(pattern)) bytes += upper(c);
    }
    addPrefix(number);
  };
  static constexpr sys::RunStops kLineEnd("\n");
  std::string line;
  for (;;) {
    std::size_t size = in.available();
    if (size == 0) break;
    const char* begin = in.data();
    const char* end = begin + size;
    const char* at = begin;
    // Zero bytes, which the program's files drop wherever they stand, are looked for once.
    bool zeros = std::memchr(begin, '\0', size) != nullptr;
    while (const void* found = std::memchr(at, '\n', static_cast<std::size_t>(end - at))) {
      const char* lineEnd = static_cast<const char*>(found);
      std::string_view whole(at, static_cast<std::size_t>(lineEnd - at));
      if (!zeros) {
        take(whole);
      } else {
        take(withoutZeros(whole));
      }
      at = lineEnd + 1;
    }
    if (at != begin) {
      in.advance(static_cast<std::size_t>(at - begin));
      continue;
    }
    // A line that the buffer does not hold whole, or the last one, without a line end.
    line.clear();
    int stop = in.readRun(line, kLineEnd, static_cast<std::size_t>(-1) / 2);
    take(line);
    if (stop == sys::ReadStream::kEnd) break;
  }
  files.closeFile(1);
  prefixes_.build();
  prefixMatched_.assign(prefixes_.size(), false);
}

bool Exclusions::excludesName(std::string_view name) const {
  if (!leavesOutNames()) return false;
  folded_.clear();
  for (char c : name) {
    if (c != '\0') folded_ += upper(c);
  }
  while (!folded_.empty() && folded_.back() == ' ') folded_.pop_back();
  bool excluded = false;
  prefixes_.prefixesOf(folded_, [&](std::uint32_t number) {
    prefixMatched_[number] = true;
    excluded = true;
  });
  for (std::size_t i = 0; i < wildcards_.size(); ++i) {
    // Once the file is left out, only the patterns that have matched nothing yet are tried.
    if (excluded && wildcardMatched_[i]) continue;
    // Both are in upper case, so the wildcard match's folding of ASCII changes nothing.
    if (sys::matchesWildcard(wildcards_[i].folded, folded_)) {
      wildcardMatched_[i] = true;
      excluded = true;
    }
  }
  return excluded;
}

bool Exclusions::excludesArea(std::string_view area) const {
  bool excluded = false;
  for (const Area& pattern : areas_) {
    if (sys::matchesWildcard(pattern.pattern, area)) {
      pattern.matched = true;
      excluded = true;
    }
  }
  return excluded;
}

std::vector<std::string> Exclusions::unmatched() const {
  std::vector<std::string> lines;
  for (std::size_t i = 0; i < origins_.size(); ++i) {
    if (origins_[i].file == kCommandLine && !wildcardMatched_[i]) {
      lines.push_back("--exclude " + sys::quoted(given_[origins_[i].line]) + " matched no file");
    }
  }
  for (std::uint32_t file = 0; file < fileNames_.size(); ++file) {
    std::string of = " of " + sys::quoted(fileNames_[file]) + " matched no file";
    // The file's wildcard lines and plain lines, each in line order, merged: the first five that
    // match nothing, and how many do.
    std::vector<std::uint32_t> named;
    std::size_t unmatchedLines = 0;
    auto unmatchedLine = [&](std::uint32_t line) {
      if (++unmatchedLines <= kNamedLines) named.push_back(line);
    };
    std::size_t w = 0;
    std::size_t p = fileStarts_[file];
    std::size_t pEnd = file + 1 < fileStarts_.size() ? fileStarts_[file + 1] : prefixLines_.size();
    auto nextWildcard = [&] {
      while (w < origins_.size() && origins_[w].file != file) ++w;
    };
    nextWildcard();
    while (w < origins_.size() || p < pEnd) {
      bool wildcardFirst = p == pEnd || (w < origins_.size() && origins_[w].line < prefixLines_[p]);
      if (wildcardFirst) {
        if (!wildcardMatched_[w]) unmatchedLine(origins_[w].line);
        ++w;
        nextWildcard();
      } else {
        if (!prefixMatched_[prefixes_.first(static_cast<std::uint32_t>(p))]) {
          unmatchedLine(prefixLines_[p]);
        }
        ++p;
      }
    }
    for (std::uint32_t line : named) lines.push_back("line " + std::to_string(line) + of);
    if (unmatchedLines > kNamedLines) {
      std::size_t more = unmatchedLines - kNamedLines;
      lines.push_back("... and " + std::to_string(more) + " more line" + (more == 1 ? "" : "s") +
                      of);
    }
  }
  for (const Area& area : areas_) {
    if (!area.matched) {
      lines.push_back("--exclude-area " + sys::quoted(area.pattern) + " matched no area");
    }
  }
  return lines;
}

}  // namespace listing
