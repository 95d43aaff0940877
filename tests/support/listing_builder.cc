/*
 * Builds listings with fixed contents: listingOf joins one entry line and one download line per
 * pair, and typicalListing feeds it generated pairs.
 */
#include "support/listing_builder.h"

namespace testing_support {

std::string entryLine(const std::string& name) {
  std::string line = name;
  // Pads a short name and cuts a longer one.
  line.resize(12, ' ');
  line += "   12345  09-14-92  A shareware file with a description of 42 b";
  line.resize(74, 'x');
  return line;
}

std::string downloadLine(const std::string& count) {
  return std::string(31, ' ') + "# Downloads: " + count;
}

std::string typicalListing() {
  std::vector<std::pair<std::string, std::string>> files;
  for (int i = 0; i < 350; ++i) {
    // In each run of 35 files the first 18 get 2 or more: 350 / 35 * 18 = 180.
    std::string count = i % 35 < 18 ? std::to_string(2 + i % 97) : "1";
    std::string name = "F";
    name += std::to_string(i);
    files.push_back({name + ".ZIP", count});
  }
  return listingOf(files);
}

std::string listingOf(const std::vector<std::pair<std::string, std::string>>& files) {
  std::string listing;
  for (const auto& [name, count] : files) {
    listing += entryLine(name) + "\r\n" + downloadLine(count) + "\r\n";
  }
  return listing;
}

}  // namespace testing_support
