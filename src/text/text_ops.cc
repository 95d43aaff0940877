/*
 * Cuts, searches and joins texts, giving the caller a new string or a position. Lengths and
 * positions arrive as int, so negative ones are turned away through sys::fail before the casts to
 * size_t, where they would become huge. The functions keep no state and do not call each other.
 */
#include "text/text_ops.h"

#include <algorithm>

#include "system/failure.h"
#include "system/files/files.h"
#include "system/files/line_reader.h"

namespace text {

std::string leftPart(std::string_view text, int n) {
  if (n < 0) sys::fail("left part of negative length " + std::to_string(n));
  return std::string(text.substr(0, static_cast<std::size_t>(n)));
}

std::string middlePart(std::string_view text, int p, int n) {
  if (p < 1) sys::fail("middle part from position " + std::to_string(p) + ", below 1");
  if (n < 0) sys::fail("middle part of negative length " + std::to_string(n));
  auto start = static_cast<std::size_t>(p - 1);
  // substr throws when its start lies beyond the end, so this answers first: position 5 of "abc"
  // gives start 4 and an empty text.
  if (start >= text.size()) return {};
  return std::string(text.substr(start, static_cast<std::size_t>(n)));
}

int positionOf(std::string_view searched, std::string_view sought) {
  if (searched.empty()) return 0;
  std::size_t found = searched.find(sought);
  // A match at index 0 gives 1, which leaves 0 free for no match.
  return found == std::string_view::npos ? 0 : static_cast<int>(found) + 1;
}

std::string characterOf(int code) {
  if (code < 0 || code > 255)
    sys::fail("character code " + std::to_string(code) + " outside 0 to 255");
  return std::string(1, static_cast<char>(code));
}

std::string joinTexts(std::string_view first, std::string_view second) {
  std::size_t length = first.size() + second.size();
  if (length > static_cast<std::size_t>(sys::kMaxTextLength)) {
    sys::fail("joined text of " + std::to_string(length) + " bytes, longer than 32767");
  }
  std::string joined;
  joined.reserve(length);
  joined.append(first);
  joined.append(second);
  return joined;
}

std::string removeLeadingBlanks(std::string_view text) {
  std::size_t start = std::min(text.find_first_not_of(' '), text.size());
  return std::string(text.substr(start));
}

}  // namespace text
