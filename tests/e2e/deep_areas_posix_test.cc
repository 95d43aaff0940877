// FILES.BBS areas at any depth: a tree whose paths are longer than the system takes whole is read
// whole, in the order of the areas' paths, or the run fails naming the folder it cannot read.
// Such a tree can only be made, changed and read folder by folder, as the test does.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "support/host.h"
#include "support/program_run.h"
#include "support/reader_run.h"
#include "support/temp_dir.h"

namespace {

using namespace testing_support;

constexpr std::size_t kFolderSize = 200;  // the name of each level of the deep tree
constexpr int kLevels = 24;
static_assert(kLevels * (kFolderSize + 1) > PATH_MAX);

void writeAt(int folder, const std::string& name, const std::string& bytes) {
  int fd = openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  close(fd);
}

TEST(DeepAreasTest, AreasDeeperThanAPathMayBeLongAreReadOrTheFolderIsNamed) {
  const std::string folderName(kFolderSize, 'a');
  struct Case {
    const char* what;
    int closedLevel;  // a folder the run may not read (0: none), counted from the top
  } cases[] = {
      {"every folder readable", 0},
      {"a folder that the run may not read, deeper than PATH_MAX", 22},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.closedLevel > 0 && geteuid() != 0) {
      GTEST_SKIP() << "runs the program as another user, which needs root";
    }
    TempDir dir;
    ASSERT_EQ(mkdir((dir / "board").c_str(), 0755), 0);
    ASSERT_EQ(mkdir((dir / "board/z").c_str(), 0755), 0);
    writeFile(dir / "board/FILES.BBS", "TOP.ZIP [3]\r\n");
    writeFile(dir / "board/z/FILES.BBS", "LAST.ZIP [7]\r\n");
    writeFile(dir / "cfg.txt", configText("board", "Heading", "ansi.bbs", "plain.bbs"));
    int folder = open((dir / "board").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(folder, 0);
    std::string closed = "board";  // the path of the folder the run may not read
    for (int level = 1; level <= kLevels; ++level) {
      ASSERT_EQ(mkdirat(folder, folderName.c_str(), 0755), 0);
      if (level <= c.closedLevel) closed += "/" + folderName;
      if (level == c.closedLevel) {
        ASSERT_EQ(fchmodat(folder, folderName.c_str(), 0700, 0), 0);
      }
      int next = openat(folder, folderName.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      close(folder);
      ASSERT_GE(folder = next, 0);
    }
    writeAt(folder, "FILES.BBS", "DEEP.ZIP [5]\r\n");
    close(folder);
    ProgramOptions options;
    options.directory = dir.path();
    options.arguments = {"--from", "files-bbs", "cfg.txt"};
    if (c.closedLevel > 0) {
      // The run's folder is the unprivileged user's; the tree is root's.
      ASSERT_EQ(chown(dir.path().c_str(), 65534, 65534), 0);
      options.unprivileged = true;
    }
    ProgramResult result = runZelvorin(options);
    if (c.closedLevel == 0) {
      EXPECT_EQ(result.exitStatus, 0) << result.standardError;
      EXPECT_EQ(result.standardError, "");
      // "aaa.../FILES.BBS" sorts between "FILES.BBS" and "z/FILES.BBS".
      EXPECT_EQ(
          readFile(dir / "file1.dat"),
          recordLine("TOP.ZIP", "3") + recordLine("DEEP.ZIP", "5") + recordLine("LAST.ZIP", "7"));
    } else {
      if (result.exitStatus == 125) GTEST_SKIP() << "could not run as another user";
      EXPECT_EQ(result.exitStatus, 1);
      EXPECT_EQ(result.standardError, errorLine("zelvorin: cannot read the folder \"" + closed +
                                                "\": Permission denied"));
    }
  }
}

}  // namespace
