/*
 * Throws the run's failures and makes names printable for their messages.
 */
#include "system/failure.h"

#include <cstdio>

namespace sys {

void fail(std::string message) { throw Failure(std::move(message)); }

std::string quoted(std::string_view name) { return "\"" + escaped(name) + "\""; }

std::string escaped(std::string_view name) {
  std::string out;
  for (unsigned char c : name) {
    if (c < 0x20 || c >= 0x7F) {
      // Holds the four characters of \xHH and the closing null: a line feed becomes \x0A.
      char buf[5];
      std::snprintf(buf, sizeof buf, "\\x%02X", c);
      out += buf;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

}  // namespace sys
