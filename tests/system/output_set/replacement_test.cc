// The outputs put in place together through Files: what comes before the first rename, what
// comes between the renames (nothing), and what a failure after a rename brings back.
#include "system/output_set/replacement.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "support/failure_of.h"
#include "support/fake_services.h"
#include "support/host.h"
#include "system/files/files.h"

namespace {

using testing_support::failureOf;
using testing_support::FakeServices;
using testing_support::Operation;
using testing_support::readFile;
using testing_support::writeFile;

const auto kOldTime = std::filesystem::file_time_type(std::chrono::hours(24 * 365 * 31));
const std::vector<std::string> kNames = {"plain.bbs", "ansi.bbs", "zelvorin.dat"};

void writeOld(FakeServices& fx) {
  for (const std::string& name : kNames) {
    writeFile(fx.path(name), "old " + name + "\r\n");
    std::filesystem::last_write_time(fx.path(name), kOldTime);
  }
}

ino_t inodeOf(FakeServices& fx, const std::string& name) {
  struct stat st {};
  return ::stat(fx.path(name).c_str(), &st) == 0 ? st.st_ino : 0;
}

// Writes `bytes` to each output, whole, and puts them in place.
void replace(FakeServices& fx, const std::vector<std::string>& bytes) {
  for (std::size_t i = 0; i < kNames.size(); ++i) {
    fx.files.openForWriting(1, kNames[i], sys::Files::Writing::kReplaceWhole);
    fx.files.writeText(1, bytes[i]);
    fx.files.closeFile(1);
  }
  fx.outputs.putInPlace();
}

const std::vector<std::string> kNew = {"new plain\r\n", "new colour\r\n", "new preview\r\n"};

TEST(ReplacementTest, TheRenamesFollowOneAnotherAfterEverythingElse) {
  FakeServices fx;
  writeOld(fx);
  replace(fx, kNew);
  const std::vector<std::string>& log = fx.fileSystem.log();
  std::vector<std::size_t> renames;
  for (std::size_t i = 0; i < log.size(); ++i) {
    if (log[i].starts_with("rename ")) renames.push_back(i);
  }
  ASSERT_EQ(renames.size(), 3u);
  EXPECT_EQ(renames[1], renames[0] + 1);
  EXPECT_EQ(renames[2], renames[0] + 2);
  // Then the folder.
  ASSERT_LT(renames[2] + 1, log.size());
  EXPECT_TRUE(log[renames[2] + 1].starts_with("sync ") && log[renames[2] + 1].ends_with("/"))
      << log[renames[2] + 1];
  // Each new file was synced, given its mode and closed, and each old one kept, before them.
  int syncs = 0, modes = 0, links = 0;
  for (std::size_t i = 0; i < renames[0]; ++i) {
    syncs += log[i].starts_with("sync ") && log[i].find(".zelvorin-") != std::string::npos &&
             log[i].ends_with(".tmp");
    modes += log[i].starts_with("set-permissions ");
    links += log[i].starts_with("link ");
  }
  EXPECT_EQ(syncs, 3);
  EXPECT_EQ(modes, 3);
  EXPECT_EQ(links, 3);
  EXPECT_TRUE(fx.fileSystem.openDescriptors().empty());
  for (std::size_t i = 0; i < kNames.size(); ++i) EXPECT_EQ(readFile(fx.path(kNames[i])), kNew[i]);
}

TEST(ReplacementTest, NewBytesThatAreTheOldOnesNeverGoToTheDisk) {
  FakeServices fx;
  writeOld(fx);
  ino_t colour = inodeOf(fx, "ansi.bbs");
  auto stamp = std::filesystem::last_write_time(fx.path("ansi.bbs"));
  replace(fx, {kNew[0], "old ansi.bbs\r\n", kNew[2]});
  // Only the two new files that go in place are flushed; the colour bulletin stays as it was.
  int syncs = 0;
  for (const std::string& entry : fx.fileSystem.log()) {
    syncs += entry.starts_with("sync ") && entry.ends_with(".tmp");
  }
  EXPECT_EQ(syncs, 2);
  EXPECT_EQ(inodeOf(fx, "ansi.bbs"), colour);
  EXPECT_EQ(std::filesystem::last_write_time(fx.path("ansi.bbs")), stamp);
  EXPECT_EQ(readFile(fx.path("plain.bbs")), kNew[0]);
}

TEST(ReplacementTest, ATargetWrittenIntoIsWrittenBeforeTheRenames) {
  FakeServices fx;
  writeOld(fx);
  std::filesystem::create_hard_link(fx.path("plain.bbs"), fx.path("plain.lnk"));
  replace(fx, kNew);
  const std::vector<std::string>& log = fx.fileSystem.log();
  auto firstRename = std::find_if(log.begin(), log.end(),
                                  [](const std::string& e) { return e.starts_with("rename "); });
  auto written = std::find_if(log.begin(), log.end(), [](const std::string& e) {
    return e.starts_with("truncate ") && e.ends_with("/plain.bbs");
  });
  ASSERT_NE(written, log.end());
  EXPECT_LT(written, firstRename);
  EXPECT_EQ(std::count_if(firstRename, log.end(),
                          [](const std::string& e) { return e.starts_with("rename "); }),
            2);
  EXPECT_EQ(readFile(fx.path("plain.lnk")), kNew[0]);
  EXPECT_EQ(inodeOf(fx, "plain.lnk"), inodeOf(fx, "plain.bbs"));
}

TEST(ReplacementTest, AFailedRenameBringsBackTheOldFiles) {
  if (testing_support::hostIsWindows()) GTEST_SKIP() << "inodes and modes are POSIX's";
  struct Case {
    const char* what;
    bool hardLinks;  // the file system makes them: the old file itself comes back
  } cases[] = {{"with hard links", true}, {"without hard links", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FakeServices fx;
    writeOld(fx);
    ::chmod(fx.path("plain.bbs").c_str(), 0640);
    ino_t before = inodeOf(fx, "plain.bbs");
    if (!c.hardLinks) {
      // A file system without hard links, which cannot swap two names either.
      for (int n = 1; n <= 3; ++n) {
        fx.fileSystem.failAt(Operation::kLink, n, EPERM);
        fx.fileSystem.failAt(Operation::kExchange, n, ENOTSUP);
      }
    }
    fx.fileSystem.failAt(Operation::kRename, 2, EIO);
    EXPECT_EQ(failureOf([&] { replace(fx, kNew); }),
              "cannot write \"ansi.bbs\": Input/output error");
    for (const std::string& name : kNames) {
      EXPECT_EQ(readFile(fx.path(name)), "old " + name + "\r\n") << name;
      EXPECT_EQ(std::filesystem::last_write_time(fx.path(name)), kOldTime) << name;
    }
    // Without a kept name the old inode is freed, and its number may come back: only the kept
    // name says for certain that the file is the old one.
    if (c.hardLinks) {
      EXPECT_EQ(inodeOf(fx, "plain.bbs"), before);
    }
    struct stat st {};
    ASSERT_EQ(::stat(fx.path("plain.bbs").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(fx.dir.path())) {
      std::string name = entry.path().filename().string();
      if (name.starts_with(".zelvorin-")) left.push_back(name);
    }
    EXPECT_EQ(left, std::vector<std::string>{});
    EXPECT_TRUE(fx.fileSystem.openDescriptors().empty());
  }
}

}  // namespace
