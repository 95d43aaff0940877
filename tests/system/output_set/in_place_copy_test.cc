#include "system/output_set/in_place_copy.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <filesystem>

#include "support/failure_of.h"
#include "support/host.h"
#include "support/recording_file_system.h"
#include "support/temp_dir.h"
#include "system/file_system/file_system.h"

namespace {

using testing_support::Operation;
using testing_support::readFile;
using testing_support::RecordingFileSystem;
using testing_support::TempDir;
using testing_support::writeFile;

const std::string kOld = "OLD BULLETIN, LONGER THAN THE NEW ONE\r\n";
const std::string kNew = "NEW BULLETIN\r\n";
// Time stamps of the old file, far from today: 2001-09-09 and 2001-09-10, with nanoseconds.
constexpr std::int64_t kOldAccessed = 1000000000LL * 1000000000 + 123456700;
constexpr std::int64_t kOldModified = 1000086400LL * 1000000000 + 765432100;

std::filesystem::file_time_type writeTime(const std::string& path) {
  return std::filesystem::last_write_time(path);
}

// Gives the file at `path` these time stamps.
int setTimes(sys::FileSystem& fileSystem, const std::string& path, std::int64_t accessed,
             std::int64_t modified) {
  int fd = fileSystem.open(path, sys::FileSystem::OpenMode::kRead);
  if (fd < 0) return fd;
  int error = fileSystem.setTimes(fd, accessed, modified);
  fileSystem.close(fd);
  return error;
}

class InPlaceCopyTest : public ::testing::Test {
 protected:
  TempDir dir;
  RecordingFileSystem fileSystem;
  std::string target = dir / "top.bbs";

