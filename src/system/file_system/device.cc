#include "system/file_system/device.h"

#include <string>

#include "system/ascii_case.h"
#include "system/file_system/file_name.h"
#include "system/file_system/file_system.h"

namespace sys {

Device deviceOf(std::string_view name) {
  if (name.size() < 5 || name[4] != ':') return Device::kNone;
  std::string head = upperAscii(name.substr(0, 4));
  if (head == "KYBD") return Device::kKeyboard;
  if (head == "SCRN") return Device::kScreen;
  if (head == "CONS") return Device::kConsole;
  if (head == "COM1" || head == "COM2" || head == "LPT1" || head == "LPT2" || head == "LPT3" ||
      head == "PIPE") {
    return Device::kOther;
  }
  return Device::kNone;
}

bool isReservedDeviceName(std::string_view part) {
  std::string base;
  for (char c : part.substr(0, part.find('.'))) {
    if (c != ' ') base += upperAscii(c);
  }
  if (base == "CON" || base == "PRN" || base == "AUX" || base == "NUL") return true;
  // The console's input and output, as Windows opens them.
  if (base == "CONIN$" || base == "CONOUT$") return true;
  if (!base.starts_with("COM") && !base.starts_with("LPT")) return false;
  // The digits 1 to 9, and the superscript two, which Windows takes as well: code page 437's
  // 0xFD, or U+00B2 in a UTF-8 host path.
  std::string_view digit = std::string_view(base).substr(3);
  return (digit.size() == 1 && ((digit[0] >= '1' && digit[0] <= '9') || digit[0] == '\xFD')) ||
         digit == "\xC2\xB2";
}

Device deviceNamed(std::string_view name, const HostNames& names, NameText text) {
  Device device = deviceOf(name);
  if (device != Device::kNone || !names.reservedDeviceNames) return device;
  for (const std::string& part : splitName(name, names, text).parts) {
    if (isReservedDeviceName(part)) return Device::kOther;
  }
  return Device::kNone;
}

}  // namespace sys
