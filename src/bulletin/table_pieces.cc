#include "bulletin/table_pieces.h"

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
  std::string cell(topList[place].name.text());
  // A name comes from text a caller may have uploaded: no control code of it reaches a terminal.
  for (char& c : cell) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
  }
  cell += topList[place].count.text();
  return cell;
}

}  // namespace bulletin
