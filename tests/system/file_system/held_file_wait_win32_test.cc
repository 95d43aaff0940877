// The real Windows file system's wait for a file that another process holds: it is told to the
// watcher of held files as it begins and ends, and a stop ends it at once, the call giving
// -EINTR.
#include <gtest/gtest.h>
#include <windows.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "support/temp_dir.h"
#include "system/break_key/break_key.h"
#include "system/file_system/file_system.h"
#include "system/file_system/held_file_watch.h"

namespace {

using Clock = std::chrono::steady_clock;

class RecordingWatcher : public sys::HeldFileWatcher {
 public:
  void waitBegins(const std::string& hostPath) override { heard.push_back("begins " + hostPath); }
  void waitEnds() override { heard.push_back("ends"); }
  std::vector<std::string> heard;
};

TEST(HeldFileWaitTest, AStopEndsTheWaitAtOnceAndTheWatcherHearsItBeginAndEnd) {
  testing_support::TempDir dir;
  const std::string path = dir / "TOPDL.ANS";
  testing_support::writeFile(path, "OLD\r\n");
  // Another process's hold: no sharing at all, so that not even a read may open it.
  HANDLE held = CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  RecordingWatcher watcher;
  sys::watchHeldFiles(&watcher);
  Clock::time_point stopped;
  std::thread stop([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    stopped = Clock::now();
    sys::noteBreak();
  });
  int fd = sys::hostFileSystem().open(path, sys::FileSystem::OpenMode::kRead);
  Clock::time_point ended = Clock::now();
  stop.join();
  sys::watchHeldFiles(nullptr);
  sys::clearBreak();
  CloseHandle(held);
  EXPECT_EQ(fd, -EINTR);
  double afterStop = std::chrono::duration<double>(ended - stopped).count();
  // A stop is noticed within 100 ms; the bound leaves room for a loaded machine under Wine.
  EXPECT_LT(afterStop, 0.5) << afterStop;
  EXPECT_EQ(watcher.heard, (std::vector<std::string>{"begins " + path, "ends"}));
  std::printf("the wait ended %.3f s after the stop\n", afterStop);
}

}  // namespace
