#include "system/files/line_reader.h"

#include "system/failure.h"

namespace sys {

bool readLineWithin(ReadStream& stream, std::string& line, bool& crSeen, bool* endedByCr) {
  static constexpr RunStops kLineEnds("\r\n");
  constexpr auto kLimit = static_cast<std::size_t>(kMaxTextLength);
  line.clear();
  if (endedByCr != nullptr) *endedByCr = false;
  for (;;) {
    int c = stream.readRun(line, kLineEnds, kLimit);
    if (c == ReadStream::kEnd) return true;  // the end of data ends the last line
    if (c == ReadStream::kLong) return false;
    if (c == '\n') {
      // An LF stays in the line; a CR right after it belongs to the line too.
      line += '\n';
      if (stream.peek() == '\r') {
        stream.get();
        line += '\r';
        crSeen = true;
      }
      if (line.size() > kLimit) return false;
      continue;
    }
    // A CR ends the line, with an LF right after it.
    crSeen = true;
    if (endedByCr != nullptr) *endedByCr = true;
    if (stream.peek() == '\n') stream.get();
    return true;
  }
}

std::string readLine(ReadStream& stream) {
  if (stream.atEnd()) fail("read past the end of " + quoted(stream.name()));
  std::string line;
  bool crSeen = false;
  if (!readLineWithin(stream, line, crSeen)) {
    fail("line longer than 32767 bytes in " + quoted(stream.name()));
  }
  return line;
}

}  // namespace sys
