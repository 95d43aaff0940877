// Expected bulletin and preview bytes, put together in the test from the bulletins' line tables,
// and sample top lists whose cells hold what the ranking leaves in them.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "rank/top_list.h"

namespace expected_bulletin {

// The texts of the 18-byte name cell and 5-byte count cell of places 1 to 30 (index 0 unused).
struct Places {
  std::array<std::string, rank::kTopCount + 1> name;
  std::array<std::string, rank::kTopCount + 1> count;
};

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

inline std::string cell(const Places& places, int place) {
  return places.name[place] + places.count[place];
}

inline std::string crlfJoined(const std::vector<std::string>& lines) {
  std::string bytes;
  for (const std::string& line : lines) bytes += line + "\r\n";
  return bytes;
}

// The lines of `bytes`, each of which must end with CR LF.
inline std::vector<std::string> crlfLines(const std::string& bytes) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < bytes.size()) {
    std::size_t end = bytes.find("\r\n", start);
    if (end == std::string::npos) {
      ADD_FAILURE() << "bytes after the last line end: " << bytes.substr(start);
      break;
    }
    lines.push_back(bytes.substr(start, end - start));
    start = end + 2;
  }
  return lines;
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

// Lines 2 to 19 of the colour bulletin, then a line that only resets the attributes.
inline std::vector<std::string> previewLines(const std::string& heading, const Places& places) {
  std::vector<std::string> colour = ansiLines(heading, places);
  std::vector<std::string> lines(colour.begin() + 1, colour.begin() + 19);
  lines.push_back(esc("[0m"));
  return lines;
}

// 30 ranked files, each place with its own name and count.
inline Places fullPlaces() {
  Places places;
  for (int p = 1; p <= rank::kTopCount; ++p) {
    std::string number = std::string(p < 10 ? "0" : "") + std::to_string(p);
    places.name[p] = "FILE" + number + ".ZIP" + std::string(2 + 6, ' ');
    std::string count = std::to_string(9000 - 97 * p);
    places.count[p] = count + std::string(5 - count.size(), ' ');
  }
  places.name[7] = "ABCDEFGH.LZH" + std::string(6, ' ');  // a name of the full 12 bytes
  return places;
}

// Four ranked files, a fractional count and a six-digit one cut to five; the other places are
// those without a ranked file: 18 blanks and "0" with 4 blanks.
inline Places fewPlaces() {
  Places places;
  for (int p = 1; p <= rank::kTopCount; ++p) {
    places.name[p] = std::string(18, ' ');
    places.count[p] = "0    ";
  }
  places.name[1] = "BIGONE.LZH" + std::string(8, ' ');
  places.count[1] = "12345";
  places.name[2] = "ROCKET.ZIP" + std::string(8, ' ');
  places.count[2] = "37   ";
  places.name[3] = "GAME.ARJ" + std::string(10, ' ');
  places.count[3] = "2.5  ";
  places.name[4] = std::string(18, ' ');  // a record with an empty name
  places.count[4] = "1    ";
  return places;
}

// No ranked file at all.
inline Places blankPlaces() {
  Places places;
  for (int p = 1; p <= rank::kTopCount; ++p) {
    places.name[p] = std::string(18, ' ');
    places.count[p] = "0    ";
  }
  return places;
}

inline rank::TopList topListOf(const Places& places) {
  rank::TopList list;
  for (int p = 1; p <= rank::kTopCount; ++p) {
    list[p].name.assign(places.name[p]);
    list[p].count.assign(places.count[p]);
  }
  return list;
}

struct Sample {
  const char* what;
  std::string heading;
  Places places;
};

inline std::vector<Sample> samples() {
  return {
      {"full list", "Top 30 downloads this week", fullPlaces()},
      {"few files, empty heading", "", fewPlaces()},
      {"no files, heading longer than the table", std::string(150, '=') + " END", blankPlaces()},
      {"heading of any bytes", "\x1b[5mHOT\xff \xb3\x01 files", fullPlaces()},
  };
}

}  // namespace expected_bulletin
