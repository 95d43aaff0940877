#include "run/heading_warnings.h"

namespace run {

bool looksLikeUtf8(std::string_view text) {
  bool wide = false;
  for (std::size_t i = 0; i < text.size();) {
    auto byte = static_cast<unsigned char>(text[i]);
    std::size_t length = byte < 0x80           ? 1
                         : (byte >> 5) == 0x06 ? 2
                         : (byte >> 4) == 0x0E ? 3
                         : (byte >> 3) == 0x1E ? 4
                                               : 0;
    if (length == 0 || i + length > text.size()) return false;
    char32_t code = length == 1 ? byte : byte & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k) {
      auto next = static_cast<unsigned char>(text[i + k]);
      if ((next >> 6) != 0x02) return false;
      code = (code << 6) | (next & 0x3F);
    }
    // The shortest form only, and no surrogate halves or values past U+10FFFF.
    static constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < kLeast[length] || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF) {
      return false;
    }
    wide = wide || length > 1;
    i += length;
  }
  return wide;
}

std::vector<std::string> headingWarnings(std::string_view heading) {
  std::vector<std::string> warnings;
  if (heading.size() > kWidestHeading) {
    warnings.push_back("the heading is " + std::to_string(heading.size()) + " characters wide; " +
                       std::to_string(kWidestHeading) + " fit above the table");
  }
  if (looksLikeUtf8(heading)) {
    warnings.push_back(
        "the heading looks like UTF-8 text; the bulletins are code page 437 (iconv -t CP437 "
        "converts it)");
  }
  return warnings;
}

}  // namespace run
