/*
 * Checks the HTML page by having a real HTML parser read it back. The page goes to a temporary
 * file, a Python script reports as JSON what it found there, and the tests compare that with the
 * values given. Escaping is thus judged by its effect: a text must come back as text and must not
 * turn into an element. These tests need python3 on the path.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "bulletin/web/html_page.h"
#include "support/shell_command.h"
#include "support/temp_dir.h"

namespace {

using nlohmann::json;

// What Python's HTML parser takes from `page` (tests/bulletin/web/html_table.py).
json parsedPage(const std::string& page) {
  testing_support::TempDir dir;
  testing_support::writeFile(dir / "top.html", page);
  testing_support::ShellResult result =
      testing_support::runShell("python3 '" + std::string(ZELVORIN_SOURCE_DIR) +
                                "/tests/bulletin/web/html_table.py' '" + (dir / "top.html") + "'");
  // A failing script is reported with its output but does not stop the helper; json::parse then
  // throws if that output is not JSON.
  EXPECT_EQ(result.exitStatus, 0) << result.output;
  return json::parse(result.output);
}

// One table cell in the shape the script reports it: its class and its text.
json cell(const char* cls, const std::string& text) { return {{"class", cls}, {"text", text}}; }

TEST(HtmlPageTest, TableOfTheTopWithEveryTextEscaped) {
  rank::TopValues values;
  values.heading = "  <Top> & \"Best\" Caf\x82 ";
  values.date = "01-03-2027";
  values.files = 1410;
  values.periodDays = 7;
  // The names carry markup, quotes, control bytes and CP437. The last one is split in two literals
  // because B and E are hex digits and would be read as part of the escape "\x81".
  values.ranked = {{"<script>.ZIP", "1234", 1234, std::nullopt},
                   {"A&B\"C'D.ZIP", "987", 987, std::nullopt},
                   {"\x1b[31mX\x07.ZIP", "55", 55, std::nullopt},
                   {"\x81"
                    "BER.ZIP",
                    "123456", 123456, std::nullopt}};
  std::string page = bulletin::htmlPage(values);
  json found = parsedPage(page);

  // The parser has undone the escaping, so the plain characters are expected. The blanks around
  // the heading are gone and its 0x82 has become UTF-8.
  const std::string heading = "<Top> & \"Best\" Caf\xc3\xa9";
  EXPECT_EQ(found["doctype"], "DOCTYPE html");
  EXPECT_EQ(found["charset"], "utf-8");
  EXPECT_EQ(found["title"], heading);
  EXPECT_EQ(found["caption"], heading);
  EXPECT_EQ(found["stylesheets"], json::array({"zelvorin.css"}));
  EXPECT_EQ(found["header"], json::array({json::array({cell("place", "Place"), cell("name", "File"),
                                                       cell("count", "Downloads")})}));
  json rows = json::array();
  // Control bytes of a name come back as blanks, as in the bulletins.
  const char* names[] = {"<script>.ZIP", "A&B\"C'D.ZIP", " [31mX .ZIP",
                         "\xc3\xbc"
                         "BER.ZIP"};
  for (std::size_t k = 0; k < values.ranked.size(); ++k) {
    rows.push_back(json::array({cell("place", std::to_string(k + 1)), cell("name", names[k]),
                                cell("count", values.ranked[k].count)}));
  }
  EXPECT_EQ(found["rows"], rows);
  EXPECT_EQ(found["misnested"], json::array());
  for (const json& tag : found["tags"]) {
    EXPECT_NE(tag, "script") << "a name made an element";
    EXPECT_NE(tag, "top") << "the heading made an element";
  }
  // The date comes in as month-day-year and goes out as year-month-day: 01-03-2027 is 3 January.
  EXPECT_NE(page.find("<time datetime=\"2027-01-03\">"), std::string::npos);
  EXPECT_NE(page.find(">7 days<"), std::string::npos);
  EXPECT_NE(page.find(">1410<"), std::string::npos);
}

TEST(HtmlPageTest, EmptyTopAndBlankHeading) {
  rank::TopValues values;
  // A heading of blanks only would leave the title empty, so a fixed one takes its place.
  values.heading = "   ";
  values.date = "12-31-2026";
  json found = parsedPage(bulletin::htmlPage(values));
  EXPECT_EQ(found["title"], "Most downloaded files");
  EXPECT_EQ(found["rows"], json::array());
  EXPECT_EQ(found["misnested"], json::array());
}

}  // namespace
