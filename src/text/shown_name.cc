/*
 * Makes names fit to show: blanking control bytes keeps the length, while shortening cuts bytes
 * from the middle.
 */
#include "text/shown_name.h"

#include <algorithm>

namespace text {

std::string blankControlBytes(std::string_view name) {
  std::string shown(name);
  for (char& c : shown) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
  }
  return shown;
}

std::string shortenedName(std::string_view name, std::size_t width) {
  if (name.size() <= width) return std::string(name);
  if (width < 2) return std::string(name.substr(0, width));
  // The test on 10 keeps the unsigned width - 9 from wrapping; width 5 gives head 1 and tail 3.
  std::size_t head = width > 10 ? width - 9 : 1;
  std::size_t tail = std::min<std::size_t>(8, width - 2);
  std::string shown(name.substr(0, head));
  shown += '~';
  shown += name.substr(name.size() - tail);
  return shown;
}

}  // namespace text
