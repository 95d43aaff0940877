#include "bulletin/table_pieces.h"

#include <algorithm>

#include "text/shown_name.h"

namespace bulletin {
namespace {

constexpr char kHorizontal = '\xC4';

std::string threeColumns(char left, char joint, char right) {
  std::string run(24, kHorizontal);
  return left + run + joint + run + joint + run + right;
}

}  // namespace

std::string boxTop() { return threeColumns('\xDA', '\xC2', '\xBF'); }

std::string boxSeparator() { return threeColumns('\xC3', '\xC5', '\xB4'); }

std::string boxBottom() { return '\xC0' + std::string(74, kHorizontal) + '\xD9'; }

std::string tableCell(const rank::TopList& topList, int place) {
  const rank::TopEntry& entry = topList[place];
  const std::string& count = entry.count;
  std::string cell(entry.name.text());
  if (count.size() > kCountColumns) {
    // The name, a blank and the count fill the place.
    std::size_t room = count.size() < kCellWidth ? kCellWidth - count.size() - 1 : 0;
    std::string_view name = cell;
    while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
    cell = text::shortenedName(name, room);
    cell.resize(kCellWidth - std::min(count.size(), kCellWidth), ' ');
  }
  // A name comes from text a caller may have uploaded: no control code of it reaches a terminal.
  cell = text::blankControlBytes(cell);
  cell += count;
  if (count.size() < kCountColumns) cell.append(kCountColumns - count.size(), ' ');
  return cell;
}

}  // namespace bulletin
