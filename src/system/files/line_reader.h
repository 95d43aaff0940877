// Reading whole lines by the program's line rules: a CR (with a following LF) ends a line, except
// a CR right after an LF of the same line; LF bytes stay in the line, zero bytes are dropped; the
// end of data ends the last line; a line is at most 32,767 bytes.
#pragma once

#include <string>

#include "system/files/read_stream.h"

namespace sys {

inline constexpr int kMaxTextLength = 32767;

// Reads one line. A read at the end of data, or a line over 32,767 bytes, is a Failure.
std::string readLine(ReadStream& stream);

// Reads one line into `line`, and sets `crSeen` when a CR ended the line or stands in it, and
// `endedByCr` (when given) to whether a CR ended it rather than the end of data. Gives false for a
// line over 32,767 bytes, with `line` as far as it was read. At the end of data it reads an empty
// line.
bool readLineWithin(ReadStream& stream, std::string& line, bool& crSeen, bool* endedByCr = nullptr);

}  // namespace sys
