// The character devices a name can stand for instead of a file: the program's own device names
// ("KYBD:", "SCRN:", "CONS:" and the ones not available), and on a host with reserved device names
// (Windows) CON, PRN, AUX, NUL, CONIN$, CONOUT$, COM1 to COM9 and LPT1 to LPT9.
#pragma once

#include <string_view>

#include "system/file_system/name_text.h"

namespace sys {

struct HostNames;

enum class Device { kNone, kKeyboard, kScreen, kConsole, kOther };

// The device `name` names when its fifth character is a colon and its first four are KYBD, SCRN,
// CONS, COM1, COM2, LPT1, LPT2, LPT3 or PIPE, in any case.
Device deviceOf(std::string_view name);

// True for a part that names a device on a host with reserved device names: CON, PRN, AUX, NUL,
// CONIN$, CONOUT$, COM1 to COM9 or LPT1 to LPT9 (or COM and LPT with the superscript two, code
// page 437's 0xFD or UTF-8's C2 B2), in any case, with or without an extension.
bool isReservedDeviceName(std::string_view part);

// The device `name` stands for on a host that names files as `names` says: one of the program's
// device names, or a name with a reserved part, which is a device not available. Breaking the
// name rules is a Failure.
Device deviceNamed(std::string_view name, const HostNames& names, NameText text = NameText::kCp437);

}  // namespace sys
