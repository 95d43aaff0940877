// How the bulletins and the preview copy replace the files they are written to.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <functional>
#include <set>

#include "bulletin/ansi_bulletin.h"
#include "bulletin/golden_bulletins.h"
#include "bulletin/plain_bulletin.h"
#include "bulletin/preview.h"
#include "support/failure_of.h"
#include "support/fake_services.h"
#include "support/host.h"
#include "system/failure.h"
#include "system/files/files.h"

namespace {

using testing_support::failureOf;
using testing_support::FakeServices;
using testing_support::Operation;
using testing_support::readFile;
using testing_support::writeFile;

const std::string kHeading = "Top downloads";
// Read from the golden files during static initialisation, before a test runs.
const rank::TopList kList = golden::sample("full").topList;

// One way of writing a table to disk, so that each test can run the same checks over the bulletins
// and the preview. The role is the wording the expected failure messages use, and the path is
// relative to the directory of the FakeServices.
struct Writer {
  const char* role;
  std::string path;  // the preview's is always "zelvorin.dat"
  std::function<void(sys::Services&, const std::string& path)> write;
};

// Built on the first call and kept for the whole run, so the reference stays valid. Each write
// ends with putInPlace, so a failure in either step reaches failureOf in the tests.
const std::vector<Writer>& writers() {
  static const std::vector<Writer> all = {
      {"plain bulletin", "top.bbs",
       [](sys::Services& s, const std::string& path) {
         bulletin::writePlainBulletin(s, path, kHeading, kList);
         s.outputs.putInPlace();  // as the run does for all three
       }},
      {"colour bulletin", "top.ans",
       [](sys::Services& s, const std::string& path) {
         bulletin::writeAnsiBulletin(s, path, kHeading, kList);
         s.outputs.putInPlace();
       }},
      {"preview copy", "zelvorin.dat",
       [](sys::Services& s, const std::string&) {
         bulletin::writePreviewCopy(s, kHeading, kList);
         s.outputs.putInPlace();
       }},
  };
  return all;
}

// Comparing the whole set of names catches a leftover temporary file whatever it is called; the
// set also evens out the unspecified order of directory_iterator.
std::set<std::string> namesIn(const std::string& directory) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(directory)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

// Uses EXPECT_EQ since ASSERT_EQ works only in functions returning void; after a failed stat the
// caller still gets a struct, zeroed beforehand.
struct stat statusOf(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
  return st;
}

// Covers a full disk with and without an old file: the old bytes must survive, and where there was
// no file, not even an empty one may appear.
TEST(BulletinReplacementTest, FailedWriteLeavesTheOldFileAndNoTemporaryFile) {
  for (const Writer& writer : writers()) {
    for (bool oldExists : {true, false}) {
      FakeServices fx;
      if (oldExists) writeFile(fx.path(writer.path), "old bulletin\r\n");
      fx.fileSystem.failAt(Operation::kWrite, 1, ENOSPC);
      EXPECT_EQ(failureOf([&] { writer.write(fx.services(), writer.path); }),
                std::string("cannot write ") + writer.role + " \"" + writer.path +
                    "\": " + testing_support::reasonText(ENOSPC))
          << writer.role;
      // The Failure cut the write short, so the test closes the files and discards the outputs
      // itself before it looks at what is on disk.
      fx.files.closeAll();
      fx.outputs.discard();
      if (oldExists) {
        EXPECT_EQ(readFile(fx.path(writer.path)), "old bulletin\r\n") << writer.role;
        EXPECT_EQ(namesIn(fx.dir.path()), std::set<std::string>{writer.path}) << writer.role;
      } else {
        EXPECT_EQ(namesIn(fx.dir.path()), std::set<std::string>{}) << writer.role;
      }
      EXPECT_EQ(fx.trimmedRow(3), "") << writer.role << ": nothing is shown";
    }
  }
}

// Under POSIX a rename needs write permission on the directory, not on the file it replaces, so
// mode 0444 alone would not stop a replacement; the writers have to refuse by themselves.
TEST(BulletinReplacementTest, ReadOnlyTargetFailsAndStays) {
  for (const Writer& writer : writers()) {
    FakeServices fx;
    writeFile(fx.path(writer.path), "old bulletin\r\n");
    ASSERT_EQ(::chmod(fx.path(writer.path).c_str(), 0444), 0);
    EXPECT_EQ(failureOf([&] { writer.write(fx.services(), writer.path); }),
              std::string("cannot create ") + writer.role + " \"" + writer.path +
                  "\": the file is read-only");
    fx.files.closeAll();
    fx.outputs.discard();
    EXPECT_EQ(readFile(fx.path(writer.path)), "old bulletin\r\n") << writer.role;
    EXPECT_EQ(statusOf(fx.path(writer.path)).st_mode & 07777, 0444u) << writer.role;
    EXPECT_EQ(namesIn(fx.dir.path()), std::set<std::string>{writer.path}) << writer.role;
  }
}

TEST(BulletinReplacementTest, MissingDirectoryFails) {
  for (const Writer& writer : writers()) {
    if (writer.path == bulletin::kPreviewFile) continue;  // always in the current directory
    FakeServices fx;
    std::string path = "nodir/" + writer.path;
    EXPECT_EQ(failureOf([&] { writer.write(fx.services(), path); }),
              std::string("cannot create ") + writer.role + " \"" + path + "\"" +
                  testing_support::lookedFor(fx.dir.path(), path) +
                  ": the folder \"nodir\" does not exist");
    fx.files.closeAll();
    fx.outputs.discard();
    EXPECT_EQ(namesIn(fx.dir.path()), std::set<std::string>{}) << writer.role;
  }
}

// Every write to Linux's /dev/full fails with ENOSPC, so this failure shows that the bytes went to
// the device itself. A rename would have put a plain file in place of the device node.
TEST(BulletinReplacementTest, DeviceIsWrittenDirectly) {
  struct stat before {};
  if (::stat("/dev/full", &before) != 0 || !S_ISCHR(before.st_mode)) {
    GTEST_SKIP() << "no /dev/full here";
  }
  FakeServices fx;
  EXPECT_EQ(
      failureOf([&] { bulletin::writePlainBulletin(fx.services(), "/dev/full", kHeading, kList); }),
      "cannot write \"/dev/full\": " + testing_support::reasonText(ENOSPC));
  fx.files.closeAll();
  fx.outputs.discard();
  EXPECT_EQ(fx.fileSystem.calls(Operation::kRename), 0);
  struct stat after = statusOf("/dev/full");
  EXPECT_TRUE(S_ISCHR(after.st_mode));
  EXPECT_EQ(after.st_rdev, before.st_rdev);
}

TEST(BulletinReplacementTest, SameBytesLeaveTheOldFileUntouched) {
  for (const Writer& writer : writers()) {
    FakeServices fx;
    std::string path = fx.path(writer.path);
    writer.write(fx.services(), writer.path);
    // An old time stamp, so that any rewrite would show.
    auto old = std::chrono::floor<std::chrono::seconds>(std::filesystem::last_write_time(path) -
                                                        std::chrono::hours(24 * 365 * 20));
    std::filesystem::last_write_time(path, old);
    struct stat first = statusOf(path);
    std::string bytes = readFile(path);

    writer.write(fx.services(), writer.path);
    struct stat second = statusOf(path);
    // A replacing rename would bring another inode and a rewrite in place a new time, so the two
    // checks together rule out both.
    EXPECT_EQ(second.st_ino, first.st_ino) << writer.role;
    EXPECT_EQ(std::filesystem::last_write_time(path), old) << writer.role;
    EXPECT_EQ(readFile(path), bytes) << writer.role;
    EXPECT_EQ(namesIn(fx.dir.path()), std::set<std::string>{writer.path}) << writer.role;
  }
}

TEST(BulletinReplacementTest, ChangedBytesReplaceTheFileAndKeepItsPermissions) {
  if (testing_support::hostIsWindows()) {
    GTEST_SKIP() << "Windows files have the read-only attribute, no permission bits";
  }
  for (const Writer& writer : writers()) {
    // A new file under the common umask 022 gets 0644: against that, 0600 and 0640 would come out
    // too open and 0664 without its group write.
    for (mode_t mode : {0600, 0640, 0664}) {
      FakeServices fx;
      std::string path = fx.path(writer.path);
      writeFile(path, "old bulletin\r\n");
      ASSERT_EQ(::chmod(path.c_str(), mode), 0);
      writer.write(fx.services(), writer.path);
      // Without this check a file that was never replaced would pass the mode check too.
      EXPECT_NE(readFile(path), "old bulletin\r\n") << writer.role;
      EXPECT_EQ(statusOf(path).st_mode & 07777, mode) << writer.role;
      EXPECT_EQ(namesIn(fx.dir.path()), std::set<std::string>{writer.path}) << writer.role;
    }
  }
}

}  // namespace
