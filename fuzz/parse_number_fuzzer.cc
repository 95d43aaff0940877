// Fuzzes parseNumber and parseSingle on any text: the quick path for plain digits must agree with
// the general one, a decimal number must match a reference built on strtod, and the single-
// precision value must fail exactly when it is beyond range. The recordForm of the value must come
// out the same by the quick and the general way.
#include <cerrno>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "system/failure.h"
#include "text/number_form.h"
#include "text/parse_number.h"

namespace {

constexpr std::size_t kSignificantDigits = 18;

bool isIgnored(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

std::optional<double> valueOf(double (*parse)(std::string_view, std::string_view),
                              std::string_view text) {
  try {
    return parse(text, {});
  } catch (const sys::Failure&) {
    return std::nullopt;
  }
}

// What a decimal number must give: its value, or no value for a Failure. Texts whose first byte
// (blanks and line ends aside) is "&" are left to the differential check.
struct Expectation {
  bool known = false;
  std::optional<double> value;
};

Expectation expectedDecimal(std::string_view text) {
  std::string s;  // the text without the bytes that are passed over
  for (char c : text) {
    if (!isIgnored(c)) s += c;
  }
  Expectation result;
  if (!s.empty() && s[0] == '&') return result;
  result.known = true;
  std::size_t i = 0;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  std::string whole, fraction;
  bool point = false;
  for (; i < s.size(); ++i) {
    if (isDigit(s[i])) {
      (point ? fraction : whole) += s[i];
    } else if (s[i] == '.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  if (whole.empty() && fraction.empty() && !point) {
    result.value = 0;
    return result;
  }
  bool exponentGiven = false;
  std::string exponent;
  if (i < s.size() && std::string_view("EeDd").find(s[i]) != std::string_view::npos) {
    exponentGiven = true;
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) exponent += s[i++];
    while (i < s.size() && isDigit(s[i])) exponent += s[i++];
  }
  if (i < s.size() && (s[i] == '%' || s[i] == '&')) {
    std::size_t first = whole.find_first_not_of('0');
    std::string digits = first == std::string::npos ? "" : whole.substr(first);
    bool fits = !point && !exponentGiven && digits.size() <= 10;
    if (fits) {
      long long value = digits.empty() ? 0 : std::stoll(digits);
      if (negative) value = -value;
      fits = s[i] == '%' ? value >= INT16_MIN && value <= INT16_MAX
                         : value >= INT32_MIN && value <= INT32_MAX;
    }
    if (!fits) return result;  // a Failure
  }
  // Digits past the eighteenth significant one count only for the magnitude.
  std::string mantissa = whole + fraction;
  std::size_t significant = 0;
  for (char& c : mantissa) {
    if (significant == kSignificantDigits) {
      c = '0';
    } else if (significant > 0 || c != '0') {
      ++significant;
    }
  }
  std::string number = "0" + mantissa.substr(0, whole.size()) + "." +
                       mantissa.substr(whole.size()) + "e" +
                       (exponent.empty() || exponent == "+" || exponent == "-" ? "0" : exponent);
  errno = 0;
  double value = std::strtod(number.c_str(), nullptr);
  if (std::isinf(value)) return result;
  result.value = negative ? -value : value;
  return result;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  std::optional<double> quick = valueOf(text::parseNumber, text);
  std::optional<double> general = valueOf(text::parseNumberGeneral, text);
  fuzz::check(quick.has_value() == general.has_value(), "parseNumber paths differ in failing");
  if (quick) {
    fuzz::check(std::isfinite(*quick), "parseNumber not finite");
    fuzz::check(*quick == *general, "parseNumber paths differ in value");
  }

  Expectation expected = expectedDecimal(text);
  if (expected.known) {
    fuzz::check(quick.has_value() == expected.value.has_value(),
                "parseNumber fails where the reference does not, or the other way round");
    if (quick) fuzz::check(*quick == *expected.value, "parseNumber differs from the reference");
  }

  std::optional<float> single;
  try {
    single = text::parseSingle(text);
  } catch (const sys::Failure&) {
  }
  if (!quick) {
    fuzz::check(!single.has_value(), "parseSingle succeeds where parseNumber fails");
    return 0;
  }
  float rounded = static_cast<float>(*quick);
  fuzz::check(single.has_value() == std::isfinite(rounded),
              "parseSingle fails other than beyond the single-precision range");
  if (!single) return 0;
  fuzz::check(*single == rounded, "parseSingle is not parseNumber rounded");

  char quickForm[text::kMaxNumberFormLength];
  char generalForm[text::kMaxNumberFormLength];
  std::string_view a(quickForm, text::putRecordForm(quickForm, *single) - quickForm);
  std::string_view b(generalForm, text::putRecordFormGeneral(generalForm, *single) - generalForm);
  fuzz::check(a == b, "recordForm paths differ");
  return 0;
}
