/*
 * Lays the top list out as text with no escape sequences, top to bottom in the order of the
 * pushes, and passes the lines to writeBulletin(). Each table line starts with one blank, so
 * borders and rows line up at 77 bytes.
 */
#include "bulletin/plain_bulletin.h"

#include "bulletin/bulletin_file.h"
#include "bulletin/credit_text.h"
#include "bulletin/table_pieces.h"

namespace bulletin {

std::vector<std::string> plainBulletinLines(std::string_view heading, const rank::TopList& topList,
                                            PagingMarks marks) {
  std::vector<std::string> lines;
  if (marks == PagingMarks::kMoreOn) lines.push_back("@MOREON@");
  lines.push_back("  " + std::string(heading));
  lines.push_back(std::string(" ") + boxTop());
  std::string headings = std::string(" ") + kBar;
  for (int column = 0; column < 3; ++column) {
    headings += kColumnHeading;
    headings += kBar;
  }
  lines.push_back(headings);
  lines.push_back(std::string(" ") + boxSeparator());
  for (int row = 1; row <= 10; ++row) {
    std::string line = std::string(" ") + kBar;
    // Places run down the columns: row 2 holds 2, 12 and 22.
    for (int place = row; place <= row + 20; place += 10) {
      // The blank and the 23-byte cell together match the 24 bars of a border run.
      line += ' ';
      line += tableCell(topList, place);
      line += kBar;
    }
    lines.push_back(line);
  }
  lines.push_back(std::string(" ") + boxBottom());
  lines.push_back("  " + std::string(kCreditText));
  if (marks != PagingMarks::kNone) lines.push_back("@MORE@");
  // Added with every paging mark, so the text ends in an empty line.
  lines.push_back("");
  return lines;
}

void writePlainBulletin(sys::Services& services, const std::string& path, std::string_view heading,
                        const rank::TopList& topList, const BulletinStyle& style) {
  writeBulletin(services, path, "plain bulletin", plainBulletinLines(heading, topList, style.marks),
                heading, style, SauceFileType::kAscii);
}

}  // namespace bulletin
