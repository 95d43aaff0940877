/*
 * Builds the JSON by plain string appends, so blanks, property order and commas are fixed here to
 * the byte, with names and directory codes going in as raw bytes, unescaped.
 */
#include "support/synchronet_list.h"

namespace testing_support {

std::string synchronetList(const std::vector<ListedFile>& files) {
  if (files.empty()) return "";
  std::string list = "[\n";
  for (std::size_t i = 0; i < files.size(); ++i) {
    const ListedFile& file = files[i];
    list += "    {\n";
    list += "        \"name\": \"" + file.name + "\",\n";
    list += "        \"vpath\": \"" + file.dir + "/" + file.name + "\",\n";
    list += "        \"from\": \"Sysop\",\n";
    list += "        \"desc\": \"An example file\",\n";
    // Grows with the index, so a test can predict it: the third file (i = 2) gets 1034.
    list += "        \"size\": " + std::to_string(1000 + 17 * i) + ",\n";
    list += "        \"time\": " + std::to_string(749865600 + i) + ",\n";
    list += "        \"added\": " + std::to_string(1650000000 + i) + ",\n";
    if (file.downloads > 0) {
      list += "        \"last_downloaded\": 1719000000,\n";
      list += "        \"times_downloaded\": " + std::to_string(file.downloads) + ",\n";
    }
    list += "        \"dir\": \"" + file.dir + "\"\n";
    // JSON takes no comma after the last object.
    list += i + 1 < files.size() ? "    },\n" : "    }\n";
  }
  return list + "]";
}

}  // namespace testing_support
