#include "run/heading_warnings.h"

#include <algorithm>

#include "system/cp437.h"

namespace run {

bool looksLikeUtf8(std::string_view text) {
  bool high = std::any_of(text.begin(), text.end(),
                          [](char c) { return static_cast<unsigned char>(c) > 0x7F; });
  return high && sys::isUtf8(text);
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
