// Two runs in one working folder, as when a cron run overlaps a manual one: the second fails at
// once and touches nothing, and the lock leaves no file behind.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <thread>

#include "support/listing_builder.h"
#include "support/program_run.h"
#include "support/temp_dir.h"

namespace {

using namespace testing_support;

TEST(OverlappingRunsTest, ASecondRunInTheSameFolderFailsAtOnceAndTouchesNothing) {
  TempDir dir;
  // The first run waits for its listing, a named pipe, while it holds the folder.
  ASSERT_EQ(mkfifo((dir / "files.lst").c_str(), 0644), 0);
  writeFile(dir / "cfg.txt", configText("files.lst", "Heading", "ansi.bbs", "plain.bbs"));
  writeFile(dir / "plain.bbs", "OLD PLAIN\r\n");
  ProgramOptions options;
  options.directory = dir.path();
  options.arguments = {"cfg.txt"};
  RunningProgram first(zelvorinBinary(), options);
  int fd = -1;
  for (int i = 0; i < 500 && fd < 0; ++i) {
    fd = open((dir / "files.lst").c_str(), O_WRONLY | O_NONBLOCK);  // fails until it is opened
    if (fd < 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_GE(fd, 0) << "the first run never opened its listing";
  // With the listing's first line, which tells its text from UTF-16, it goes on to make its record
  // file, and then waits for the rest.
  fcntl(fd, F_SETFL, 0);
  std::string listing = listingOf({{"ROCKET.ZIP", "37"}});
  std::size_t firstLine = listing.find("\r\n") + 2;
  ASSERT_EQ(write(fd, listing.data(), firstLine), static_cast<ssize_t>(firstLine));
  for (int i = 0; i < 500 && !fileExists(dir / "file1.dat"); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_TRUE(fileExists(dir / "file1.dat")) << "the first run never began its scan";
  std::this_thread::sleep_for(std::chrono::milliseconds(50));

  auto before = directoryContents(dir.path());
  ProgramResult second = runZelvorin(dir.path(), {"cfg.txt"});
  EXPECT_EQ(second.exitStatus, 1);
  EXPECT_EQ(second.standardError, "zelvorin: another run is working in this folder\n");
  EXPECT_EQ(second.standardOutput, "");
  EXPECT_EQ(directoryContents(dir.path()), before);

  std::size_t rest = listing.size() - firstLine;
  ASSERT_EQ(write(fd, listing.data() + firstLine, rest), static_cast<ssize_t>(rest));
  close(fd);
  ProgramResult result = first.wait();
  EXPECT_EQ(result.exitStatus, 0) << result.standardError;
  // What a run leaves, and nothing for the lock.
  std::set<std::string> names;
  for (const auto& [name, bytes] : directoryContents(dir.path())) names.insert(name);
  EXPECT_EQ(names, (std::set<std::string>{"ansi.bbs", "cfg.txt", "file1.dat", "file4.dat",
                                          "files.lst", "plain.bbs", "zelvorin.dat"}));
  // And the folder is free again.
  std::remove((dir / "files.lst").c_str());
  writeFile(dir / "files.lst", listing);
  EXPECT_EQ(runZelvorin(dir.path(), {"cfg.txt"}).exitStatus, 0);
}

TEST(OverlappingRunsTest, RunsFromTwoFoldersThatWriteTheSameBulletinsNeverMixThem) {
  // Two working folders, one folder of bulletins, as when a sysop runs the job by hand from home
  // while the nightly one runs from its own folder.
  TempDir dir;
  std::filesystem::create_directories(dir / "nightly");
  std::filesystem::create_directories(dir / "manual");
  std::filesystem::create_directories(dir / "board");
  ASSERT_EQ(mkfifo((dir / "nightly/files.lst").c_str(), 0644), 0);
  writeFile(dir / "manual/files.lst", listingOf({{"MANUAL.ZIP", "5"}}));
  for (const char* folder : {"nightly", "manual"}) {
    writeFile(dir / (std::string(folder) + "/cfg.txt"),
              configText("files.lst", folder, "../board/top.ans", "../board/top.asc"));
  }
  writeFile(dir / "board/top.asc", "OLD PLAIN\r\n");
  writeFile(dir / "board/top.ans", "OLD COLOUR\r\n");
  ProgramOptions options;
  options.directory = dir / "nightly";
  options.arguments = {"cfg.txt"};
  RunningProgram first(zelvorinBinary(), options);
  int fd = -1;
  for (int i = 0; i < 500 && fd < 0; ++i) {
    fd = open((dir / "nightly/files.lst").c_str(), O_WRONLY | O_NONBLOCK);
    if (fd < 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_GE(fd, 0) << "the first run never opened its listing";

  auto before = directoryContents(dir / "board");
  ProgramResult second = runZelvorin(dir / "manual", {"cfg.txt"});
  EXPECT_EQ(second.exitStatus, 1);
  EXPECT_EQ(second.standardError, "zelvorin: another run is writing bulletins in folder \"" +
                                      std::filesystem::canonical(dir / "board").string() + "\"\n");
  EXPECT_EQ(second.standardOutput, "");
  EXPECT_EQ(directoryContents(dir / "board"), before);
  EXPECT_FALSE(fileExists(dir / "manual/file1.dat")) << "the second run cleared its work files";

  fcntl(fd, F_SETFL, 0);
  std::string listing = listingOf({{"NIGHTLY.ZIP", "37"}});
  ASSERT_EQ(write(fd, listing.data(), listing.size()), static_cast<ssize_t>(listing.size()));
  close(fd);
  ProgramResult result = first.wait();
  EXPECT_EQ(result.exitStatus, 0) << result.standardError;
  // One run's table in both bulletins; and the folder is free again.
  EXPECT_NE(readFile(dir / "board/top.asc").find("NIGHTLY.ZIP"), std::string::npos);
  EXPECT_NE(readFile(dir / "board/top.ans").find("NIGHTLY.ZIP"), std::string::npos);
  ProgramResult later = runZelvorin(dir / "manual", {"cfg.txt"});
  EXPECT_EQ(later.exitStatus, 0) << later.standardError;
  EXPECT_NE(readFile(dir / "board/top.asc").find("MANUAL.ZIP"), std::string::npos);
  EXPECT_NE(readFile(dir / "board/top.ans").find("MANUAL.ZIP"), std::string::npos);
}

TEST(OverlappingRunsTest, TwoRunsThatKeepOneStateFileNeverBothWriteIt) {
  // Each its own working folder and bulletins, one state file: the second run fails at once.
  TempDir dir;
  for (const char* folder : {"nightly", "manual", "state"}) {
    std::filesystem::create_directories(dir / folder);
  }
  ASSERT_EQ(mkfifo((dir / "nightly/files.lst").c_str(), 0644), 0);
  writeFile(dir / "manual/files.lst", listingOf({{"MANUAL.ZIP", "5"}}));
  for (const char* folder : {"nightly", "manual"}) {
    writeFile(dir / (std::string(folder) + "/cfg.txt"),
              configText("files.lst", folder, "top.ans", "top.asc"));
    writeFile(dir / (std::string(folder) + "/top.asc"), "OLD PLAIN\r\n");
  }
  const std::string state =
      "zelvorin state 1\nlongest-period 0\nsnapshot 2027-01-07 03:30\n\"MANUAL.ZIP\" 3\nend\n";
  writeFile(dir / "state/TOPDL.STA", state);
  ProgramOptions options;
  options.directory = dir / "nightly";
  options.arguments = {"--state", "../state/TOPDL.STA", "cfg.txt"};
  options.environment = {{"ZELVORIN_TEST_NOW", "2027-01-08T03:30"}};
  RunningProgram first(zelvorinBinary(), options);
  int fd = -1;
  for (int i = 0; i < 500 && fd < 0; ++i) {
    fd = open((dir / "nightly/files.lst").c_str(), O_WRONLY | O_NONBLOCK);
    if (fd < 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_GE(fd, 0) << "the first run never opened its listing";

  auto before = directoryContents(dir / "manual");
  ProgramResult second = runZelvorin(dir / "manual", {"--state", "../state/TOPDL.STA", "cfg.txt"},
                                     {{"ZELVORIN_TEST_NOW", "2027-01-08T03:31"}});
  EXPECT_EQ(second.exitStatus, 1);
  EXPECT_EQ(second.standardError,
            "zelvorin: another run is writing the state file \"../state/TOPDL.STA\" in folder \"" +
                std::filesystem::canonical(dir / "state").string() + "\"\n");
  EXPECT_EQ(second.standardOutput, "");
  EXPECT_EQ(directoryContents(dir / "manual"), before);
  EXPECT_EQ(readFile(dir / "state/TOPDL.STA"), state);

  fcntl(fd, F_SETFL, 0);
  std::string listing = listingOf({{"NIGHTLY.ZIP", "37"}});
  ASSERT_EQ(write(fd, listing.data(), listing.size()), static_cast<ssize_t>(listing.size()));
  close(fd);
  ProgramResult result = first.wait();
  EXPECT_EQ(result.exitStatus, 0) << result.standardError;
  // The first run's snapshot: MANUAL.ZIP gone, NIGHTLY.ZIP added.
  EXPECT_EQ(readFile(dir / "state/TOPDL.STA"),
            state.substr(0, state.size() - 4) +
                "snapshot 2027-01-08 03:30\n\"NIGHTLY.ZIP\" 37\n\"MANUAL.ZIP\" gone\nend\n");
}

}  // namespace
