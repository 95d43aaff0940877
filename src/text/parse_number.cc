#include "text/parse_number.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "system/failure.h"

namespace text {

namespace {

constexpr std::size_t kMaxSignificantDigits = 18;

bool isIgnored(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The text as it appears in a message: control bytes shown as \xHH so the message stays one line.
std::string shown(std::string_view text) {
  std::string q = sys::quoted(text);
  return q.substr(1, q.size() - 2);
}

// " in SOURCE" for a message, when the text comes from a named source.
std::string from(std::string_view source) {
  return source.empty() ? std::string() : " in " + std::string(source);
}

[[noreturn]] void failOutOfRange(std::string_view text, std::string_view source) {
  sys::fail("number out of range" + from(source) + ": " + shown(text));
}

// Walks a decimal number, passing over the ignored bytes between its characters.
class Cursor {
 public:
  explicit Cursor(std::string_view text) : text_(text) { skip(); }
  // The current byte, or 0 at the end.
  char peek() const { return position_ < text_.size() ? text_[position_] : '\0'; }
  void next() {
    ++position_;
    skip();
  }
  std::size_t position() const { return position_; }

 private:
  void skip() {
    while (position_ < text_.size() && isIgnored(text_[position_])) ++position_;
  }
  std::string_view text_;
  std::size_t position_ = 0;
};

// A number after "&": "&H" hexadecimal, "&O" or "&" octal. `rest` starts after the "&".
double parseBased(std::string_view rest) {
  std::size_t i = 0;
  int base = 8;
  if (i < rest.size() && (rest[i] == 'H' || rest[i] == 'h')) {
    base = 16;
    ++i;
  } else if (i < rest.size() && (rest[i] == 'O' || rest[i] == 'o')) {
    ++i;
  }
  std::uint32_t value = 0;  // the low 32 bits
  bool beyond16Bits = false;
  for (; i < rest.size(); ++i) {
    char c = rest[i];
    int digit;
    if (c >= '0' && c <= '7') {
      digit = c - '0';
    } else if (base == 16 && (c == '8' || c == '9')) {
      digit = c - '0';
    } else if (base == 16 && c >= 'A' && c <= 'F') {
      digit = c - 'A' + 10;
    } else if (base == 16 && c >= 'a' && c <= 'f') {
      digit = c - 'a' + 10;
    } else {
      break;
    }
    std::uint64_t wide =
        std::uint64_t{value} * static_cast<unsigned>(base) + static_cast<unsigned>(digit);
    if (wide > 0xFFFF) beyond16Bits = true;
    value = static_cast<std::uint32_t>(wide);
  }
  bool long32 = i < rest.size() && rest[i] == '&';
  if (!beyond16Bits && !long32) return static_cast<std::int16_t>(value);
  if (!beyond16Bits) return value;
  return static_cast<std::int32_t>(value);
}

// The whole-number value of the significant digits followed by `zeros` zeros, when it has at most
// ten digits; otherwise a value beyond every type range.
std::int64_t wholeValue(std::string_view digits, long long zeros) {
  if (static_cast<long long>(digits.size()) + zeros > 10) return INT64_MAX;
  std::int64_t value = 0;
  for (char c : digits) value = value * 10 + (c - '0');
  for (long long i = 0; i < zeros; ++i) value *= 10;
  return value;
}

}  // namespace

double parseNumberGeneral(std::string_view text, std::string_view source) {
  Cursor cursor(text);
  if (cursor.peek() == '&') return parseBased(text.substr(cursor.position() + 1));

  bool negative = false;
  if (cursor.peek() == '+' || cursor.peek() == '-') {
    negative = cursor.peek() == '-';
    cursor.next();
  }

  // The value is digits × 10^scale.
  char digits[kMaxSignificantDigits];
  std::size_t count = 0;
  long long scale = 0;
  bool sawDigit = false;
  bool sawPoint = false;
  for (;; cursor.next()) {
    char c = cursor.peek();
    if (isDigit(c)) {
      sawDigit = true;
      if (count == 0 && c == '0') {
        if (sawPoint) --scale;
      } else if (count < kMaxSignificantDigits) {
        digits[count++] = c;
        if (sawPoint) --scale;
      } else if (!sawPoint) {
        ++scale;  // a digit beyond the significant ones counts only for the magnitude
      }
    } else if (c == '.' && !sawPoint) {
      sawPoint = true;
    } else {
      break;
    }
  }
  if (!sawDigit && !sawPoint) return 0;

  bool sawExponent = false;
  char letter = cursor.peek();
  if (letter == 'E' || letter == 'e' || letter == 'D' || letter == 'd') {
    sawExponent = true;
    cursor.next();
    bool negativeExponent = false;
    if (cursor.peek() == '+' || cursor.peek() == '-') {
      negativeExponent = cursor.peek() == '-';
      cursor.next();
    }
    long long exponent = 0;
    for (; isDigit(cursor.peek()); cursor.next()) {
      if (exponent < 1'000'000'000) exponent = exponent * 10 + (cursor.peek() - '0');
    }
    scale += negativeExponent ? -exponent : exponent;
  }

  char type = cursor.peek();
  if (type == '%' || type == '&') {
    std::int64_t whole =
        sawPoint || sawExponent ? INT64_MAX : wholeValue(std::string_view(digits, count), scale);
    if (negative) whole = -whole;
    bool fits = type == '%' ? whole >= INT16_MIN && whole <= INT16_MAX
                            : whole >= INT32_MIN && whole <= INT32_MAX;
    if (!fits) {
      sys::fail(std::string("type character \"") + type +
                "\" after a number that is not a whole number from " +
                (type == '%' ? "-32768 to 32767" : "-2147483648 to 2147483647") + from(source) +
                ": " + shown(text));
    }
  }

  if (count == 0) return 0;
  // The significant digits and the exponent, rounded correctly to double precision.
  char buffer[kMaxSignificantDigits + 32];
  std::memcpy(buffer, digits, count);
  char* end = buffer + count;
  *end++ = 'e';
  end = std::to_chars(end, buffer + sizeof buffer - 1, scale).ptr;
  *end = '\0';
  double value = std::strtod(buffer, nullptr);
  if (std::isinf(value)) failOutOfRange(text, source);
  return negative ? -value : value;
}

double parseNumber(std::string_view text, std::string_view source) {
  // Plain digits, perhaps after blanks: at most 15 of them are held exactly.
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  std::size_t count = text.size() - i;
  if (count != 0 && count <= 15) {
    std::uint64_t value = 0;
    for (; i < text.size() && isDigit(text[i]); ++i) value = value * 10 + (text[i] - '0');
    if (i == text.size()) return static_cast<double>(value);
  }
  return parseNumberGeneral(text, source);
}

float parseSingle(std::string_view text, std::string_view source) {
  float value = static_cast<float>(parseNumber(text, source));
  if (std::isinf(value)) failOutOfRange(text, source);
  return value;
}

}  // namespace text
