// The top for the board's web site (--html, --json, a template of a web page), read back as a
// browser and a script read it: Python's HTML parser and jq.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "support/listing_builder.h"
#include "support/program_run.h"
#include "support/shell_command.h"
#include "support/temp_dir.h"

namespace {

using namespace testing_support;
using nlohmann::json;

// A Synchronet board whose names and heading hold what HTML gives a meaning, two files of one
// name and count in two areas, and a file never downloaded. Ranked by the selection sort: the 9
// changes place with the first A.ZIP, so the A.ZIP of area "z" comes second.
void writeBoard(const TempDir& dir) {
  writeFile(dir / "fl.json",
            R"([{"name":"A.ZIP","times_downloaded":5,"dir":"x","desc":""},
{"name":"A.ZIP","times_downloaded":5,"dir":"z","desc":""},
{"name":"<B>.ZIP","times_downloaded":9,"dir":"y","desc":""},
{"name":"A&B.ZIP","times_downloaded":3,"dir":"x","desc":""},
{"name":"\"Q\".ZIP","times_downloaded":1,"dir":"y","desc":""},
{"name":"NONE.ZIP","dir":"z","desc":""}])");
  writeFile(dir / "cfg.txt",
            configText("fl.json", "  <Top> & \"Best\" Caf\x82  ", "top.ans", "top.asc"));
}

struct Place {
  std::string name, count, area;
};
const std::vector<Place> kTop = {{"<B>.ZIP", "9", "y"},   {"A.ZIP", "5", "z"},
                                 {"A.ZIP", "5", "x"},     {"A&B.ZIP", "3", "x"},
                                 {"\"Q\".ZIP", "1", "y"}, {"NONE.ZIP", "0", "z"}};

ProgramResult runWith(const TempDir& dir, std::vector<std::string> options) {
  options.insert(options.begin(), {"--from", "synchronet"});
  options.push_back("cfg.txt");
  return runZelvorin(dir.path(), options, {{"ZELVORIN_TEST_NOW", "2027-01-09T03:30"}});
}

std::string shellQuote(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

TEST(WebOutputsTest, ThePageIsATableOfTheTopWithEveryTextEscaped) {
  TempDir dir;
  writeBoard(dir);
  writeFile(dir / "fragment.html",
            "<h3 title=\"{heading}\">{heading:^5}</h3>\n<td>{name1}</td><td>{name4:<9}</td>\n");
  ProgramResult result =
      runWith(dir, {"--html", "top.html", "--template", "fragment.html=050-top.html"});
  ASSERT_EQ(result.exitStatus, 0) << result.standardError;

  ShellResult parsed =
      runShell("python3 " +
               shellQuote(std::string(ZELVORIN_SOURCE_DIR) + "/tests/bulletin/web/html_table.py") +
               " " + shellQuote(dir / "top.html"));
  ASSERT_EQ(parsed.exitStatus, 0) << parsed.output;
  json page = json::parse(parsed.output);
  const std::string heading = "<Top> & \"Best\" Caf\xc3\xa9";
  EXPECT_EQ(page["charset"], "utf-8");
  EXPECT_EQ(page["title"], heading);
  EXPECT_EQ(page["caption"], heading);
  json rows = json::array();
  for (std::size_t k = 0; k < kTop.size(); ++k) {
    rows.push_back(json::array({{{"class", "place"}, {"text", std::to_string(k + 1)}},
                                {{"class", "name"}, {"text", kTop[k].name}},
                                {{"class", "count"}, {"text", kTop[k].count}}}));
  }
  EXPECT_EQ(page["rows"], rows);
  EXPECT_EQ(page["misnested"], json::array());
  for (const json& tag : page["tags"]) EXPECT_NE(tag, "b") << "a name made an element";

  // The template of a web page: its own bytes as drawn, its values escaped UTF-8 (the heading
  // cut to 5 bytes before it is escaped).
  EXPECT_EQ(readFile(dir / "050-top.html"),
            "<h3 title=\"  &lt;Top&gt; &amp; &quot;Best&quot; Caf\xc3\xa9  \">  &lt;To</h3>\n"
            "<td>&lt;B&gt;.ZIP</td><td>A&amp;B.ZIP  </td>\n");
}

// The records of "file4.dat" that hold a ranked file, as (name, count).
std::vector<std::pair<std::string, std::string>> topListOf(const std::string& file4) {
  std::vector<std::pair<std::string, std::string>> records;
  std::istringstream lines(file4);
  for (std::string line; std::getline(lines, line);) {
    std::size_t end = line.rfind("\",");
    std::string name = line.substr(1, end - 1);
    for (std::size_t at; (at = name.find("\"\"")) != std::string::npos;) name.erase(at, 1);
    name.erase(name.find_last_not_of(std::string(" \0", 2)) + 1);
    if (name.empty()) continue;
    std::string count = line.substr(end + 2);
    count.erase(count.find_last_not_of("\r ") + 1);
    records.emplace_back(name, count);
  }
  return records;
}

TEST(WebOutputsTest, TheJsonHoldsTheTopListWithEachFilesArea) {
  TempDir dir;
  writeBoard(dir);
  ProgramResult result = runWith(dir, {"--json", "top.json"});
  ASSERT_EQ(result.exitStatus, 0) << result.standardError;

  ShellResult facts =
      runShell("jq -r '[.heading, .date, (.period_days | tostring), .files] | @tsv' " +
               shellQuote(dir / "top.json"));
  ASSERT_EQ(facts.exitStatus, 0) << facts.output;
  EXPECT_EQ(facts.output, "  <Top> & \"Best\" Caf\xc3\xa9  \t2027-01-09\tnull\t6\n");

  ShellResult places =
      runShell("jq -r '.top[] | [.place, .name, (.count | type), .count, .area] | @tsv' " +
               shellQuote(dir / "top.json"));
  ASSERT_EQ(places.exitStatus, 0) << places.output;
  std::vector<std::pair<std::string, std::string>> topList = topListOf(readFile(dir / "file4.dat"));
  ASSERT_EQ(topList.size(), kTop.size());
  std::string expected;
  for (std::size_t k = 0; k < topList.size(); ++k) {
    EXPECT_EQ(topList[k].first, kTop[k].name);
    expected += std::to_string(k + 1) + "\t" + topList[k].first + "\tnumber\t" + topList[k].second +
                "\t" + kTop[k].area + "\n";
  }
  EXPECT_EQ(places.output, expected);

  // The listing has no areas.
  writeFile(dir / "files.lst", listingOf({{"ROCKET.ZIP", "37"}}));
  writeFile(dir / "cfg.txt", configText("files.lst", "Top", "top.ans", "top.asc"));
  result = runZelvorin(dir.path(), {"--json", "top.json", "cfg.txt"});
  ASSERT_EQ(result.exitStatus, 0) << result.standardError;
  places = runShell("jq -c '.top' " + shellQuote(dir / "top.json"));
  EXPECT_EQ(places.output, "[{\"place\":1,\"name\":\"ROCKET.ZIP\",\"count\":37,\"area\":null}]\n");
}

}  // namespace
