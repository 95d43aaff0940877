// Interprets the bytes a command writes to the console as a PC console with an ECMA-48 driver
// does: CR, LF, BS, TAB, BEL and the sequences CUP/HVP, CUU/CUD/CUF/CUB, ED, EL, SGR and save and
// restore cursor. Sequences may arrive split over several calls.
#pragma once

#include <string>
#include <string_view>

#include "system/console/screen.h"

namespace sys {

class Ecma48Interpreter {
 public:
  // Starts each command from the screen's current colours.
  void begin(const Screen& screen);
  void feed(Screen& screen, std::string_view bytes);

 private:
  void execute(Screen& screen, char final);
  void applySgr(Screen& screen);

  enum class State { kText, kEscape, kCsi };
  State state_ = State::kText;
  std::string parameters_;
  // The driver's own attribute state, mapped onto the screen's PC colours.
  bool bold_ = false, blink_ = false, reverse_ = false, concealed_ = false;
  int ansiForeground_ = 7, ansiBackground_ = 0;  // PC colour numbers 0 to 7
  int savedRow_ = 1, savedColumn_ = 1;
};

}  // namespace sys
