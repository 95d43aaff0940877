// The golden bulletins of tests/bulletin/golden/ (its README says how they were made and
// checked): each sample's heading and top list, and the bytes that its plain bulletin, colour
// bulletin and preview copy must hold.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rank/top_list.h"
#include "support/temp_dir.h"

namespace golden {

struct Sample {
  std::string name;  // golden/NAME.top holds its input, NAME.asc, NAME.ans and NAME.dat its bytes
  std::string what;
  std::string heading;
  rank::TopList topList;
  std::string plain;
  std::string colour;
  std::string preview;
};

inline std::string goldenFile(const std::string& name) {
  return testing_support::readFile(std::string(ZELVORIN_SOURCE_DIR) + "/tests/bulletin/golden/" +
                                   name);
}

// The sample `name`: NAME.top holds the heading on its first line, then places 1 to 30, each an
// 18-byte name cell and the text of its count on a line of its own.
inline Sample sample(const std::string& name, const std::string& what = "") {
  Sample sample;
  sample.name = name;
  sample.what = what.empty() ? name : what;
  sample.plain = goldenFile(name + ".asc");
  sample.colour = goldenFile(name + ".ans");
  sample.preview = goldenFile(name + ".dat");
  std::string top = goldenFile(name + ".top");
  std::size_t end = top.find('\n');
  sample.heading = top.substr(0, end);
  for (int place = 1; place <= rank::kTopCount; ++place) {
    std::size_t at = end + 1;
    end = top.find('\n', at);
    sample.topList[place].name.assign(top.substr(at, 18));
    sample.topList[place].count = top.substr(at + 18, end - at - 18);
  }
  return sample;
}

inline std::vector<Sample> samples() {
  return {
      sample("full", "full list"),
      sample("few", "few files, empty heading"),
      sample("blank", "no files, heading longer than the table"),
      sample("bytes", "heading of any bytes"),
      sample("long", "names of today's boards beside long counts"),
  };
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

}  // namespace golden
