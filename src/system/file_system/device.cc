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
  // The digits 1 to 9, and code page 437's superscript two (0xFD), which Windows takes as well.
  return base.size() == 4 && (base.starts_with("COM") || base.starts_with("LPT")) &&
         ((base[3] >= '1' && base[3] <= '9') || base[3] == '\xFD');
}

Device deviceNamed(std::string_view name, const HostNames& names) {
  Device device = deviceOf(name);
  if (device != Device::kNone || !names.reservedDeviceNames) return device;
  for (const std::string& part : splitName(name, names).parts) {
    if (isReservedDeviceName(part)) return Device::kOther;
  }
  return Device::kNone;
}

}  // namespace sys
