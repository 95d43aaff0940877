/*
 * Makes two independent checks on the heading, so one heading can bring both warnings, the width
 * first, and an empty result means neither applied.
 */
#include "run/heading_warnings.h"

#include "system/cp437.h"
#include "system/file_system/file_system.h"

namespace run {

std::vector<std::string> headingWarnings(std::string_view heading, const sys::HostNames& names) {
  std::vector<std::string> warnings;
  // The size is in bytes, one per character in code page 437: 78 bytes pass and 79 warn.
  if (heading.size() > kWidestHeading) {
    warnings.push_back("the heading is " + std::to_string(heading.size()) + " characters wide; " +
                       std::to_string(kWidestHeading) + " fit above the table");
  }
  if (sys::looksLikeUtf8(heading)) {
    // The conversion goes on past a character that code page 437 has no form for.
    warnings.push_back(std::string("the heading looks like UTF-8 text; the bulletins are code page "
                                   "437 ") +
                       (names.savesTextAsOem ? "(save the configuration as OEM / code page 437)"
                                             : "(iconv -f UTF-8 -t CP437//TRANSLIT converts it)"));
  }
  return warnings;
}

}  // namespace run
