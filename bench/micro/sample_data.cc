/*
 * Makes up listing text, record lines and counts from a pseudo-random engine with a fixed seed.
 * Each function that draws numbers for its caller starts an engine of its own, so its result
 * depends on its argument alone and not on earlier calls. The helpers advance the engine they are
 * handed, so adding, dropping or moving a draw changes the data that follows it.
 */
#include "sample_data.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <random>
#include <string_view>

namespace bench {
namespace {

// The longest name is 4 letters, 3 digits and a 4-character extension, 11 in all, so it fits the
// 12-column name field.
constexpr std::array<std::string_view, 12> kStems = {"DUKE", "SRC", "LHA",  "DIR",  "PKZ",  "QED",
                                                     "TETR", "BBS", "WOLF", "MAIL", "CHES", "VGA"};
constexpr std::array<std::string_view, 5> kExtensions = {".ZIP", ".ARJ", ".LZH", ".EXE", ".ARC"};
constexpr std::string_view kWords =
    "new utility full with dos vga bugs best editor tool the free support archive shareware menu "
    "color source upgrade player viewer fixes small fast version registered update for game door ";

// A fixed engine: the same numbers on every machine (distributions of the standard library are
// not fixed, so only the raw output is used).
class Numbers {
 public:
  // Gives 0 to n - 1; n must not be zero.
  std::uint32_t below(std::uint32_t n) { return static_cast<std::uint32_t>(engine_() % n); }
  // The engine gives 32 bits and the divisor is 2^32, so the result can be 0 but stays below 1.
  double unit() { return static_cast<double>(engine_()) / 4294967296.0; }

 private:
  std::mt19937 engine_{1994};
};

// With `right` the blanks go in front, otherwise behind. Text already as wide as the field is left
// whole, not cut.
std::string padded(std::string text, std::size_t width, bool right) {
  if (text.size() < width) text.insert(right ? 0 : text.size(), width - text.size(), ' ');
  return text;
}

std::string words(Numbers& numbers, std::size_t length) {
  // length must be less than kWords.size(), or the range handed to below is zero or wraps. The
  // slice may start or end inside a word.
  std::size_t start = numbers.below(static_cast<std::uint32_t>(kWords.size() - length));
  return std::string(kWords.substr(start, length));
}

float longTailCount(Numbers& numbers) {
  // Turns an even spread into a long tail: a unit of 0 or 0.5 gives 0, 0.9 gives 7. Since unit
  // stays below 1, pow never gets a zero base. The cap keeps counts to five digits.
  double x = std::pow(1.0 - numbers.unit(), -1 / 1.1) - 1;
  return static_cast<float>(std::min(99999.0, std::floor(x)));
}

// Each draw in its own statement, so that the order of the numbers is fixed.
std::string fileName(Numbers& numbers) {
  std::string name(kStems[numbers.below(kStems.size())]);
  name += std::to_string(numbers.below(1000));
  name += kExtensions[numbers.below(kExtensions.size())];
  return name;
}

std::string twoDigits(std::uint32_t n) {
  // Holds for n up to 99; beyond that the first character is no longer a digit.
  return {static_cast<char>('0' + n / 10), static_cast<char>('0' + n % 10)};
}

}  // namespace

std::vector<std::string> listingLines(std::size_t files) {
  Numbers numbers;
  std::vector<std::string> lines = {"", "                 The Benchmark BBS - File Listing", ""};
  for (std::size_t i = 0; i < files; ++i) {
    if (i % 1000 == 0) {
      lines.push_back("");
      lines.push_back(std::string("  Area ") + std::to_string(i / 1000 + 1) + " - Utilities");
      lines.push_back("  ==================");
      lines.push_back("");
    }
    std::string name = fileName(numbers);
    std::string entry = padded(name, 12, false);
    entry += padded(std::to_string(1000 + numbers.below(4000000)), 9, true);
    entry += "  ";
    entry += twoDigits(1 + numbers.below(12));
    entry += '-';
    // Days stop at 28, which every month has.
    entry += twoDigits(1 + numbers.below(28));
    entry += '-';
    entry += twoDigits(88 + numbers.below(12));
    entry += "  ";
    // The text is at least 36 characters, making the entry 69 or more with the dashes of its date,
    // enough for the scanner's entry test.
    entry += words(numbers, 36 + numbers.below(9));
    lines.push_back(entry);
    // The start value is drawn once, giving 0 to 3 continuation lines.
    for (std::uint32_t k = numbers.below(4); k > 0; --k) {
      std::size_t length = 30 + numbers.below(12);
      lines.push_back(std::string(31, ' ') + "| " + words(numbers, length));
    }
    int count = static_cast<int>(longTailCount(numbers));
    // The count starts right after the 12 characters of the marker, with one blank before it if it
    // has under five digits: 7 becomes " 7", 12345 stays as it is. Either way it fits the five
    // characters the scanner takes.
    lines.push_back(std::string(31, ' ') + "# Downloads:" + (count >= 10000 ? "" : " ") +
                    std::to_string(count));
  }
  return lines;
}

std::string withLineEnds(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text.append(line).append("\r\n");
  return text;
}

std::string recordLines(std::size_t records) {
  Numbers numbers;
  std::string text;
  for (std::size_t i = 0; i < records; ++i) {
    std::string name = fileName(numbers);
    text += '"';
    // The blanks go inside the quotes, so they are part of the name field.
    text += padded(name, 12, false);
    text += "\",";
    text += std::to_string(static_cast<int>(longTailCount(numbers)));
    text += "\r\n";
  }
  return text;
}

std::vector<float> counts(std::size_t n) {
  Numbers numbers;
  std::vector<float> values(n);
  // One draw per value, so a shorter result is the beginning of a longer one.
  for (float& value : values) value = longTailCount(numbers);
  return values;
}

}  // namespace bench
