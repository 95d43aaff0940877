/*
 * The bulletin is built as strings that place themselves with cursor moves, then handed to
 * writeBulletin() for the file work. Colour is state carried from one string to the next: the
 * separator and the bottom border set none and come out blue because the string before each ends
 * in blue. Moving or dropping a string can therefore recolour those after it.
 */
#include "bulletin/ansi_bulletin.h"

#include "bulletin/bulletin_file.h"
#include "bulletin/credit_text.h"
#include "bulletin/table_pieces.h"

namespace bulletin {
namespace {

std::string escape(std::string_view sequence) {
  std::string bytes = "\x1b";
  bytes += sequence;
  return bytes;
}

std::string cursorToRow(int row) { return escape(std::string("[") + std::to_string(row) + "H"); }

}  // namespace

std::vector<std::string> ansiBulletinLines(std::string_view heading, const rank::TopList& topList,
                                           PagingMarks marks) {
  std::vector<std::string> lines;
  if (marks == PagingMarks::kMoreOn) lines.push_back("@MOREON@");
  // The black background is set before the clear, for terminals that erase with the current
  // background colour.
  lines.push_back(escape("[40m") + escape("[2J"));
  lines.push_back(cursorToRow(2) + escape("[1;37m") + "  " + std::string(heading));
  lines.push_back(cursorToRow(3) + escape("[1C") + escape("[0;1;34m") + boxTop());
  std::string headings = cursorToRow(4) + " " + kBar;
  for (int column = 0; column < 3; ++column) {
    // The heading's three leading blanks are written before the switch to white and skipped by
    // substr(3), so the column stays 24 wide.
    headings += escape("[41m") + "   " + escape("[37m") + std::string(kColumnHeading.substr(3)) +
                escape("[34;40m") + kBar;
  }
  lines.push_back(headings);
  lines.push_back(cursorToRow(5) + " " + boxSeparator());
  for (int row = 1; row <= 10; ++row) {
    std::string line = cursorToRow(row + 5) + " " + kBar + " ";
    // Row 1 takes places 1, 11 and 21, row 10 takes 10, 20 and 30.
    for (int place = row; place <= row + 20; place += 10) {
      line += escape("[33m");
      line += tableCell(topList, place);
      line += escape("[34m");
      line += kBar;
      // This blank opens the next column; the first column's came with the start of the line.
      if (place < row + 20) line += ' ';
    }
    lines.push_back(line);
  }
  lines.push_back(cursorToRow(16) + " " + boxBottom());
  lines.push_back(cursorToRow(17));
  lines.push_back(cursorToRow(18) + "  " + escape("[0m") + std::string(kCreditText));
  lines.push_back(cursorToRow(20) + escape("[0m") + (marks == PagingMarks::kNone ? "" : "@MORE@"));
  return lines;
}

void writeAnsiBulletin(sys::Services& services, const std::string& path, std::string_view heading,
                       const rank::TopList& topList, const BulletinStyle& style) {
  writeBulletin(services, path, "colour bulletin", ansiBulletinLines(heading, topList, style.marks),
                heading, style, SauceFileType::kAnsi);
}

}  // namespace bulletin
