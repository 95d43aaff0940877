// "Read-only" is said only of a file that is there and read-only; a bulletin that cannot be
// made, or that another user owns, is named with the reason the system gives. Folders without
// write permission and other users are POSIX's.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "support/host.h"
#include "support/listing_builder.h"
#include "support/program_run.h"
#include "support/temp_dir.h"

namespace {

using namespace testing_support;

TEST(MessagesTest, ReadOnlyIsSaidOfAFileThatIsThereAndReadOnly) {
  if (geteuid() != 0) GTEST_SKIP() << "runs the program as another user, which needs root";
  struct Case {
    const char* what;
    bool exists;
    mode_t mode;  // the bulletin's, when it exists
    std::string message;
  } cases[] = {
      {"a bulletin that is read-only", true, 0444,
       "cannot create plain bulletin \"BULL/TOP.ASC\": the file is read-only"},
      {"a bulletin another user may not write", true, 0644,
       "cannot create plain bulletin \"BULL/TOP.ASC\": Permission denied"},
      {"a bulletin that cannot be made", false, 0,
       "cannot create plain bulletin \"BULL/TOP.ASC\": cannot write in the folder \"DIR/BULL\": "
       "Permission denied"},
  };
  for (Case c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    if (std::size_t at = c.message.find("DIR"); at != std::string::npos) {
      c.message.replace(at, 3, dir.path());
    }
    // The run's folder is the unprivileged user's; the bulletins' folder is root's.
    ASSERT_TRUE(giveToUnprivilegedUser(dir.path()));
    ASSERT_EQ(mkdir((dir / "BULL").c_str(), 0755), 0);
    writeFile(dir / "files.lst", listingOf({{"ROCKET.ZIP", "37"}}));
    writeFile(dir / "cfg.txt", configText("files.lst", "Heading", "ansi.bbs", "BULL/TOP.ASC"));
    if (c.exists) {
      writeFile(dir / "BULL/TOP.ASC", "OLD PLAIN\r\n");
      ASSERT_EQ(chmod((dir / "BULL/TOP.ASC").c_str(), c.mode), 0);
    }
    ProgramOptions options;
    options.directory = dir.path();
    options.arguments = {"cfg.txt"};
    options.unprivileged = true;
    ProgramResult result = runZelvorin(options);
    if (result.exitStatus == 125) GTEST_SKIP() << "could not run as another user";
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_EQ(result.standardError, errorLine("zelvorin: " + c.message));
    if (c.exists) {
      EXPECT_EQ(readFile(dir / "BULL/TOP.ASC"), "OLD PLAIN\r\n");
    } else {
      EXPECT_FALSE(fileExists(dir / "BULL/TOP.ASC"));
    }
  }
}

}  // namespace
