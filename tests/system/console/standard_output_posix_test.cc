// Standard output on POSIX: a pipe gets every byte, and a write that fails ends no run.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "system/console/standard_output.h"

namespace sys {
namespace {

TEST(StandardOutputTest, WritesEverythingAndSurvivesAFailedWrite) {
  int pipeEnds[2];
  ASSERT_EQ(pipe(pipeEnds), 0);
  StandardOutput sink(pipeEnds[1]);
  EXPECT_EQ(sink.output(), Console::Output::kPlainText);  // a pipe is no terminal
  std::string bytes(10000, 'x');
  sink.write(bytes);
  close(pipeEnds[1]);
  std::string read;
  char buffer[4096];
  for (ssize_t n; (n = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0;) read.append(buffer, n);
  close(pipeEnds[0]);
  EXPECT_EQ(read, bytes);

  int full = open("/dev/full", O_WRONLY);
  ASSERT_GE(full, 0);
  StandardOutput broken(full);
  broken.write("lost");  // fails; the run goes on
  broken.write("dropped");
  close(full);
}

}  // namespace
}  // namespace sys
