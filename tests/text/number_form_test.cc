/*
 * Checks the two text forms of single-precision numbers: the print form, with a place for the sign
 * in front and a blank behind, and the record form, which has neither blank. Exact cases pin the
 * digits, the whole numbers are compared with the general routine, and random bit patterns must
 * keep their form after a trip through parseNumber.
 */
#include "text/number_form.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <random>
#include <string_view>

#include "text/parse_number.h"

namespace text {
namespace {

struct FormCase {
  float value;
  const char* print;
  const char* record;
};

// At most seven digits are shown, and fixed form is used while they fit: .1234567 needs seven
// places after the point and stays fixed, but 0.01234567 would need eight and becomes
// 1.234567E-02.
TEST(NumberFormTest, GivesBothForms) {
  const FormCase cases[] = {
      {0, " 0 ", "0"},
      {5, " 5 ", "5"},
      {37, " 37 ", "37"},
      {100, " 100 ", "100"},
      {99999, " 99999 ", "99999"},
      {9999999, " 9999999 ", "9999999"},
      {10000000, " 1E+07 ", "1E+07"},
      {12345678, " 1.234568E+07 ", "1.234568E+07"},
      {-5, "-5 ", "-5"},
      {0.5f, " .5 ", ".5"},
      {2.5f, " 2.5 ", "2.5"},
      {1234567.5f, " 1234568 ", "1234568"},
      {0.1234567f, " .1234567 ", ".1234567"},
      {0.01234567f, " 1.234567E-02 ", "1.234567E-02"},
      // Zero has a blank sign, also when negative.
      {-0.0f, " 0 ", "0"},
      // 1.2999999523...: the carry runs through the nines.
      {1.3f, " 1.3 ", "1.3"},
      // 9.99999993922...E-9: the carry raises the exponent.
      {1e-8f, " 1E-08 ", "1E-08"},
      // 1.00000001168...E-7: seven places after the point still stand in fixed form.
      {1e-7f, " .0000001 ", ".0000001"},
      {1.5e-7f, " 1.5E-07 ", "1.5E-07"},
      {0.001f, " .001 ", ".001"},
      {123.456f, " 123.456 ", "123.456"},
      {-99999.99f, "-99999.99 ", "-99999.99"},
      {0.099999997f, " 9.999999E-02 ", "9.999999E-02"},
      {16777216, " 1.677722E+07 ", "1.677722E+07"},
      {100000000, " 1E+08 ", "1E+08"},
      {-1e20f, "-1E+20 ", "-1E+20"},
      {3.4028235e38f, " 3.402823E+38 ", "3.402823E+38"},
      {1.401298e-45f, " 1.401298E-45 ", "1.401298E-45"},
  };
  for (const FormCase& c : cases) {
    SCOPED_TRACE(c.record);
    EXPECT_EQ(printForm(c.value), c.print);
    EXPECT_EQ(recordForm(c.value), c.record);
    EXPECT_EQ(recordFormGeneral(c.value), c.record);
    // The leading x shows that both calls append and leave earlier text alone: 5 gives "x 5 5".
    std::string appended = "x";
    appendPrintForm(appended, c.value);
    appendRecordForm(appended, c.value);
    EXPECT_EQ(appended, std::string("x") + c.print + c.record);
  }
}

TEST(NumberFormTest, WholeNumbersMatchTheGeneralForm) {
  char shortcut[kMaxNumberFormLength];
  char general[kMaxNumberFormLength];
  // Both forms are written into the two buffers above and compared there, so the millions of
  // rounds below build strings just for a mismatch.
  auto same = [&](float value) {
    std::string_view a(shortcut,
                       static_cast<std::size_t>(putRecordForm(shortcut, value) - shortcut));
    std::string_view b(general,
                       static_cast<std::size_t>(putRecordFormGeneral(general, value) - general));
    return a == b;
  };
  auto check = [&](float value) {
    if (!same(value)) ADD_FAILURE() << recordForm(value) << " vs " << recordFormGeneral(value);
  };
  // The range runs past 9999999, the last whole number in fixed form, to 10000000, which is 1E+07.
  // These values lie below 2^24, so each is exact as a float.
  for (std::uint32_t n = 0; n <= 10'000'000; ++n) check(static_cast<float>(n));
  for (std::uint32_t n = 1; n <= 10'000'000; n += 997) check(-static_cast<float>(n));
}

TEST(NumberFormTest, DoesNotCrashOnValuesThatNeverOccur) {
  EXPECT_FALSE(recordForm(INFINITY).empty());
  EXPECT_FALSE(printForm(-INFINITY).empty());
  EXPECT_FALSE(recordForm(NAN).empty());
}

// Any finite single-precision number reads back from its recordForm to a number with the same
// recordForm.
TEST(NumberFormTest, RecordFormReadsBackToTheSameForm) {
  std::mt19937 random(20010103);
  int checked = 0;
  while (checked < 200'000) {
    // Random bits reach both signs and the whole range of exponents, tiny values included;
    // infinities and NaNs are skipped and not counted.
    auto value = std::bit_cast<float>(static_cast<std::uint32_t>(random()));
    if (!std::isfinite(value)) continue;
    ++checked;
    std::string form = recordForm(value);
    ASSERT_EQ(form, recordFormGeneral(value));
    // The forms are compared, not the values, because seven digits don't identify every float:
    // 16777216 is written 1.677722E+07 and reads back as 16777220, which has the same form.
    ASSERT_EQ(recordForm(static_cast<float>(parseNumber(form))), form)
        << std::bit_cast<std::uint32_t>(value);
  }
}

}  // namespace
}  // namespace text
