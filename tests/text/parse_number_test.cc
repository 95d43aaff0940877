#include "text/parse_number.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "system/failure.h"

namespace text {
namespace {

struct ParseCase {
  std::string text;
  double value;
};

TEST(ParseNumberTest, ReadsTheLeadingNumber) {
  const ParseCase cases[] = {
      {"   37", 37},
      {"1,234", 1},
      {"abc", 0},
      {"-5", -5},
      {".5", 0.5},
      {"1E3", 1000},
      {"     ", 0},
      {"", 0},
      {"12 34", 1234},
      // Blanks, tabs, CR and LF are passed over before and inside the number.
      {"\t\r\n 1\t2\r\n3", 123},
      {"- 5", -5},
      {"+7", 7},
      {"1 . 5 E 2", 150},
      {"x5", 0},
      {"-", 0},
      {"-0", 0},
      {"007", 7},
      {"0.05", 0.05},
      {"1.2.3", 1.2},
      {"12abc", 12},
      // The exponent: E or D in either case, with an optional sign; the letter alone is 0.
      {"2e2", 200},
      {"2D2", 200},
      {"2d-1", 0.2},
      {"25E+1", 250},
      {"1e", 1},
      {"1E+", 1},
      {"1E-x", 1},
      {"1E2.5", 100},
      {"1E-400", 0},
      // Type characters are consumed and change nothing.
      {"5%", 5},
      {"7 %", 7},
      {"-32768%", -32768},
      {"32767%", 32767},
      {"0%", 0},
      {"12&", 12},
      {"-2147483648&", -2147483648.0},
      {"2147483647&", 2147483647},
      {"1.5!", 1.5},
      {"2.5#", 2.5},
      {"1E40#", 1e40},
      // Numbers after "&": hexadecimal, octal, and 16 or 32 bits of two's complement.
      {"&H10", 16},
      {"&hff", 255},
      {"&HaB", 171},
      {"&H7FFF", 32767},
      {"&H8000", -32768},
      {"&HFFFF", -1},
      {"&HFFFF&", 65535},
      {"&H10000", 65536},
      {"&HFFFFFFFF", -1},
      {"&H80000000", -2147483648.0},
      {"&HFFFFFFFF&", -1},
      {"&O17", 15},
      {"&o17", 15},
      {"&17", 15},
      {"&177777", -1},
      {"&777777", 262143},
      {"  &H10", 16},
      {"&H 10", 0},
      {"&H1G", 1},
      {"&H", 0},
      {"&", 0},
      {"&8", 0},
      {"&O8", 0},
  };
  for (const ParseCase& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(parseNumber(c.text), c.value);
    EXPECT_EQ(parseNumberGeneral(c.text), c.value);
  }
}

TEST(ParseNumberTest, UsesEighteenSignificantDigits) {
  // 2^60 = 1152921504606846976; the doubles next to it lie 256 apart. All nineteen digits of
  // ...105 would lie above the midpoint ...104; the eighteen that count lie below it.
  EXPECT_EQ(parseNumber("1152921504606847105"), 1152921504606846976.0);
  // Digits after the eighteenth still count for the magnitude before the point.
  EXPECT_EQ(parseNumber("123456789012345678999"), 123456789012345678000.0);
  EXPECT_EQ(parseNumber("0.000123456789012345678999"), 0.000123456789012345678);
}

TEST(ParseNumberTest, FailsOnMisplacedTypeCharactersAndOverflow) {
  const std::string percent =
      "type character \"%\" after a number that is not a whole number from -32768 to 32767: ";
  const std::string ampersand =
      "type character \"&\" after a number that is not a whole number from -2147483648 to "
      "2147483647: ";
  const std::pair<std::string, std::string> cases[] = {
      {"32768%", percent + "32768%"},
      {"-32769%", percent + "-32769%"},
      {"1.5%", percent + "1.5%"},
      {"1E2%", percent + "1E2%"},
      {"1E%", percent + "1E%"},
      {"2147483648&", ampersand + "2147483648&"},
      {"-2147483649&", ampersand + "-2147483649&"},
      {"1.0&", ampersand + "1.0&"},
      {"1E+999", "number out of range: 1E+999"},
      {"-1D309", "number out of range: -1D309"},
      // Control bytes are shown so that the message stays on one line.
      {"1E+999\r\n", "number out of range: 1E+999\\x0D\\x0A"},
  };
  for (const auto& [input, message] : cases) {
    SCOPED_TRACE(input);
    try {
      parseNumber(input);
      ADD_FAILURE() << "no failure";
    } catch (const sys::Failure& failure) {
      EXPECT_EQ(failure.message(), message);
    }
  }
}

TEST(ParseNumberTest, SingleFailsBeyondSinglePrecision) {
  EXPECT_EQ(parseSingle("37"), 37.0f);
  EXPECT_EQ(parseSingle("3.4028235E38"), 3.4028235e38f);
  EXPECT_EQ(parseSingle("1E-50"), 0.0f);
  for (const char* input : {"1E39", "-3.5E38"}) {
    try {
      parseSingle(input);
      ADD_FAILURE() << input;
    } catch (const sys::Failure& failure) {
      EXPECT_EQ(failure.message(), std::string("number out of range: ") + input);
    }
  }
}

TEST(ParseNumberTest, PlainDigitsMatchTheGeneralPath) {
  for (int n = 0; n <= 100'000; ++n) {
    std::string digits = std::to_string(n);
    ASSERT_EQ(parseNumber(digits), parseNumberGeneral(digits)) << digits;
    ASSERT_EQ(parseNumber("  " + digits), n) << digits;
  }
  std::mt19937_64 random(37);
  for (int i = 0; i < 100'000; ++i) {
    std::string digits(1 + random() % 20, '0');
    for (char& c : digits) c = static_cast<char>('0' + random() % 10);
    ASSERT_EQ(parseNumber(digits), parseNumberGeneral(digits)) << digits;
  }
}

}  // namespace
}  // namespace text
