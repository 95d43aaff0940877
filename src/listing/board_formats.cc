/*
 * Finds and lists the rows of kBoardFormats, so a row added there needs no change here.
 */
#include "listing/board_formats.h"

namespace listing {

const BoardFormat* boardFormatNamed(std::string_view name) {
  for (const BoardFormat& format : kBoardFormats) {
    if (format.name == name) return &format;
  }
  return nullptr;
}

std::string formatList(bool onlyWithAreas, std::string_view defaultNote) {
  std::vector<std::string> names;
  for (const BoardFormat& format : kBoardFormats) {
    if (onlyWithAreas && !format.hasAreas) continue;
    names.push_back(std::string(format.name));
    // With onlyWithAreas the first row, "listing", is skipped above, so no name carries the note.
    if (&format == &kBoardFormats[0]) names.back() += defaultNote;
  }
  std::string list;
  for (std::size_t i = 0; i < names.size(); ++i) {
    // Three names give "a, b or c", two give "a or b".
    if (i > 0) list += i + 1 == names.size() ? " or " : ", ";
    list += names[i];
  }
  return list;
}

}  // namespace listing
