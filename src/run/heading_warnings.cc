#include "run/heading_warnings.h"

#include "system/cp437.h"

namespace run {

std::vector<std::string> headingWarnings(std::string_view heading) {
  std::vector<std::string> warnings;
  if (heading.size() > kWidestHeading) {
    warnings.push_back("the heading is " + std::to_string(heading.size()) + " characters wide; " +
                       std::to_string(kWidestHeading) + " fit above the table");
  }
  if (sys::looksLikeUtf8(heading)) {
    warnings.push_back(
        "the heading looks like UTF-8 text; the bulletins are code page 437 (iconv -t CP437 "
        "converts it)");
  }
  return warnings;
}

}  // namespace run
