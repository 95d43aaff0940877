#include "period/state_lines.h"

#include <bit>
#include <charconv>
#include <cstdint>
#include <optional>
#include <string>

#include "system/failure.h"
#include "system/word_at_a_time.h"

namespace period {
namespace {

constexpr bool isBlank(char c) { return c == ' ' || c == '\t'; }

// Bytes written as \xHH in a quoted field: control bytes and DEL, so that a line never holds a
// line end or a tab an editor would show as blanks.
constexpr bool isEscaped(unsigned char c) { return c < 0x20 || c == 0x7F || c == '"' || c == '\\'; }

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
  return text;
}

// The word at the front of `text` (up to a blank), taken off it with the blanks after it.
std::string_view takeWord(std::string_view& text) {
  std::size_t end = 0;
  while (end < text.size() && !isBlank(text[end])) ++end;
  std::string_view word = text.substr(0, end);
  text = trimmed(text.substr(end));
  return word;
}

// The first double quote, backslash or LF at or after `at`, or the end of `line`: where the
// plain part of a name ends. Names are read eight bytes at a time: a byte equal to one of the
// three becomes zero in one of the words XORed below.
std::size_t nameEnd(std::string_view line, std::size_t at) {
  if constexpr (sys::kWordAtATime) {
    using sys::kOnes;
    for (; at + 8 <= line.size(); at += 8) {
      std::uint64_t word = sys::loadWord(line.data() + at);
      std::uint64_t found = sys::zeroBytes(word ^ (kOnes * '"')) |
                            sys::zeroBytes(word ^ (kOnes * '\\')) |
                            sys::zeroBytes(word ^ (kOnes * '\n'));
      if (found != 0) return at + static_cast<std::size_t>(std::countr_zero(found) / 8);
    }
  }
  while (at < line.size() && line[at] != '"' && line[at] != '\\' && line[at] != '\n') ++at;
  return at;
}

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Reads the quoted field at the front of `text` (which begins with a double quote) into `bytes`
// and gives the position after its closing quote; on a fault, fills `problem` (which calls the
// field `what`) and gives npos.
std::size_t readQuoted(std::string_view text, std::string& scratch, std::string_view& bytes,
                       bool& decoded, std::string& problem, std::string_view what) {
  std::size_t at = 1;
  while (at < text.size() && text[at] != '"' && text[at] != '\\') ++at;
  if (at < text.size() && text[at] == '"') {
    bytes = text.substr(1, at - 1);
    return at + 1;
  }
  scratch.assign(text.substr(1, at - 1));
  while (at < text.size() && text[at] != '"') {
    if (text[at] != '\\') {
      scratch += text[at++];
      continue;
    }
    if (at + 1 >= text.size()) break;
    char next = text[at + 1];
    if (next == '\\' || next == '"') {
      scratch += next;
      at += 2;
    } else if (next == 'x' && at + 3 < text.size() && hexValue(text[at + 2]) >= 0 &&
               hexValue(text[at + 3]) >= 0) {
      scratch += static_cast<char>(hexValue(text[at + 2]) * 16 + hexValue(text[at + 3]));
      at += 4;
    } else {
      std::size_t shown = next == 'x' ? 4 : 2;
      problem = "the " + std::string(what) + " holds \"\\" +
                sys::escaped(text.substr(at + 1, shown - 1)) +
                "\", which is none of the escapes \\\\, \\\" and \\xHH";
      return std::string_view::npos;
    }
  }
  if (at >= text.size()) {
    problem = "the " + std::string(what) + "'s closing double quote is missing";
    return std::string_view::npos;
  }
  bytes = scratch;
  decoded = true;
  return at + 1;
}

// Checks what follows a quoted field: nothing, or blanks before more.
bool blankAfterQuote(std::string_view rest, std::string& problem, std::string_view what) {
  if (rest.empty() || isBlank(rest.front())) return true;
  problem = "after the " + std::string(what) + "'s closing double quote comes " +
            sys::quoted(rest) +
            (rest.front() == '"' ? "; a double quote inside a name is written \\\"" : "");
  return false;
}

// A file line is read in one pass over its bytes; the line is trimmed and begins with the
// name's double quote.
void readFileLine(std::string_view text, std::string& scratch, StateLine& line) {
  line.kind = StateLine::Kind::kFile;
  std::size_t at = nameEnd(text, 1);
  if (at < text.size() && text[at] == '"') {
    line.name = text.substr(1, at - 1);
    ++at;
  } else {
    at = readQuoted(text, scratch, line.name, line.nameDecoded, line.problem, "name");
    if (at == std::string_view::npos) return;
  }
  if (at == text.size()) {
    line.problem = "the count is missing after the name";
    return;
  }
  if (!blankAfterQuote(text.substr(at), line.problem, "name")) return;
  auto word = [&] {
    while (isBlank(text[at])) ++at;  // the line ends in no blank
    std::size_t begin = at;
    while (at < text.size() && !isBlank(text[at])) ++at;
    return text.substr(begin, at - begin);
  };
  std::string_view count = word();
  if (count.front() == '#') {
    if (readWhole(count.substr(1), 1 << 30, line.copy) != WholeNumber::kFine || line.copy < 1) {
      line.problem =
          "the copy number " + sys::quoted(count) + " is not a whole number of 1 or more";
      return;
    }
    if (at == text.size()) {
      line.problem = "the count is missing after the name";
      return;
    }
    count = word();
  }
  switch (count == "gone" ? (line.count = kAbsent, WholeNumber::kFine)
                          : readWhole(count, kLargestCount, line.count)) {
    case WholeNumber::kFine:
      break;
    case WholeNumber::kNotOne:
      line.problem = "the count " + sys::quoted(count) + " is not a whole number of 0 or more";
      return;
    case WholeNumber::kTooLarge:
      line.problem =
          "the count " + sys::quoted(count) + " is more than " + std::to_string(kLargestCount);
      return;
  }
  if (at < text.size())
    line.problem = "after the count comes " + sys::quoted(trimmed(text.substr(at)));
}

void readAreaLine(std::string_view rest, std::string& scratch, StateLine& line) {
  line.kind = StateLine::Kind::kArea;
  if (rest.empty() || rest.front() != '"') {
    line.problem = "the area line has no name in double quotes";
    return;
  }
  std::size_t end = readQuoted(rest, scratch, line.name, line.nameDecoded, line.problem, "area");
  if (end == std::string_view::npos) return;
  if (!blankAfterQuote(rest.substr(end), line.problem, "area")) return;
  std::string_view after = trimmed(rest.substr(end));
  if (!after.empty()) line.problem = "after the area's name comes " + sys::quoted(after);
}

void readSnapshotLine(std::string_view rest, StateLine& line) {
  line.kind = StateLine::Kind::kSnapshot;
  std::string_view all = rest;
  std::string date(takeWord(rest));
  std::string_view time = takeWord(rest);
  std::optional<LocalTime> when;
  if (rest.empty()) when = readTimeText(date + " " + std::string(time));
  if (when) {
    line.when = *when;
  } else {
    line.problem = sys::quoted(all) + " is not a date and time of the form YYYY-MM-DD HH:MM";
  }
}

void readLongestPeriodLine(std::string_view rest, StateLine& line) {
  line.kind = StateLine::Kind::kLongestPeriod;
  switch (readWhole(rest, kLongestPeriodDays, line.number)) {
    case WholeNumber::kFine:
      break;
    case WholeNumber::kNotOne:
      line.problem =
          "the longest period " + sys::quoted(rest) + " is not a whole number of days of 0 or more";
      break;
    case WholeNumber::kTooLarge:
      line.problem = "the longest period " + sys::quoted(rest) + " is more than " +
                     std::to_string(kLongestPeriodDays) + " days";
      break;
  }
}

void appendNumber(std::string& out, long long value) {
  char digits[24];
  auto [end, error] = std::to_chars(digits, digits + sizeof digits, value);
  out.append(digits, end);
}

// `bytes` in double quotes, escaped so that the line reads back as these bytes.
void appendQuoted(std::string& out, std::string_view bytes) {
  out += '"';
  std::size_t start = 0;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(bytes[i]);
    if (!isEscaped(c)) continue;
    out.append(bytes, start, i - start);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else {
      static constexpr char kHex[] = "0123456789ABCDEF";
      out += "\\x";
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
    start = i + 1;
  }
  out.append(bytes, start);
  out += '"';
}

}  // namespace

