#include "text/number_form.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace text {

namespace {

// Writes the decimal digits of `n` at `out`; gives the end.
char* putWhole(char* out, std::uint32_t n) { return std::to_chars(out, out + 10, n).ptr; }

// The text of a non-negative finite magnitude, worked out from its digit string.
char* putMagnitudeGeneral(char* out, float magnitude) {
  // Sixteen significant digits of the exact value: d.ddddddddddddddde±XX.
  char buffer[32];
  std::to_chars_result written =
      std::to_chars(buffer, buffer + sizeof buffer, static_cast<double>(magnitude),
                    std::chars_format::scientific, 15);
  char digits[16];
  digits[0] = buffer[0];
  for (int i = 1; i < 16; ++i) digits[i] = buffer[i + 1];
  int exponent = 0;  // of the first digit
  std::from_chars(buffer[18] == '+' ? buffer + 19 : buffer + 18, written.ptr, exponent);

  int count = 16;
  while (count > 1 && digits[count - 1] == '0') --count;
  if (count > 7) {
    bool up = digits[7] >= '5';
    count = 7;
    if (up) {
      int i = 6;
      while (i >= 0 && digits[i] == '9') digits[i--] = '0';
      if (i >= 0) {
        ++digits[i];
      } else {
        digits[0] = '1';
        ++exponent;
      }
    }
    while (count > 1 && digits[count - 1] == '0') --count;
  }

  // The value is D × 10^e with D the `count` digits; p digits stand before the point.
  int e = exponent - count + 1;
  int p = exponent + 1;
  if (e >= -7 && p <= 7) {
    if (p <= 0) {
      *out++ = '.';
      for (int i = 0; i < -p; ++i) *out++ = '0';
      for (int i = 0; i < count; ++i) *out++ = digits[i];
    } else if (count <= p) {
      for (int i = 0; i < count; ++i) *out++ = digits[i];
      for (int i = count; i < p; ++i) *out++ = '0';
    } else {
      for (int i = 0; i < p; ++i) *out++ = digits[i];
      *out++ = '.';
      for (int i = p; i < count; ++i) *out++ = digits[i];
    }
    return out;
  }
  *out++ = digits[0];
  if (count > 1) {
    *out++ = '.';
    for (int i = 1; i < count; ++i) *out++ = digits[i];
  }
  *out++ = 'E';
  int shown = p - 1;
  *out++ = shown < 0 ? '-' : '+';
  if (shown < 0) shown = -shown;
  if (shown < 10) *out++ = '0';
  return putWhole(out, static_cast<std::uint32_t>(shown));
}

// Infinity and NaN never reach the forms; they are written as C writes them.
char* putNotFinite(char* out, float value) {
  const char* word = std::isnan(value) ? "nan" : "inf";
  for (int i = 0; i < 3; ++i) *out++ = word[i];
  return out;
}

char* putMagnitude(char* out, float magnitude) {
  // Whole numbers below 10,000,000 have at most seven digits and stand in fixed form.
  if (magnitude < 1e7f) {
    auto whole = static_cast<std::uint32_t>(magnitude);
    if (static_cast<float>(whole) == magnitude) {
      if constexpr (std::endian::native == std::endian::little) {
        if (whole < 100000) return putFewDigits(out, whole);
      }
      return putWhole(out, whole);
    }
  }
  if (!std::isfinite(magnitude)) return putNotFinite(out, magnitude);
  return putMagnitudeGeneral(out, magnitude);
}

}  // namespace

char* putRecordFormOfAny(char* out, float value) {
  if (value < 0) *out++ = '-';
  return putMagnitude(out, std::fabs(value));
}

std::string recordForm(float value) {
  std::string out;
  appendRecordForm(out, value);
  return out;
}

void appendRecordForm(std::string& out, float value) {
  char buffer[kMaxNumberFormLength];
  out.append(buffer, putRecordForm(buffer, value));
}

std::string printForm(float value) {
  std::string out;
  appendPrintForm(out, value);
  return out;
}

void appendPrintForm(std::string& out, float value) {
  char buffer[kMaxNumberFormLength];
  char* end = buffer;
  *end++ = value < 0 ? '-' : ' ';
  end = putMagnitude(end, std::fabs(value));
  *end++ = ' ';
  out.append(buffer, end);
}

std::string recordFormGeneral(float value) {
  char buffer[kMaxNumberFormLength];
  return std::string(buffer, putRecordFormGeneral(buffer, value));
}

char* putRecordFormGeneral(char* out, float value) {
  if (value < 0) *out++ = '-';
  float magnitude = std::fabs(value);
  return std::isfinite(magnitude) ? putMagnitudeGeneral(out, magnitude)
                                  : putNotFinite(out, magnitude);
}

}  // namespace text
