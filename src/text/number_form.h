// How a single-precision number becomes text: printForm for the screen (sign position, digits,
// one trailing blank) and recordForm inside record lines (digits, "-" only when negative).
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace text {

// The longest text either form can give ("-1.234567E-45 " is 14 bytes).
inline constexpr std::size_t kMaxNumberFormLength = 16;

// Writes recordForm(value) at `out`, which has room for kMaxNumberFormLength bytes; gives the end.
inline char* putRecordForm(char* out, float value);

// Seven significant digits, rounded; plain digits or a point in fixed form when the digits stand
// within seven places of the point, otherwise d.ddddddE+XX. A whole number below 10,000,000 comes
// out as its plain decimal digits.
std::string recordForm(float value);
void appendRecordForm(std::string& out, float value);

// " " or "-", the recordForm digits, and one blank: 37 gives " 37 ".
std::string printForm(float value);
void appendPrintForm(std::string& out, float value);

// recordForm worked out the long way for every value, without the shortcut for whole numbers.
std::string recordFormGeneral(float value);
char* putRecordFormGeneral(char* out, float value);

// ---- Inline, for the counts of a listing

// "00" to "99".
inline constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// The digits of `n`, below 100,000, at `out`, which has room for 8 bytes, on little-endian
// machines: all five are put together and the leading zeros shifted away, so no branch depends on
// how many there are (the counts of a listing come in any order).
inline char* putFewDigits(char* out, std::uint32_t n) {
  auto pair = [](std::uint32_t twoDigits) {
    std::uint16_t bytes;
    std::memcpy(&bytes, kDigitPairs + 2 * twoDigits, sizeof bytes);
    return std::uint64_t{bytes};
  };
  std::uint32_t high = n / 100;  // the first three digits
  std::uint64_t digits =
      std::uint64_t{'0' + high / 100} | pair(high % 100) << 8 | pair(n % 100) << 24;
  int count = 1 + (n >= 10) + (n >= 100) + (n >= 1000) + (n >= 10000);
  digits >>= 8 * (5 - count);
  std::memcpy(out, &digits, sizeof digits);
  return out + count;
}

// putRecordForm for every value.
char* putRecordFormOfAny(char* out, float value);

inline char* putRecordForm(char* out, float value) {
  if constexpr (std::endian::native == std::endian::little) {
    // Whole numbers from 0 to 99,999 are their plain digits.
    if (value >= 0 && value < 1e5f) {
      auto whole = static_cast<std::uint32_t>(value);
      if (static_cast<float>(whole) == value) return putFewDigits(out, whole);
    }
  }
  return putRecordFormOfAny(out, value);
}

}  // namespace text
