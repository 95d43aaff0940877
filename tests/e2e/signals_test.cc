// Signals at the built program: the break key ends waits that would not end by themselves, and
// SIGTERM and SIGHUP stop a run anywhere with their message and status, leaving the three outputs
// all old or all new and no temporary file.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "support/listing_builder.h"
#include "support/program_run.h"
#include "support/temp_dir.h"
#include "support/tmux_pane.h"

namespace {

using namespace testing_support;
using Clock = std::chrono::steady_clock;

const std::string kTitle = "Zelvorin (V 1.2) By the Zelvorin developers";

bool anyTemporaryFile(const std::string& directory) {
  for (const auto& entry : std::filesystem::directory_iterator(directory)) {
    if (entry.path().filename().string().starts_with(".zelvorin-")) return true;
  }
  return false;
}

// Runs the program in an 80x25 pane on a listing that never gives a line, presses Ctrl-C once
// the scan has begun, and gives how long the program took to end after the key.
double breakWhileWaiting(const TempDir& terminal, const TempDir& run, const std::string& listing,
                         int& exitStatus, std::vector<std::string>& rows) {
  writeFile(run / "cfg.txt", configText(listing, "Heading", "ansi.bbs", "plain.bbs"));
  std::string command = "env -u COMSPEC LANG=C.UTF-8 " + shellQuote(zelvorinBinary()) +
                        " cfg.txt 2>" + shellQuote(terminal / "stderr");
  TmuxPane pane(terminal.path(), run.path(), command);
  EXPECT_TRUE(pane.waitForText("Analyzing file listing.....", 10));
  std::this_thread::sleep_for(std::chrono::milliseconds(100));  // well into the wait
  auto pressed = Clock::now();
  pane.sendKeys("C-c");
  while ((exitStatus = pane.exitStatusNow()) < 0 &&
         Clock::now() - pressed < std::chrono::seconds(10)) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  double seconds = std::chrono::duration<double>(Clock::now() - pressed).count();
  pane.waitForExit(1);  // lets the pane draw the last bytes
  rows = pane.rows();
  return seconds;
}

TEST(SignalsTest, CtrlCEndsWaitsThatWouldNotEndByThemselves) {
  struct Case {
    const char* what;
    std::string listing;  // made in the run's folder when it is a named pipe
  } cases[] = {
      {"a named pipe that no one writes to", "files.lst"},
      {"a listing that never ends a line", "/dev/zero"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir terminal, run;
    if (c.listing == "files.lst") {
      ASSERT_EQ(mkfifo((run / "files.lst").c_str(), 0644), 0);
    }
    writeFile(run / "plain.bbs", "OLD PLAIN\r\n");
    int exitStatus = -1;
    std::vector<std::string> rows;
    double seconds = breakWhileWaiting(terminal, run, c.listing, exitStatus, rows);
    EXPECT_EQ(exitStatus, 130);
    // The key, the program's end and the terminal's report take a few milliseconds between them;
    // the program itself notices the key within 100 ms.
    EXPECT_LT(seconds, 0.5);
    std::printf("[ measured ] %s: ended %.0f ms after Ctrl-C\n", c.what, seconds * 1000);
    EXPECT_EQ(rows[0], kTitle);
    EXPECT_EQ(rows[2], "Killing old data files.....");
    EXPECT_EQ(rows[4], "Analyzing file listing.....");
    EXPECT_EQ(rows[5], "*Break*");
    EXPECT_EQ(readFile(terminal / "stderr"), "");
    EXPECT_EQ(readFile(run / "plain.bbs"), "OLD PLAIN\r\n");
  }
}

TEST(SignalsTest, SigtermOnATerminalSaysSoAndLeavesTheNormalAttributes) {
  TempDir terminal, run;
  ASSERT_EQ(mkfifo((run / "files.lst").c_str(), 0644), 0);
  writeFile(run / "cfg.txt", configText("files.lst", "Heading", "ansi.bbs", "plain.bbs"));
  // The shell writes a word after the program ends, in whatever attributes it left.
  std::string command = "env -u COMSPEC LANG=C.UTF-8 sh -c 'echo $$ > " +
                        shellQuote(terminal / "pid") + "; exec " + shellQuote(zelvorinBinary()) +
                        " cfg.txt' 2>" + shellQuote(terminal / "stderr") +
                        "; status=$?; printf after; (exit $status)";
  TmuxPane pane(terminal.path(), run.path(), command);
  ASSERT_TRUE(pane.waitForText("Analyzing file listing.....", 10));
  pid_t pid = std::stoi(readFile(terminal / "pid"));
  kill(pid, SIGTERM);
  EXPECT_EQ(pane.waitForExit(10), 143);
  EXPECT_EQ(readFile(terminal / "stderr"), "zelvorin: stopped by SIGTERM\n");
  PaneScreen screen = pane.cells();
  std::vector<std::string> rows = pane.rows();
  EXPECT_EQ(rows[4], "Analyzing file listing.....");
  EXPECT_EQ(rows[5], "after");
  EXPECT_EQ(screen[5][0].foreground, -1);  // the terminal's own colours again
  EXPECT_FALSE(screen[5][0].bold);
}

TEST(SignalsTest, AStopIgnoredAtTheStartStaysIgnored) {
  // A hangup under nohup, a break key as a script leaves it for a job it starts in the background
  // with "&".
  struct IgnoreBrokenPipes {  // a program that went would end the test at the write below
    void (*previous)(int) = signal(SIGPIPE, SIG_IGN);
    ~IgnoreBrokenPipes() { signal(SIGPIPE, previous); }
  } ignoreBrokenPipes;
  for (int ignored : {SIGHUP, SIGINT}) {
    SCOPED_TRACE(strsignal(ignored));
    TempDir dir;
    ASSERT_EQ(mkfifo((dir / "files.lst").c_str(), 0644), 0);
    writeFile(dir / "cfg.txt", configText("files.lst", "Heading", "ansi.bbs", "plain.bbs"));
    ProgramOptions options;
    options.directory = dir.path();
    options.arguments = {"cfg.txt"};
    options.ignoredSignals = {ignored};
    RunningProgram program(zelvorinBinary(), options);
    int fd = -1;
    for (int i = 0; i < 500 && fd < 0; ++i) {
      fd = open((dir / "files.lst").c_str(), O_WRONLY | O_NONBLOCK);  // fails until it is opened
      if (fd < 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_GE(fd, 0);
    kill(program.pid(), ignored);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    fcntl(fd, F_SETFL, 0);
    std::string listing = listingOf({{"ROCKET.ZIP", "37"}});
    ASSERT_EQ(write(fd, listing.data(), listing.size()), static_cast<ssize_t>(listing.size()));
    close(fd);
    ProgramResult result = program.wait();
    EXPECT_EQ(result.exitStatus, 0) << result.standardError;
    EXPECT_EQ(result.standardError, "");
  }
}

TEST(SignalsTest, AStopEndsTheRunWhileTheTerminalTakesNoOutput) {
  struct Case {
    int signal;
    int exitStatus;
    std::string message;
  } cases[] = {
      {SIGTERM, 143, "zelvorin: stopped by SIGTERM\n"},
      {SIGINT, 130, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.signal == SIGTERM ? "SIGTERM" : "SIGINT");
    TempDir terminal, run;
    ASSERT_EQ(mkfifo((run / "files.lst").c_str(), 0644), 0);
    writeFile(run / "cfg.txt", configText("files.lst", "Heading", "ansi.bbs", "plain.bbs"));
    std::string command = "env -u COMSPEC LANG=C.UTF-8 sh -c 'echo $$ > " +
                          shellQuote(terminal / "pid") + "; exec " + shellQuote(zelvorinBinary()) +
                          " cfg.txt' 2>" + shellQuote(terminal / "stderr");
    TmuxPane pane(terminal.path(), run.path(), command);
    ASSERT_TRUE(pane.waitForText("Analyzing file listing.....", 10));
    int fd = open((run / "files.lst").c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    // Ctrl-S stops the terminal's output; the listing's lines make the program show row 7.
    pane.sendKeys("C-s");
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    std::string lines;
    for (int i = 0; i < 200; ++i) lines += listingOf({{"F" + std::to_string(i) + ".ZIP", "3"}});
    ASSERT_EQ(write(fd, lines.data(), lines.size()), static_cast<ssize_t>(lines.size()));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    pid_t pid = std::stoi(readFile(terminal / "pid"));
    auto sent = Clock::now();
    kill(pid, c.signal);
    int exitStatus = -1;
    while ((exitStatus = pane.exitStatusNow()) < 0 &&
           Clock::now() - sent < std::chrono::seconds(5)) {
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    double seconds = std::chrono::duration<double>(Clock::now() - sent).count();
    std::printf("[ measured ] %s with the terminal stopped: ended %.0f ms after the signal\n",
                c.signal == SIGTERM ? "SIGTERM" : "SIGINT", seconds * 1000);
    pane.sendKeys("C-q");
    if (exitStatus < 0) exitStatus = pane.waitForExit(10);
    close(fd);
    EXPECT_LT(seconds, 5.0) << "the stop waited for the terminal";
    EXPECT_EQ(exitStatus, c.exitStatus);
    EXPECT_EQ(readFile(terminal / "stderr"), c.message);
  }
}

TEST(SignalsTest, AStopReachesTheCommandsWholeGroupAndWaitsOnlyForTheCommand) {
  struct Case {
    const char* what;
    const char* hook;  // what the interpreter does for TYPE, after saying it has started
    double within;     // seconds the run may take to end after SIGTERM, well above what it needs
  } cases[] = {
      {"a child that holds the output", "sleep 20", 1.5},
      {"a command that ignores the stop", "trap '' TERM; while :; do sleep 1; done", 4.0},
      {"a grandchild in a session of its own that holds the output",
       "setsid sh -c 'echo $$ > away.pid; exec sleep 20' & sleep 20", 1.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    writeFile(dir / "files.lst", listingOf({{"ROCKET.ZIP", "37"}}));
    writeFile(dir / "cfg.txt", configText("files.lst", "Heading", "ansi.bbs", "plain.bbs"));
    std::string comspec = dir / "hook.sh";
    writeFile(comspec, std::string("#!/bin/sh\necho $$ > hook.pid\n") +
                           "case \"$2\" in type*) : > started; " + c.hook + ";; esac\n");
    chmod(comspec.c_str(), 0755);
    ProgramOptions options;
    options.directory = dir.path();
    options.arguments = {"cfg.txt"};
    options.environment["COMSPEC"] = comspec;
    RunningProgram program(zelvorinBinary(), options);
    for (int i = 0; i < 500 && !fileExists(dir / "started"); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_TRUE(fileExists(dir / "started"));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    auto sent = Clock::now();
    kill(program.pid(), SIGTERM);
    // A run that does not end is ended here, the hook with it, so that the test itself ends.
    std::atomic<bool> ended{false};
    std::thread watchdog([&] {
      while (!ended && Clock::now() - sent < std::chrono::seconds(10)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
      if (!ended) {
        kill(program.pid(), SIGKILL);
        if (fileExists(dir / "hook.pid")) kill(std::stoi(readFile(dir / "hook.pid")), SIGKILL);
      }
    });
    ProgramResult result = program.wait();
    ended = true;
    watchdog.join();
    double seconds = std::chrono::duration<double>(Clock::now() - sent).count();
    std::printf("[ measured ] %s: the run ended %.0f ms after SIGTERM\n", c.what, seconds * 1000);
    if (fileExists(dir / "away.pid")) kill(std::stoi(readFile(dir / "away.pid")), SIGKILL);
    EXPECT_LT(seconds, c.within);
    EXPECT_EQ(result.exitStatus, 143);
    EXPECT_EQ(result.standardError, "zelvorin: stopped by SIGTERM (the bulletins were replaced)\n");
  }
}

// The processes whose program is `program` (as its first word holds it), from /proc.
std::vector<pid_t> processesRunning(const std::string& program) {
  std::vector<pid_t> found;
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::string commandLine;
    try {
      commandLine = readFile(entry.path().string() + "/cmdline");
    } catch (const std::exception&) {
      continue;  // it has ended meanwhile
    }
    if (commandLine.c_str() == program) found.push_back(std::stoi(name));
  }
  return found;
}

TEST(SignalsTest, WhatIsLeftOfTheCommandsGroupEndsWithItAfterAStop) {
  // A shell's background jobs start with SIGINT ignored. The sleepers run programs of unique
  // names (links to sleep), so that they can be told from every other process.
  struct Case {
    const char* what;
    int signal;
    const char* jobs;  // started by the script for TYPE
    const char* then;  // what the script does after
  } cases[] = {
      {"Ctrl-C while the script waits", SIGINT, "\"$S\" 1001 & \"$S\" 1001 &", "sleep 20"},
      {"Ctrl-C once the script has ended, its jobs holding the output", SIGINT, "\"$S\" 1001 &",
       ":"},
      {"SIGTERM, a job ignoring it", SIGTERM, "(trap '' TERM; exec \"$S\" 1001) &", "sleep 20"},
  };
  const std::string sleep = std::filesystem::canonical("/bin/sleep").string();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const std::string sleeper = dir / "sleeper", away = dir / "away";
    std::filesystem::create_symlink(sleep, sleeper);
    std::filesystem::create_symlink(sleep, away);
    struct Reaper {  // whatever the test leaves running ends with it
      std::vector<std::string> programs;
      ~Reaper() {
        for (const std::string& program : programs) {
          for (pid_t pid : processesRunning(program)) kill(pid, SIGKILL);
        }
      }
    } reaper{{sleeper, away}};
    writeFile(dir / "files.lst", listingOf({{"ROCKET.ZIP", "37"}}));
    writeFile(dir / "cfg.txt", configText("files.lst", "Heading", "ansi.bbs", "plain.bbs"));
    std::string comspec = dir / "hook.sh";
    // One more job leaves the group (setsid): it is the sysop's, and stays.
    writeFile(comspec, "#!/bin/sh\nS=" + shellQuote(sleeper) + "\ncase \"$2\" in type*) " + c.jobs +
                           " setsid " + shellQuote(away) + " 1001 & : > started; " + c.then +
                           ";; esac\n");
    chmod(comspec.c_str(), 0755);
    ProgramOptions options;
    options.directory = dir.path();
    options.arguments = {"cfg.txt"};
    options.environment["COMSPEC"] = comspec;
    RunningProgram program(zelvorinBinary(), options);
    for (int i = 0; i < 500 && !fileExists(dir / "started"); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_TRUE(fileExists(dir / "started"));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    ASSERT_FALSE(processesRunning(sleeper).empty());
    auto sent = Clock::now();
    kill(program.pid(), c.signal);
    std::atomic<bool> ended{false};
    std::thread watchdog([&] {  // a run that waits for its jobs is ended here
      while (!ended && Clock::now() - sent < std::chrono::seconds(10)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
      if (!ended) kill(program.pid(), SIGKILL);
    });
    ProgramResult result = program.wait();
    ended = true;
    watchdog.join();
    double seconds = std::chrono::duration<double>(Clock::now() - sent).count();
    EXPECT_LT(seconds, 1.5);
    EXPECT_EQ(result.exitStatus, 128 + c.signal);
    // The kill has been sent when the run ends; the system may take a moment to carry it out.
    for (int i = 0; i < 100 && !processesRunning(sleeper).empty(); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(processesRunning(sleeper).size(), 0u) << "jobs of the command's group were left";
    EXPECT_EQ(processesRunning(away).size(), 1u) << "the job that left the group was ended";
  }
}

class StoppedRunTest : public ::testing::Test {
 protected:
  TempDir dir;
  const std::map<std::string, std::string> old_ = {{"ansi.bbs", "OLD COLOUR\r\n"},
                                                   {"plain.bbs", "OLD PLAIN\r\n"},
                                                   {"zelvorin.dat", "OLD PREVIEW\r\n"}};
  std::map<std::string, std::string> new_;

  void SetUp() override {
    // Large enough to take a while: 300,000 files, thinned in one pass.
    std::string listing;
    listing.reserve(300000 * 120);
    for (int i = 0; i < 300000; ++i) {
      listing += entryLine("F" + std::to_string(i) + ".ZIP") + "\r\n" +
                 downloadLine(std::to_string(i % 997)) + "\r\n";
    }
    writeFile(dir / "files.lst", listing);
    writeFile(dir / "cfg.txt", configText("files.lst", "Heading", "ansi.bbs", "plain.bbs"));
  }
  void putOldOutputs() {
    for (const auto& [name, bytes] : old_) writeFile(dir / name, bytes);
  }
  ProgramOptions options() const {
    ProgramOptions o;
    o.directory = dir.path();
    o.arguments = {"cfg.txt"};
    return o;
  }
};

TEST_F(StoppedRunTest, SigtermAndSighupStopARunAnywhereWithTheOutputsAllOldOrAllNew) {
  putOldOutputs();
  auto started = Clock::now();
  ASSERT_EQ(runZelvorin(options()).exitStatus, 0);
  double runTime = std::chrono::duration<double>(Clock::now() - started).count();
  for (const auto& [name, bytes] : old_) new_[name] = readFile(dir / name);

  struct Point {
    double share;  // of the run's time
    int signal;
  } points[] = {{0.02, SIGTERM}, {0.25, SIGTERM}, {0.5, SIGHUP},   {0.75, SIGTERM},
                {0.9, SIGHUP},   {0.97, SIGTERM}, {0.99, SIGTERM}, {1.02, SIGTERM}};
  int stopped = 0;
  for (const Point& point : points) {
    SCOPED_TRACE("after " + std::to_string(point.share) + " of the run, signal " +
                 std::to_string(point.signal));
    putOldOutputs();
    std::filesystem::remove(dir / "file1.dat");
    RunningProgram program(zelvorinBinary(), options());
    // Counted from when the run has begun its work: a signal before the program has set itself
    // up ends it as it ends any program.
    while (!fileExists(dir / "file1.dat")) std::this_thread::yield();
    std::this_thread::sleep_for(std::chrono::duration<double>(point.share * runTime));
    kill(program.pid(), point.signal);
    ProgramResult result = program.wait();
    EXPECT_EQ(result.signal, 0);
    bool allOld = true, allNew = true;
    for (const auto& [name, bytes] : old_) {
      std::string now = readFile(dir / name);
      allOld = allOld && now == bytes;
      allNew = allNew && now == new_[name];
    }
    EXPECT_TRUE(allOld || allNew) << "the outputs are neither all old nor all new";
    if (result.exitStatus != 0) {
      ++stopped;
      EXPECT_EQ(result.exitStatus, 128 + point.signal);
      // A stop once the outputs are in place says so.
      EXPECT_EQ(result.standardError, std::string("zelvorin: stopped by ") +
                                          (point.signal == SIGTERM ? "SIGTERM" : "SIGHUP") +
                                          (allNew ? " (the bulletins were replaced)" : "") + "\n");
    }
    if (result.exitStatus == 0) {
      EXPECT_TRUE(allNew);
    }
    EXPECT_FALSE(anyTemporaryFile(dir.path()));
  }
  EXPECT_GT(stopped, 0);
}

TEST_F(StoppedRunTest, RunningOutOfMemoryIsAFailureLikeAnyOther) {
#ifdef ZELVORIN_SANITIZED
  GTEST_SKIP() << "the sanitizers need more address space than the limits leave";
#endif
  putOldOutputs();
  int outOfMemory = 0, completed = 0;
  for (long megabytes = 4; megabytes <= 96; megabytes += 4) {
    SCOPED_TRACE(std::to_string(megabytes) + " MB of address space");
    putOldOutputs();
    ProgramOptions o = options();
    o.addressSpaceLimit = megabytes << 20;
    ProgramResult result = runZelvorin(o);
    EXPECT_EQ(result.signal, 0);
    if (result.exitStatus == 127 &&
        result.standardError.find("error while loading shared libraries") != std::string::npos) {
      continue;  // too little for the program to be loaded at all
    }
    if (result.exitStatus == 0) {
      ++completed;
      continue;
    }
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_EQ(result.standardError, "zelvorin: out of memory\n");
    if (result.standardError != "zelvorin: out of memory\n") continue;
    ++outOfMemory;
    for (const auto& [name, bytes] : old_) EXPECT_EQ(readFile(dir / name), bytes) << name;
    EXPECT_FALSE(anyTemporaryFile(dir.path()));
  }
  EXPECT_GT(outOfMemory, 0);
  EXPECT_GT(completed, 0);
}

}  // namespace