  // The target as it was before it was written into.
  sys::OldFile oldFile() {
    sys::FileStatus status;
    EXPECT_EQ(fileSystem.status(target, status), 0);
    std::string canonical;
    EXPECT_EQ(fileSystem.realPath(target, canonical), 0);
    return {canonical, status.device, status.inode, kOldAccessed, kOldModified, kOld, std::nullopt};
  }
  // A copy of the old target as a run that was killed leaves it: written, no longer held.
  std::string leaveCopy() {
    sys::TemporaryFile copy;
    EXPECT_EQ(sys::writeCopy(fileSystem, dir.path(), oldFile(), copy), 0);
    fileSystem.close(copy.fd);
    sys::forgetTemporaryFile(copy.path);
    return copy.path;
  }
  // The copies put back in the folder, where the target is the run's one output.
  std::vector<std::string> putBackLeftCopies() {
    std::vector<std::string> leftAlone;
    return sys::putBackLeftCopies(fileSystem, dir.path(), {oldFile().path}, leftAlone);
  }
  void SetUp() override {
    writeFile(target, kOld);
    ASSERT_EQ(setTimes(fileSystem, target, kOldAccessed, kOldModified), 0);
  }
};

TEST_F(InPlaceCopyTest, WritingIntoAFileNeverEmptiesItFirst) {
  struct Case {
    const char* what;
    Operation failing;  // none when kList
    std::string after;
  } cases[] = {
      {"complete", Operation::kList, kNew},
      {"the write fails", Operation::kWrite, kOld},
      {"cutting it to its length fails", Operation::kTruncate, kNew + kOld.substr(kNew.size())},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    writeFile(target, kOld);
    RecordingFileSystem failing;
    if (c.failing != Operation::kList) failing.failAt(c.failing, 1, EIO);
    sys::OldFile old = oldFile();
    EXPECT_EQ(sys::writeInto(failing, target, old.device, old.inode, kNew),
              c.failing == Operation::kList ? 0 : -EIO);
    EXPECT_EQ(readFile(target), c.after);
    EXPECT_TRUE(failing.openDescriptors().empty());
  }
}

TEST_F(InPlaceCopyTest, PutBackRestoresTheBytesAndTheTimeStamps) {
  writeFile(target, kNew);
  ASSERT_EQ(sys::putBack(fileSystem, oldFile()), 0);
  sys::FileStatus status;  // before reading it, which may give it a new access time
  ASSERT_EQ(fileSystem.status(target, status), 0);
  EXPECT_EQ(status.modified, kOldModified);
  EXPECT_EQ(status.accessed, kOldAccessed);
  EXPECT_EQ(readFile(target), kOld);
}

TEST_F(InPlaceCopyTest, ACopyThatAKilledRunLeftIsPutBackWhereTheFileWasBegunToBeRewritten) {
  struct Case {
    const char* what;
    std::string now;       // what the killed run left in the file
    bool sameFile = true;  // the file is still the one the copy was taken from
    bool putBack;
  } cases[] = {
      {"half rewritten", kNew + kOld.substr(kNew.size()), true, true},
      {"rewritten", kNew, true, true},
      {"not yet touched", kOld, true, false},
      {"replaced by another file since", kNew, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    writeFile(target, kOld);
    ASSERT_EQ(setTimes(fileSystem, target, kOldAccessed, kOldModified), 0);
    std::string copy = leaveCopy();
    if (c.sameFile) {
      writeFile(target, c.now);  // into the same file
    } else {
      writeFile(dir / "other.bbs", c.now);  // made while the old one is there: another inode
      std::filesystem::rename(dir / "other.bbs", target);
    }
    auto stamp = writeTime(target);
    std::string canonical = oldFile().path;  // as the copy names its file
    EXPECT_EQ(putBackLeftCopies(),
              c.putBack ? std::vector<std::string>{canonical} : std::vector<std::string>{});
    EXPECT_EQ(readFile(target), c.putBack ? kOld : c.now);
    if (c.putBack) {
      sys::FileStatus status;
      ASSERT_EQ(fileSystem.status(target, status), 0);
      EXPECT_EQ(status.modified, kOldModified);
    } else {
      EXPECT_EQ(writeTime(target), stamp);
    }
    EXPECT_FALSE(std::filesystem::exists(copy)) << "the copy is gone";
  }
}

TEST_F(InPlaceCopyTest, ACopyCutShortOrOfARunStillGoingIsNotPutBack) {
  // Cut short: its run was killed while writing it, before the file was touched.
  std::string copy = leaveCopy();
  std::string whole = readFile(copy);
  writeFile(copy, whole.substr(0, whole.size() - 1));
  writeFile(target, kNew);
  EXPECT_EQ(putBackLeftCopies(), std::vector<std::string>{});
  EXPECT_EQ(readFile(target), kNew);
  EXPECT_FALSE(std::filesystem::exists(copy));

  // A run that is still going holds its copy locked: it is left to that run.
  copy = leaveCopy();
  int held = fileSystem.open(copy, sys::FileSystem::OpenMode::kRead, 0);
  ASSERT_GE(held, 0);
  ASSERT_EQ(fileSystem.tryLock(held), 0);
  EXPECT_EQ(putBackLeftCopies(), std::vector<std::string>{});
  EXPECT_EQ(readFile(target), kNew);
  EXPECT_TRUE(std::filesystem::exists(copy));
  fileSystem.close(held);
}

TEST_F(InPlaceCopyTest, ACopyThatCannotBePutBackStaysAndFailsTheRun) {
  std::string copy = leaveCopy();
  writeFile(target, kNew);
  fileSystem.failAt(Operation::kWrite, fileSystem.calls(Operation::kWrite) + 1, ENOSPC);
  std::string canonical = oldFile().path;  // as the copy names its file
  EXPECT_EQ(
      testing_support::failureOf([&] { putBackLeftCopies(); }),
      "cannot put back the old bytes of \"" + canonical +
          "\" that a stopped run had begun to rewrite: " + testing_support::reasonText(ENOSPC));
  EXPECT_TRUE(std::filesystem::exists(copy));
  // The next time it goes.
  EXPECT_EQ(putBackLeftCopies(), std::vector<std::string>{canonical});
  EXPECT_EQ(readFile(target), kOld);
}

TEST_F(InPlaceCopyTest, ACopyThatCannotBeRemovedIsEmptiedSoThatNoRunPutsItBack) {
  sys::TemporaryFile copy;
  ASSERT_EQ(sys::writeCopy(fileSystem, dir.path(), oldFile(), copy), 0);
  std::string path = copy.path;
  fileSystem.failAt(Operation::kRemove, fileSystem.calls(Operation::kRemove) + 1, EACCES);
  sys::removeCopy(fileSystem, copy);
  EXPECT_EQ(readFile(path), "");
  writeFile(target, kNew);
  EXPECT_EQ(putBackLeftCopies(), std::vector<std::string>{});
  EXPECT_EQ(readFile(target), kNew);
}

}  // namespace
