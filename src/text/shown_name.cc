#include "text/shown_name.h"

#include <algorithm>

namespace text {

std::string shortenedName(std::string_view name, std::size_t width) {
  if (name.size() <= width) return std::string(name);
  if (width < 3) return std::string(name.substr(0, width));
  std::size_t head = width > 10 ? width - 9 : 1;
  std::size_t tail = std::min<std::size_t>(8, width - 2);
  std::string shown;
  shown.reserve(head + 1 + tail);
  shown.append(name.substr(0, head));
  shown += '~';
  shown.append(name.substr(name.size() - tail));
  return shown;
}

}  // namespace text
