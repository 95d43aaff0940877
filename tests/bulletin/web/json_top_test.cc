/*
 * Checks the JSON form of the top list. The text is parsed again and compared value by value,
 * while the order of the keys is checked on the text itself, because nlohmann's json sorts the
 * keys of an object.
 */
#include "bulletin/web/json_top.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace {

using nlohmann::json;

TEST(JsonTopTest, ListsTheRankedPlacesFieldByField) {
  rank::TopValues values;
  values.heading = "\x1b[1mTop\x1b[0m \x82t\x82";
  values.date = "01-03-2027";
  values.files = 1410;
  values.periodDays = 30;
  // The third member is the count as a number, the second its printed text. Place 2 shows why the
  // number is needed: its text is "1.677722E+07", but the JSON must say 16777216. Areas come
  // either as UTF-8, which is kept, or as CP437, which is converted.
  values.ranked = {{"ROCKET.ZIP", "1234", 1234, "games"},
                   {"\x81"
                    "BER\x01.ZIP",
                    "1.677722E+07", 16777216, std::nullopt},
                   {"CAF\x90.ZIP", "7", 7, "caf\xc3\xa9"},
                   {"X.ZIP", "0", 0, "\x84rger"}};
  std::string text = bulletin::jsonTop(values);
  ASSERT_TRUE(text.ends_with("}\n"));
  json top = json::parse(text);

  // The size is checked first, since operator[] adds a missing key to a json object that is not
  // const.
  EXPECT_EQ(top.size(), 5u);
  EXPECT_EQ(top["heading"], "\x1b[1mTop\x1b[0m \xc3\xa9t\xc3\xa9");  // as written, in UTF-8
  EXPECT_EQ(top["date"], "2027-01-03");
  EXPECT_EQ(top["period_days"], 30);
  EXPECT_EQ(top["files"], 1410);
  ASSERT_EQ(top["top"].size(), 4u);
  const json expected[] = {
      {{"place", 1}, {"name", "ROCKET.ZIP"}, {"count", 1234}, {"area", "games"}},
      {{"place", 2},
       {"name",
        "\xc3\xbc"
        "BER .ZIP"},
       {"count", 16777216},
       {"area", nullptr}},
      {{"place", 3}, {"name", "CAF\xc3\x89.ZIP"}, {"count", 7}, {"area", "caf\xc3\xa9"}},
      {{"place", 4}, {"name", "X.ZIP"}, {"count", 0}, {"area", "\xc3\xa4rger"}},
  };
  for (std::size_t k = 0; k < 4; ++k) {
    EXPECT_EQ(top["top"][k], expected[k]) << "place " << k + 1;
    // EXPECT_EQ alone would accept 7.0 for 7, as json compares numbers by value; this requires a
    // whole number without a sign.
    EXPECT_TRUE(top["top"][k]["count"].is_number_unsigned()) << "place " << k + 1;
  }
  // The keys in the order the format gives them.
  EXPECT_LT(text.find("\"heading\""), text.find("\"date\""));
  EXPECT_LT(text.find("\"date\""), text.find("\"period_days\""));
  EXPECT_LT(text.find("\"period_days\""), text.find("\"files\""));
  EXPECT_LT(text.find("\"files\""), text.find("\"top\""));
}

TEST(JsonTopTest, AllTimeCountsAndAnEmptyTop) {
  rank::TopValues values;
  values.heading = "Top";
  values.date = "12-31-2026";
  json top = json::parse(bulletin::jsonTop(values));
  // Without a period the key is still there, with null as its value.
  EXPECT_TRUE(top["period_days"].is_null());
  EXPECT_EQ(top["date"], "2026-12-31");
  EXPECT_EQ(top["files"], 0);
  EXPECT_EQ(top["top"], json::array());
}

}  // namespace
