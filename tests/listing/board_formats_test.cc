// The table of board formats: the names each hand-written list gives --from's values (the bash
// completion, the manual page, the README) are the table's, in its order.
#include "listing/board_formats.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace {

std::vector<std::string> tableNames(bool withoutDefault = false) {
  std::vector<std::string> names;
  for (const listing::BoardFormat& format : listing::kBoardFormats) {
    if (withoutDefault && &format == &listing::kBoardFormats[0]) continue;
    names.emplace_back(format.name);
  }
  return names;
}

std::string source(const std::string& path) {
  return testing_support::readFile(std::string(ZELVORIN_SOURCE_DIR) + "/" + path);
}

// The text of `text` from the first `from` after `after` to the next `to`.
std::string between(const std::string& text, const std::string& after, const std::string& from,
                    const std::string& to) {
  std::size_t start = text.find(from, text.find(after));
  EXPECT_NE(start, std::string::npos) << from;
  if (start == std::string::npos) return "";
  start += from.size();
  return text.substr(start, text.find(to, start) - start);
}

// The first word of each line of the manual page's text that sets one in bold (.B or .BR); with
// `tagsOnly`, of those that tag a paragraph (right after .TP).
std::vector<std::string> boldWords(const std::string& text, bool tagsOnly = false) {
  std::vector<std::string> words;
  std::istringstream lines(text);
  bool tag = false;
  for (std::string line; std::getline(lines, line);) {
    bool tagged = tag;
    tag = line == ".TP";
    if (!line.starts_with(".B ") && !line.starts_with(".BR ")) continue;
    if (tagsOnly && !tagged) continue;
    std::istringstream rest(line.substr(line.find(' ') + 1));
    std::string word;
    rest >> word;
    for (std::size_t at; (at = word.find("\\-")) != std::string::npos;) word.erase(at, 1);
    words.push_back(word);
  }
  return words;
}

TEST(BoardFormatsTest, TheHandWrittenListsNameTheFormatsOfTheTable) {
  std::vector<std::string> completion;
  std::istringstream words(
      between(source("completion/zelvorin"), "--from)", "compgen -W \"", "\""));
  for (std::string word; words >> word;) completion.push_back(word);
  EXPECT_EQ(completion, tableNames()) << "completion/zelvorin";

  const std::string page = source("man/zelvorin.1.in");
  EXPECT_EQ(boldWords(between(page, ".BI \\-\\-from \" format\"", "\n", "(see")), tableNames())
      << "the manual page's --from";
  EXPECT_EQ(boldWords(between(page, ".SS Today's board packages", "\n", "\n.PP"), true),
            tableNames(true))
      << "the manual page's board packages";

  std::vector<std::string> readme;
  std::string row = between(source("README.md"), "| `--from FORMAT` |", "names:", "(see");
  for (std::size_t at = row.find('`'); at != std::string::npos; at = row.find('`', at + 1)) {
    std::size_t end = row.find('`', at + 1);
    readme.push_back(row.substr(at + 1, end - at - 1));
    at = end;
  }
  EXPECT_EQ(readme, tableNames()) << "the README's --from";
}

}  // namespace
