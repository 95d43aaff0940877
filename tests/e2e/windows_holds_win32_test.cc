// The Windows program end to end on files that other processes hold and on the working folder's
// lock: a file held open without sharing is waited for wherever the run meets it (the old
// bulletin read, a hard-linked bulletin written in place, the listing), replaced files keep the
// old file's attributes, and the lock is one per folder, whatever its name.
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "e2e/windows_run.h"

namespace {

using namespace testing_support;

DWORD attributesOf(const std::string& path) { return GetFileAttributesA(path.c_str()); }

TEST_F(WindowsRunTest, AFileHeldWithoutSharingIsWaitedForWhereverTheRunMeetsIt) {
  struct Case {
    const char* what;
    const char* held;  // the name the node holds
    DWORD sharing;     // what it lets others do meanwhile
  } cases[] = {
      {"the old plain bulletin, read first", "plain.bbs", 0},
      {"a bulletin with a second name, written in place", "link.bbs", FILE_SHARE_READ},
      {"the listing", "files.lst", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    writeOldOutput();
    std::filesystem::remove(dir / "link.bbs");
    ASSERT_TRUE(CreateHardLinkA((dir / "link.bbs").c_str(), (dir / "plain.bbs").c_str(), nullptr));
    NodeHolding node(dir / c.held, c.sharing);
    ASSERT_TRUE(node.holds());
    double seconds = 0;
    ProgramResult result = runReleasingAfterTwoSeconds(node, seconds);
    EXPECT_EQ(result.exitStatus, 0) << result.standardError;
    EXPECT_EQ(result.standardError, "");
    EXPECT_GE(seconds, 2.0);
    expectNewOutput();
    // Written in place: the other name has the new bytes too.
    EXPECT_EQ(readFile(dir / "link.bbs"), readFile(dir / "plain.bbs"));
    EXPECT_EQ(temporaryFiles(), std::vector<std::string>{});
  }
}

TEST_F(WindowsRunTest, AFileHeldPastTheRetryTimeIsInUseByAnotherProcess) {
  struct Case {
    const char* held;
    const char* message;
  } cases[] = {
      {"plain.bbs",
       "cannot read plain bulletin \"plain.bbs\": the file is in use by another "
       "process"},
      {"files.lst", "cannot open listing \"files.lst\": the file is in use by another process"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.held);
    writeOldOutput();
    NodeHolding node(dir / c.held, 0);
    ASSERT_TRUE(node.holds());
    auto start = Clock::now();
    ProgramResult result = run();
    double seconds = secondsSince(start);
    node.release();
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_EQ(result.standardError, errorLine(std::string("zelvorin: ") + c.message));
    EXPECT_GE(seconds, 10.0);
    expectOldOutput();
    EXPECT_EQ(temporaryFiles(), std::vector<std::string>{});
  }
}

TEST_F(WindowsRunTest, ReplacedFilesKeepTheOldFilesAttributesAndNewOnesTheFoldersDefaults) {
  constexpr DWORD kKept = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE;
  writeOldOutput();
  ASSERT_TRUE(SetFileAttributesA((dir / "plain.bbs").c_str(), FILE_ATTRIBUTE_HIDDEN));
  ASSERT_TRUE(SetFileAttributesA((dir / "ansi.bbs").c_str(), FILE_ATTRIBUTE_NORMAL));
  ASSERT_TRUE(SetFileAttributesA((dir / "zelvorin.dat").c_str(),
                                 FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE));
  std::map<std::string, DWORD> before;
  for (const char* name : {"plain.bbs", "ansi.bbs", "zelvorin.dat"}) {
    before[name] = attributesOf(dir / name) & kKept;
  }
  ProgramResult result = run();
  EXPECT_EQ(result.exitStatus, 0) << result.standardError;
  expectNewOutput();
  for (const auto& [name, attributes] : before) {
    EXPECT_EQ(attributesOf(dir / name) & kKept, attributes) << name;
  }

  // Files made new get what any new file in the folder gets: neither hidden nor a system file.
  TempDir other;
  writeFile(other / "files.lst", smallListing());
  writeFile(other / "cfg.txt", configText("files.lst", "Top", "new.ans", "new.asc"));
  result = runZelvorin(other.path(), {"cfg.txt"});
  EXPECT_EQ(result.exitStatus, 0) << result.standardError;
  for (const char* name : {"new.ans", "new.asc", "zelvorin.dat"}) {
    EXPECT_EQ(attributesOf(other / name) & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM), 0u)
        << name;
  }
}

// A run that holds `folder`: it reads its listing from a pipe that the test feeds with its first
// line (which tells its text from UTF-16, before file1.dat is made) and the rest only at finish().
class HoldingRun {
 public:
  explicit HoldingRun(const std::string& folder) {
    writeFile(folder + "/cfg.txt", configText("KYBD:", "Top", "ansi.bbs", "plain.bbs"));
    ProgramOptions options;
    options.directory = folder;
    options.arguments = {"cfg.txt"};
    options.inputPipe = true;
    program_ = std::make_unique<RunningProgram>(zelvorinBinary(), options);
    program_->writeInput(listing_.substr(0, firstLine_));
    for (int i = 0; i < 500 && !fileExists(folder + "/file1.dat"); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    started_ = fileExists(folder + "/file1.dat");
  }
  bool started() const { return started_; }
  // For a run that did not start as it should: how it ended once given the rest of its listing.
  std::string outcome() {
    ProgramResult result = finish();
    return "exit status " + std::to_string(result.exitStatus) +
           ", standard error: " + result.standardError;
  }
  ProgramResult finish() {
    program_->writeInput(listing_.substr(firstLine_));
    program_->closeInput();
    return program_->wait();
  }

 private:
  std::string listing_ = smallListing();
  std::size_t firstLine_ = listing_.find("\r\n") + 2;
  std::unique_ptr<RunningProgram> program_;
  bool started_ = false;
};

ProgramResult runIn(const std::string& folder) {
  writeFile(folder + "/files.lst", smallListing());
  writeFile(folder + "/cfg.txt", configText("files.lst", "Top", "ansi.bbs", "plain.bbs"));
  return runZelvorin(folder, {"cfg.txt"});
}

TEST_F(WindowsRunTest, TheWorkingFoldersLockIsThatFoldersWhateverItsName) {
  // Folders whose names once made one lock: "\" and "_" alike, and paths alike as far as a name
  // of the system's objects goes (260 characters with the lock's own 16 before them). Wine starts
  // no program in a folder whose path is longer than that.
  std::string stem = dir.path();
  while (stem.size() < 200) stem += "/" + std::string(40, 'd');
  stem += "/" + std::string(249 - stem.size(), 'e');
  struct Case {
    std::string held, other;
  } cases[] = {
      {dir / "x/y", dir / "x_y"},
      {stem + "/one", stem + "/two"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.other);
    std::filesystem::create_directories(c.held);
    std::filesystem::create_directories(c.other);
    HoldingRun first(c.held);
    ASSERT_TRUE(first.started()) << "the first run never began its scan; " << first.outcome();
    ProgramResult second = runIn(c.other);
    EXPECT_EQ(second.exitStatus, 0) << second.standardError;
    EXPECT_EQ(lines(readFile(c.other + "/plain.bbs")), 19);
    // The held folder itself, named another way, is still locked.
    std::string shouted = c.held;
    for (std::size_t i = c.held.rfind('/') + 1; i < shouted.size(); ++i) {
      shouted[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(shouted[i])));
    }
    ProgramResult third = runIn(shouted);
    EXPECT_EQ(third.exitStatus, 1);
    EXPECT_EQ(third.standardError, errorLine("zelvorin: another run is working in this folder"));
    ProgramResult result = first.finish();
    EXPECT_EQ(result.exitStatus, 0) << result.standardError;
  }
}

}  // namespace
