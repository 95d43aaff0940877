// The lines a state file is made of: how this program writes each, and how one line is read
// back. docs/state-file.md describes them for the sysop.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "period/count.h"
#include "period/local_time.h"

namespace period {

inline constexpr int kStateVersion = 1;

// The longest period a state file may record, in days (a hundred years).
inline constexpr int kLongestPeriodDays = 36525;

// Reading a whole number of 0 to `largest` in decimal digits, as the file's lines and the
// --period option write one: its value goes to `value` only when it is one.
enum class WholeNumber { kFine, kNotOne, kTooLarge };
template <typename Number>
WholeNumber readWhole(std::string_view word, Number largest, Number& value) {
  if (word.empty()) return WholeNumber::kNotOne;
  Number whole = 0;
  bool tooLarge = false;
  // Fewer digits than the largest number has cannot go beyond it.
  std::size_t digits = 1;
  for (Number rest = largest; rest >= 10; rest /= 10) ++digits;
  bool mayBeTooLarge = word.size() >= digits;
  for (char c : word) {
    if (c < '0' || c > '9') return WholeNumber::kNotOne;
    Number digit = c - '0';
    if (mayBeTooLarge && whole > (largest - digit) / 10) tooLarge = true;
    whole = tooLarge ? whole : whole * 10 + digit;
  }
  if (tooLarge) return WholeNumber::kTooLarge;
  value = whole;
  return WholeNumber::kFine;
}

// ---- Writing: each appends one line with its LF to `out`.

// "zelvorin state 1"
void appendVersionLine(std::string& out);
// "longest-period 30"
void appendLongestPeriodLine(std::string& out, int days);
// "snapshot 2027-01-03 03:30"
void appendSnapshotLine(std::string& out, const LocalTime& when);
// area "GAMES"
void appendAreaLine(std::string& out, std::string_view area);
// "DOOM.ZIP" 123, with #2 before the count for the second file of that name in its area (`copy`
// 2), and gone in place of the count for kAbsent.
void appendFileLine(std::string& out, std::string_view name, int copy, Count count);
// "end"
void appendEndLine(std::string& out);

// ---- Reading

struct StateLine {
  enum class Kind { kEmpty, kVersion, kLongestPeriod, kSnapshot, kArea, kFile, kEnd, kOther };
  Kind kind = Kind::kEmpty;
  int number = 0;            // kVersion: the version; kLongestPeriod: the days
  LocalTime when{};          // kSnapshot
  std::string_view name;     // kArea, kFile: the bytes the quoted field stands for
  bool nameDecoded = false;  // `name` views the scratch text, not the line
  int copy = 1;              // kFile
  Count count = 0;           // kFile: the count, or kAbsent for gone
  std::string problem;       // what is wrong with a line of its kind; empty when nothing is
};

// Reads `line` (without its LF; a CR before the LF is left out too). A name with escapes is
// decoded into `scratch`, which `name` then views; otherwise `name` views `line`.
StateLine readStateLine(std::string_view line, std::string& scratch);

// An area or file line as this program writes most of them, area "NAME" or "NAME" COUNT and
// its LF, with no escape, no copy number and no blank but the one, read in one pass from `at`
// in `bytes`: gives false for any other line, which readStateLine then reads (and reads as
// this would).
struct PlainLine {
  bool area = false;      // an area line, else a file line
  std::string_view name;  // a view of `bytes`
  Count count = 0;
  std::size_t next = 0;  // where the next line begins
};
bool readPlainLine(std::string_view bytes, std::size_t at, PlainLine& line);

}  // namespace period
