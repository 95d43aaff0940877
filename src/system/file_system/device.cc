#include <cctype>
#include <string>

#include "system/files/files.h"

namespace sys {

Device deviceOf(std::string_view name) {
  if (name.size() < 5 || name[4] != ':') return Device::kNone;
  std::string head;
  for (int i = 0; i < 4; ++i) {
    head += static_cast<char>(std::toupper(static_cast<unsigned char>(name[i])));
  }
  if (head == "KYBD") return Device::kKeyboard;
  if (head == "SCRN") return Device::kScreen;
  if (head == "CONS") return Device::kConsole;
  if (head == "COM1" || head == "COM2" || head == "LPT1" || head == "LPT2" || head == "LPT3" ||
      head == "PIPE") {
    return Device::kOther;
  }
  return Device::kNone;
}

}  // namespace sys
