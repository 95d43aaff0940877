#include "period/state_file.h"

#include <array>
#include <string>

#include "period/state_lines.h"
#include "system/failure.h"

namespace period {
namespace {

// The lines of the bytes in turn, each without its LF.
class LineWalk {
 public:
  explicit LineWalk(std::string_view bytes) : bytes_(bytes) {}

  bool next() {
    if (next_ >= bytes_.size()) return false;
    offset = next_;
    std::size_t end = bytes_.find('\n', next_);
    if (end == std::string_view::npos) end = bytes_.size();
    text = bytes_.substr(next_, end - next_);
    next_ = end + 1;
    ++number;
    return true;
  }

  // Where the next line begins.
  std::size_t nextOffset() const { return next_; }
  // Passes over the next line, which ends before `next`.
  void skipTo(std::size_t next) {
    offset = next_;
    next_ = next;
    ++number;
  }

  std::string_view text;
  std::size_t offset = 0;
  int number = 0;

 private:
  std::string_view bytes_;
  std::size_t next_ = 0;
};

// A line as a message shows it: without its CR, cut to 40 bytes, in quotes.
std::string shownLine(std::string_view text) {
  if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
  constexpr std::size_t kShown = 40;
  return sys::quoted(text.substr(0, kShown)) + (text.size() > kShown ? "..." : "");
}

// True when the last line that holds more than blanks is the end line.
bool endsWithEndLine(std::string_view bytes) {
  std::size_t end = bytes.find_last_not_of(" \t\r\n");
  if (end == std::string_view::npos) return false;
  std::size_t begin = bytes.rfind('\n', end);
  begin = begin == std::string_view::npos ? 0 : begin + 1;
  std::string scratch;
  return readStateLine(bytes.substr(begin, end + 1 - begin), scratch).kind == StateLine::Kind::kEnd;
}

int lineCount(std::string_view bytes) {
  int lines = 0;
  for (char c : bytes) lines += c == '\n';
  return lines + (bytes.empty() || bytes.back() == '\n' ? 0 : 1);
}

// The file of `key` as a message names it: "DOOM.ZIP" #2 of area "GAMES".
std::string shownFile(const FileKeys& keys, const FileKeys::Key& key) {
  std::string shown = sys::quoted(key.name);
  if (key.copy != 1) shown += " #" + std::to_string(key.copy);
  if (key.area != 0) shown += " of area " + sys::quoted(keys.areaName(key.area));
  return shown;
}

}  // namespace

StateFile parseState(std::string_view bytes, std::string_view shownName) {
  StateFile state{std::string(shownName)};
  state.bytes_ = bytes;
  const std::string& shown = state.shownName();
  if (bytes.empty()) sys::fail(shown + " is not a state file: it is empty");

  // About the files of a state whose names are 16 bytes long.
  std::size_t files = bytes.size() / 24;
  state.keys_.reserve(files);
  state.first_.reserve(files);
  LineWalk lines(bytes);
  std::string scratch;
  lines.next();
  StateLine first = readStateLine(lines.text, scratch);
  if (first.kind != StateLine::Kind::kVersion) {
    sys::fail(shown + " is not a state file: line 1 is " + shownLine(lines.text) +
              ", not \"zelvorin state " + std::to_string(kStateVersion) + "\"");
  }
  if (first.number != kStateVersion) {
    sys::fail("the state file " + shown + " is of version " + std::to_string(first.number) +
              "; this program reads version " + std::to_string(kStateVersion));
  }
  if (!endsWithEndLine(bytes)) {
    sys::fail("the state file " + shown + " ends at line " + std::to_string(lineCount(bytes)) +
              " without its \"end\" line (was it cut short?)");
  }

  enum class Stage { kBeforePeriod, kBeforeSnapshot, kInSnapshot, kAfterEnd };
  Stage stage = Stage::kBeforePeriod;
  int endLine = 0;
  std::uint32_t area = 0;
  // Per slot: 1 + the index of the last snapshot that lists the file, 0 for none.
  std::vector<std::uint32_t> listedIn;
  listedIn.reserve(files);
  auto at = [&] { return "line " + std::to_string(lines.number) + " of the state file " + shown; };
  auto addFile = [&](std::uint64_t hash, std::uint32_t fileArea, std::uint32_t copy,
                     std::string_view name, bool lasting, Count count) {
    bool added = false;
    std::uint32_t slot = state.keys_.findOrAdd(hash, fileArea, copy, name, lasting, added);
    if (added) {
      state.first_.push_back(kAbsent);
      listedIn.push_back(0);
    }
    auto snapshot = static_cast<std::uint32_t>(state.snapshots_.size());
    if (listedIn[slot] == snapshot) {
      sys::fail(at() + ": " + shownFile(state.keys_, state.keys_.key(slot)) +
                " is listed twice in the snapshot of line " +
                std::to_string(state.snapshots_.back().line));
    }
    listedIn[slot] = snapshot;
    if (snapshot == 1) {
      state.first_[slot] = count;
    } else {
      state.changes_.push_back({slot, count});
    }
  };
  // Lines as this program writes most of them are read some ahead of their keys' lookups, each
  // key's part of the table asked for as its line is read, so that the lookups seldom wait for
  // memory. Each is then taken in turn, as it comes in the file.
  struct Ahead {
    std::uint64_t hash;
    std::uint32_t area;
    int line;
    std::string_view name;
    Count count;
  };
  constexpr std::size_t kAhead = 16;
  std::array<Ahead, kAhead> ahead;
  PlainLine plain;
  for (;;) {
    if (stage == Stage::kInSnapshot) {
      std::size_t read = 0;
      while (read < kAhead && readPlainLine(bytes, lines.nextOffset(), plain)) {
        lines.skipTo(plain.next);
        if (plain.area) {
          area = state.keys_.areaNumber(plain.name);
          continue;
        }
        std::uint64_t hash = FileKeys::hashOf(area, 1, plain.name);
        state.keys_.prefetch(hash);
        ahead[read++] = {hash, area, lines.number, plain.name, plain.count};
      }
      int last = lines.number;
      for (std::size_t i = 0; i < read; ++i) {
        lines.number = ahead[i].line;
        addFile(ahead[i].hash, ahead[i].area, 1, ahead[i].name, true, ahead[i].count);
      }
      lines.number = last;
      if (read == kAhead) continue;
    }
    if (!lines.next()) break;
    StateLine line = readStateLine(lines.text, scratch);
    if (line.kind == StateLine::Kind::kEmpty) continue;
    if (stage == Stage::kAfterEnd) {
      sys::fail(at() + ": nothing may follow the end line (line " + std::to_string(endLine) + ")");
    }
    if (!line.problem.empty()) sys::fail(at() + ": " + line.problem);
    if (stage == Stage::kBeforePeriod) {
      if (line.kind != StateLine::Kind::kLongestPeriod) {
        sys::fail(at() + " is " + shownLine(lines.text) + " where \"longest-period DAYS\" belongs");
      }
      state.longestPeriod_ = line.number;
      stage = Stage::kBeforeSnapshot;
      continue;
    }
    switch (line.kind) {
      case StateLine::Kind::kSnapshot: {
        if (!state.snapshots_.empty()) {
          const StateFile::Snapshot& last = state.snapshots_.back();
          if (minuteNumber(line.when) < minuteNumber(last.when)) {
            sys::fail(at() + ": the snapshot of " + timeText(line.when) +
                      " is dated before the one of " + timeText(last.when) + " on line " +
                      std::to_string(last.line));
          }
        }
        if (state.snapshots_.size() == 1) {
          // The later snapshots list a file a line, a line of some 24 bytes or more.
          state.changes_.reserve((bytes.size() - lines.offset) / 24);
        }
        state.snapshots_.push_back({line.when, lines.offset, lines.number, state.changes_.size()});
        area = 0;
        stage = Stage::kInSnapshot;
        break;
      }
      case StateLine::Kind::kArea:
        if (stage == Stage::kBeforeSnapshot) sys::fail(at() + ": an area line before any snapshot");
        area = state.keys_.areaNumber(line.name);
        break;
      case StateLine::Kind::kFile:
        if (stage == Stage::kBeforeSnapshot) sys::fail(at() + ": a file line before any snapshot");
        addFile(FileKeys::hashOf(area, static_cast<std::uint32_t>(line.copy), line.name), area,
                static_cast<std::uint32_t>(line.copy), line.name, !line.nameDecoded, line.count);
        break;
      case StateLine::Kind::kEnd:
        state.endOffset_ = lines.offset;
        endLine = lines.number;
        stage = Stage::kAfterEnd;
        break;
      default:
        sys::fail(at() + " is not a snapshot, area, file or end line: " + shownLine(lines.text));
    }
  }
  return state;
}

}  // namespace period
