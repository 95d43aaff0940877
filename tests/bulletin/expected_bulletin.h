// The bulletins' bytes for any top list, put together from the bulletins' line tables: for the
// end-to-end tests whose top list is worked out by the test itself (ties over many files), where
// no golden file can stand. expected_bulletin_test holds them to the golden files.
#pragma once

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "bulletin/golden_bulletins.h"
#include "rank/top_list.h"

namespace expected_bulletin {

// The text of the 18-byte name cell and of the count of places 1 to 30 (index 0 unused).
struct Places {
  std::array<std::string, rank::kTopCount + 1> name;
  std::array<std::string, rank::kTopCount + 1> count;
};

using golden::crlfJoined;

inline std::string esc(const std::string& sequence) { return "\x1b" + sequence; }
inline std::string byte(int code) { return std::string(1, static_cast<char>(code)); }
inline std::string bars(int n) { return std::string(n, '\xC4'); }

inline const std::string kBar = byte(0xB3);
inline const std::string kBoxTop =
    byte(0xDA) + bars(24) + byte(0xC2) + bars(24) + byte(0xC2) + bars(24) + byte(0xBF);
inline const std::string kBoxSeparator =
    byte(0xC3) + bars(24) + byte(0xC5) + bars(24) + byte(0xC5) + bars(24) + byte(0xB4);
inline const std::string kBoxBottom = byte(0xC0) + bars(74) + byte(0xD9);
inline const std::string kHeadingText = "FILENAME" + std::string(7, ' ') + "# DL" + "  ";
inline const std::string kColumnHeading = "   " + kHeadingText;
inline const std::string kCredit = "Zelvorin (V 1.2) By the Zelvorin developers";

// A place's 23 columns, each control byte of its name a blank: the name cell, then the count in 5
// columns; a longer count ends in the last column, the name (shortened to R bytes: its first
// max(1, R - 9), "~", its last min(8, R - 2)) and a blank before it.
inline std::string cell(const Places& places, int place) {
  const std::string& count = places.count[place];
  std::string name = places.name[place];
  if (count.size() <= 5) {
    name += count + std::string(5 - count.size(), ' ');
  } else {
    name.erase(name.find_last_not_of(' ') + 1);
    std::size_t room = 22 - count.size();
    if (name.size() > room) {
      std::size_t head = room > 10 ? room - 9 : 1, tail = std::min<std::size_t>(8, room - 2);
      name = name.substr(0, head) + "~" + name.substr(name.size() - tail);
    }
    name += std::string(23 - count.size() - name.size(), ' ') + count;
  }
  for (char& c : name) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
  }
  return name;
}

inline std::vector<std::string> plainLines(const std::string& heading, const Places& places) {
  std::vector<std::string> lines = {
      "@MOREON@",
      "  " + heading,
      " " + kBoxTop,
      " " + kBar + kColumnHeading + kBar + kColumnHeading + kBar + kColumnHeading + kBar,
      " " + kBoxSeparator,
  };
  for (int r = 1; r <= 10; ++r) {
    lines.push_back(" " + kBar + " " + cell(places, r) + kBar + " " + cell(places, r + 10) + kBar +
                    " " + cell(places, r + 20) + kBar);
  }
  lines.push_back(" " + kBoxBottom);
  lines.push_back("  " + kCredit);
  lines.push_back("@MORE@");
  lines.push_back("");
  return lines;
}

inline std::vector<std::string> ansiLines(const std::string& heading, const Places& places) {
  std::string headings = esc("[4H") + " " + kBar;
  for (int column = 0; column < 3; ++column) {
    headings += esc("[41m") + "   " + esc("[37m") + kHeadingText + esc("[34;40m") + kBar;
  }
  std::vector<std::string> lines = {
      "@MOREON@",
      esc("[40m") + esc("[2J"),
      esc("[2H") + esc("[1;37m") + "  " + heading,
      esc("[3H") + esc("[1C") + esc("[0;1;34m") + kBoxTop,
      headings,
      esc("[5H") + " " + kBoxSeparator,
  };
  for (int r = 1; r <= 10; ++r) {
    auto entry = [&](int place) { return esc("[33m") + cell(places, place) + esc("[34m") + kBar; };
    lines.push_back(esc("[" + std::to_string(r + 5) + "H") + " " + kBar + " " + entry(r) + " " +
                    entry(r + 10) + " " + entry(r + 20));
  }
  lines.push_back(esc("[16H") + " " + kBoxBottom);
  lines.push_back(esc("[17H"));
  lines.push_back(esc("[18H") + "  " + esc("[0m") + kCredit);
  lines.push_back(esc("[20H") + esc("[0m") + "@MORE@");
  return lines;
}

}  // namespace expected_bulletin
