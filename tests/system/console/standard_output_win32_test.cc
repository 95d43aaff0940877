// Standard output on Windows: a pipe gets the plain text in UTF-8 glyphs with Windows' line ends
// (CR before each LF, as standard error has them), and a write that fails ends no run.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <io.h>
#include <windows.h>

#include <cstdint>
#include <string>

#include "system/console/standard_output.h"

namespace sys {
namespace {

// A descriptor for the write end of a new pipe, whose read end goes to `readEnd`.
int pipeDescriptor(HANDLE& readEnd) {
  HANDLE writeEnd = nullptr;
  if (!CreatePipe(&readEnd, &writeEnd, nullptr, 1 << 16)) return -1;
  return _open_osfhandle(reinterpret_cast<std::intptr_t>(writeEnd), _O_BINARY);
}

TEST(StandardOutputTest, WritesEverythingAndSurvivesAFailedWrite) {
  HANDLE readEnd = nullptr;
  int descriptor = pipeDescriptor(readEnd);
  ASSERT_GE(descriptor, 0);
  std::string bytes = "row\n" + std::string(10000, 'x') + "\n\n";
  {
    StandardOutput sink(descriptor);
    EXPECT_EQ(sink.output(), Console::Output::kPlainText);  // a pipe is no console
    EXPECT_EQ(sink.cells(), nullptr);
    EXPECT_EQ(sink.glyphs(), Glyphs::kUtf8);
    sink.write(bytes);
  }
  _close(descriptor);
  std::string read;
  char buffer[4096];
  DWORD got = 0;
  while (ReadFile(readEnd, buffer, sizeof buffer, &got, nullptr) && got > 0)
    read.append(buffer, got);
  CloseHandle(readEnd);
  EXPECT_EQ(read, "row\r\n" + std::string(10000, 'x') + "\r\n\r\n");

  descriptor = pipeDescriptor(readEnd);
  ASSERT_GE(descriptor, 0);
  CloseHandle(readEnd);  // no one reads: the writes fail
  StandardOutput broken(descriptor);
  broken.write("lost");  // fails; the run goes on
  broken.write("dropped");
  _close(descriptor);
}

}  // namespace
}  // namespace sys
