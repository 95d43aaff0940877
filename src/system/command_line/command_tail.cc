#include "system/command_line/command_tail.h"

#include "system/ascii_case.h"

namespace sys {

std::string commandTail(const std::vector<std::string>& arguments) {
  std::string tail;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    if (i > 0) tail += ' ';
    tail += arguments[i];
  }
  std::size_t start = tail.find_first_not_of(' ');
  tail.erase(0, start == std::string::npos ? tail.size() : start);
  return upperAscii(tail);
}

}  // namespace sys
