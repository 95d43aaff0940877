// How the bulletins are dressed for the board that shows them: the paging marks around the table
// and the SAUCE record that art viewers and today's boards read at a file's end.
#pragma once

#include <string>

namespace bulletin {

enum class PagingMarks {
  kMoreOn,  // "@MOREON@" first and "@MORE@" last
  kMore,    // only the closing "@MORE@"
  kNone,    // neither
};

struct BulletinStyle {
  PagingMarks marks = PagingMarks::kMoreOn;
  bool sauce = false;     // a SAUCE record after a Ctrl-Z at the end of each bulletin
  std::string sauceDate;  // its date, CCYYMMDD: the run's
};

}  // namespace bulletin
