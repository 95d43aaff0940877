// readLine over a ReadStream, working on the buffered bytes a run at a time.
#include <cstring>

#include "system/failure.h"
#include "system/files/files.h"

namespace sys {

bool readLineWithin(ReadStream& stream, std::string& line, bool& crSeen) {
  line.clear();
  constexpr auto kLimit = static_cast<std::size_t>(kMaxTextLength);
  for (;;) {
    std::size_t size = stream.available();
    if (size == 0) return true;  // the end of data ends the last line
    const char* data = stream.data();
    std::size_t i = 0;
    // The plain bytes up to the next CR, LF or zero byte go into the line as they are.
    while (i < size && data[i] != '\r' && data[i] != '\n' && data[i] != '\0') ++i;
    line.append(data, i);
    if (line.size() > kLimit) return false;
    if (i == size) {
      stream.advance(i);
      continue;
    }
    char c = data[i];
    stream.advance(i + 1);
    if (c == '\0') {
      continue;  // dropped; a CR after it no longer follows an LF directly
    }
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