void appendVersionLine(std::string& out) {
  out += "zelvorin state ";
  appendNumber(out, kStateVersion);
  out += '\n';
}

void appendLongestPeriodLine(std::string& out, int days) {
  out += "longest-period ";
  appendNumber(out, days);
  out += '\n';
}

void appendSnapshotLine(std::string& out, const LocalTime& when) {
  out += "snapshot ";
  out += timeText(when);
  out += '\n';
}

void appendAreaLine(std::string& out, std::string_view area) {
  out += "area ";
  appendQuoted(out, area);
  out += '\n';
}

void appendFileLine(std::string& out, std::string_view name, int copy, Count count) {
  appendQuoted(out, name);
  if (copy != 1) {
    out += " #";
    appendNumber(out, copy);
  }
  out += ' ';
  if (count == kAbsent) {
    out += "gone";
  } else {
    appendNumber(out, count);
  }
  out += '\n';
}

void appendEndLine(std::string& out) { out += "end\n"; }

bool readPlainLine(std::string_view bytes, std::size_t at, PlainLine& line) {
  constexpr std::string_view kArea = "area \"";
  if (at >= bytes.size()) return false;
  // Most lines are file lines, told by their first byte.
  bool area = bytes[at] != '"';
  if (area && (bytes.size() - at < kArea.size() || bytes.compare(at, kArea.size(), kArea) != 0)) {
    return false;
  }
  std::size_t open = area ? at + kArea.size() - 1 : at;
  std::size_t close = nameEnd(bytes, open + 1);
  if (close + 1 >= bytes.size() || bytes[close] != '"') return false;
  line.area = area;
  line.name = bytes.substr(open + 1, close - open - 1);
  if (area) {
    line.next = close + 2;
    return bytes[close + 1] == '\n';
  }
  if (bytes[close + 1] != ' ') return false;
  std::size_t digits = close + 2;
  std::size_t end = digits;
  Count count = 0;
  // Up to 18 digits, which no count beyond the largest can have.
  for (; end < bytes.size() && end - digits < 18 && bytes[end] >= '0' && bytes[end] <= '9'; ++end) {
    count = count * 10 + (bytes[end] - '0');
  }
  if (end == digits || end >= bytes.size() || bytes[end] != '\n') return false;
  line.count = count;
  line.next = end + 1;
  return true;
}

StateLine readStateLine(std::string_view line, std::string& scratch) {
  StateLine result;
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  std::string_view text = trimmed(line);
  if (text.empty()) return result;
  if (text.front() == '"') {
    readFileLine(text, scratch, result);
    return result;
  }
  std::string_view rest = text;
  std::string_view word = takeWord(rest);
  result.kind = StateLine::Kind::kOther;
  if (word == "snapshot") {
    readSnapshotLine(rest, result);
  } else if (word == "area") {
    readAreaLine(rest, scratch, result);
  } else if (word == "end") {
    if (rest.empty()) result.kind = StateLine::Kind::kEnd;
  } else if (word == "longest-period") {
    readLongestPeriodLine(rest, result);
  } else if (word == "zelvorin" && takeWord(rest) == "state" &&
             readWhole(rest, 1 << 30, result.number) == WholeNumber::kFine) {
    result.kind = StateLine::Kind::kVersion;
  }
  return result;
}

}  // namespace period
