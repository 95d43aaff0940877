// The built program against real faults of the machine it runs on: a full disk, a file-size
// limit, read-only files, a directory it cannot write, command interpreters that fail, the break
// key at several points of a run, standard output that goes away, and input bytes of every value.
#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "support/host.h"
#include "support/listing_builder.h"
#include "support/program_run.h"
#include "support/temp_dir.h"
#include "support/tmux_pane.h"

namespace {

using namespace testing_support;
using namespace std::string_literals;

const std::string kOldPlain = "OLD PLAIN BULLETIN\r\n";
const std::string kOldAnsi = "OLD COLOUR BULLETIN\r\n";
const std::string kOldPreview = "OLD PREVIEW\r\n";
const std::string kOldTop = "\"OLD TOP\",9\r\n";

int lines(const std::string& bytes) {
  return static_cast<int>(std::count(bytes.begin(), bytes.end(), '\n'));
}

// The temporary files of bulletins being replaced that are still in `directory`.
std::vector<std::string> temporaryFiles(const std::string& directory) {
  std::vector<std::string> found;
  DIR* dir = opendir(directory.c_str());
  if (dir == nullptr) throw std::runtime_error("cannot list " + directory);
  while (dirent* entry = readdir(dir)) {
    std::string name = entry->d_name;
    if (name.rfind(".zelvorin-", 0) == 0) found.push_back(name);
  }
  closedir(dir);
  return found;
}

// True when `bytes` starts with `head` and ends with `tail`.
bool framed(const std::string& bytes, const std::string& head, const std::string& tail) {
  return bytes.size() >= head.size() + tail.size() && bytes.rfind(head, 0) == 0 &&
         bytes.compare(bytes.size() - tail.size(), tail.size(), tail) == 0;
}

mode_t modeOf(const std::string& path) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) throw std::runtime_error("cannot stat " + path);
  return st.st_mode & 07777;
}

// A few files, no thinning needed.
std::string smallListing() {
  return listingOf({{"ROCKET.ZIP", "37"}, {"TILES.ARC", "12345"}, {"DEMO.ZIP", "9"}});
}

// 350 download lines, 180 of them with a count of 2 or more: one thinning pass keeps the 180.

// Runs the program on "cfg.txt" in `directory` with its standard output on `standardOutput`
// (-1 for /dev/null), standard error collected, standard input /dev/null; `unprivileged` runs
// it as the user and group 65534, so that a root test can meet directory permissions. Exit
// status 125 means the user could not be changed, 126 that the directory could not be entered,
// 127 that the program could not be started.
ProgramResult runDirect(const std::string& directory, int standardOutput, bool unprivileged) {
  int err[2];
  if (pipe(err) < 0) throw std::runtime_error("pipe failed");
  pid_t child = fork();
  if (child < 0) throw std::runtime_error("fork failed");
  if (child == 0) {
    int devnull = open("/dev/null", O_RDWR);
    dup2(devnull, 0);
    dup2(standardOutput >= 0 ? standardOutput : devnull, 1);
    dup2(err[1], 2);
    close(err[0]);
    signal(SIGPIPE, SIG_DFL);
    if (unprivileged && (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0))
      _exit(125);
    if (chdir(directory.c_str()) != 0) _exit(126);
    std::string binary = zelvorinBinary();
    std::string config = "cfg.txt";
    char* argv[] = {binary.data(), config.data(), nullptr};
    std::string path = "PATH=/usr/bin:/bin", lang = "LANG=C";
    char* envp[] = {path.data(), lang.data(), nullptr};
    execve(binary.c_str(), argv, envp);
    _exit(127);
  }
  close(err[1]);
  ProgramResult result;
  char buffer[4096];
  ssize_t n;
  while ((n = read(err[0], buffer, sizeof buffer)) != 0) {
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) break;
    result.standardError.append(buffer, static_cast<std::size_t>(n));
  }
  close(err[0]);
  int status = 0;
  waitpid(child, &status, 0);
  if (WIFEXITED(status)) result.exitStatus = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
  return result;
}

class RealFaultsTest : public ::testing::Test {
 protected:
  TempDir run;  // the program's current directory

  void writeConfig(const std::string& listing, const std::string& ansi, const std::string& plain) {
    writeFile(run / "cfg.txt", configText(listing, "Top downloads", ansi, plain));
  }
  // Bulletins, preview and top list as an earlier run left them.
  void writeOldOutput() {
    writeFile(run / "ansi.bbs", kOldAnsi);
    writeFile(run / "plain.bbs", kOldPlain);
    writeFile(run / "zelvorin.dat", kOldPreview);
    writeFile(run / "file4.dat", kOldTop);
  }
  void expectOldBulletins() {
    EXPECT_EQ(readFile(run / "ansi.bbs"), kOldAnsi);
    EXPECT_EQ(readFile(run / "plain.bbs"), kOldPlain);
    EXPECT_EQ(readFile(run / "zelvorin.dat"), kOldPreview);
  }
  void expectNewBulletins() {
    EXPECT_EQ(lines(readFile(run / "plain.bbs")), 19);
    EXPECT_EQ(lines(readFile(run / "ansi.bbs")), 20);
    EXPECT_EQ(lines(readFile(run / "zelvorin.dat")), 19);
  }
  ProgramResult runProgram(const std::map<std::string, std::string>& environment = {},
                           long fileSizeLimit = -1) {
    return runZelvorin(run.path(), {"cfg.txt"}, environment, fileSizeLimit);
  }
  std::string writeScript(const std::string& name, const std::string& body, mode_t mode) {
    std::string path = run / name;
    writeFile(path, "#!/bin/sh\n" + body);
    chmod(path.c_str(), mode);
    return path;
  }
};

// ---- Full disk and file-size limit ----

TEST_F(RealFaultsTest, ABulletinOnAFullDeviceEndsTheRunWithTheFileAndTheReason) {
  // A device is written in its turn; the files are replaced together, so none of them is.
  struct Case {
    const char* ansi;
    const char* plain;
  } cases[] = {
      {"ansi.bbs", "/dev/full"},
      {"/dev/full", "plain.bbs"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.plain);
    writeOldOutput();
    writeFile(run / "files.lst", smallListing());
    writeConfig("files.lst", c.ansi, c.plain);
    ProgramResult result = runProgram();
    EXPECT_EQ(result.signal, 0);
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_EQ(result.standardError,
              "zelvorin: cannot write \"/dev/full\": No space left on device\n");
    EXPECT_EQ(lines(readFile(run / "file4.dat")), 30);  // the ranking was done
    expectOldBulletins();
    EXPECT_EQ(temporaryFiles(run.path()), std::vector<std::string>{});
  }
}

TEST_F(RealFaultsTest, AFileSizeLimitBelowABulletinEndsInTheMessageNotInASignal) {
  // The plain bulletin has 14 lines of 77 bytes; the work files of a three-file listing, the
  // 30 short lines of the top list among them, stay below the limit.
  writeOldOutput();
  writeFile(run / "files.lst", smallListing());
  writeConfig("files.lst", "ansi.bbs", "plain.bbs");
  ProgramResult result = runProgram({}, 1000);
  EXPECT_EQ(result.signal, 0);
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_EQ(result.standardError,
            "zelvorin: cannot write plain bulletin \"plain.bbs\": File too large\n");
  EXPECT_EQ(lines(readFile(run / "file4.dat")), 30);
  expectOldBulletins();
  EXPECT_EQ(temporaryFiles(run.path()), std::vector<std::string>{});
}

// ---- Files and directories that cannot be written ----

TEST_F(RealFaultsTest, AReadOnlyFileIsNeitherWrittenNorReplacedAlsoForRoot) {
  struct Case {
    const char* file;
    const char* message;
  } cases[] = {
      {"file1.dat", "zelvorin: cannot create \"file1.dat\": the file is read-only\n"},
      {"plain.bbs",
       "zelvorin: cannot create plain bulletin \"plain.bbs\": the file is read-only\n"},
      {"ansi.bbs", "zelvorin: cannot create colour bulletin \"ansi.bbs\": the file is read-only\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    TempDir dir;
    writeFile(dir / "files.lst", smallListing());
    writeFile(dir / "cfg.txt", configText("files.lst", "Heading", "ansi.bbs", "plain.bbs"));
    writeFile(dir / "ansi.bbs", kOldAnsi);
    writeFile(dir / "plain.bbs", kOldPlain);
    writeFile(dir / "file2.dat", "OLD SECOND\r\n");
    writeFile(dir / c.file, "READ ONLY\r\n");
    chmod((dir / c.file).c_str(), 0444);
    ProgramResult result = runZelvorin(dir.path(), {"cfg.txt"});
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_EQ(result.standardError, c.message);
    EXPECT_EQ(readFile(dir / c.file), "READ ONLY\r\n");
    EXPECT_EQ(modeOf(dir / c.file), 0444u);
    if (std::string(c.file) == "file1.dat") {
      // The clearing stopped at its first file: the later ones are untouched.
      EXPECT_EQ(readFile(dir / "file2.dat"), "OLD SECOND\r\n");
    }
    // The bulletins are replaced together or not at all.
    EXPECT_EQ(readFile(dir / "plain.bbs"),
              c.file == std::string("plain.bbs") ? "READ ONLY\r\n" : kOldPlain);
    EXPECT_EQ(readFile(dir / "ansi.bbs"),
              c.file == std::string("ansi.bbs") ? "READ ONLY\r\n" : kOldAnsi);
    EXPECT_EQ(temporaryFiles(dir.path()), std::vector<std::string>{});
  }
}

TEST_F(RealFaultsTest, ACurrentDirectoryThatCannotBeWrittenEndsWhileClearingTheWorkFiles) {
  // Root is not held back by directory permissions, so as root the program runs as an
  // unprivileged user.
  bool unprivileged = geteuid() == 0;
  struct Case {
    bool firstWorkFileExists;
    const char* operation;
  } cases[] = {
      {false, "create"},
      {true, "delete"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.operation);
    TempDir dir;
    writeFile(dir / "files.lst", smallListing());
    writeFile(dir / "cfg.txt", configText("files.lst", "Heading", "ansi.bbs", "plain.bbs"));
    if (c.firstWorkFileExists) {
      writeFile(dir / "file1.dat", "OLD\r\n");
      chmod((dir / "file1.dat").c_str(), 0666);
    }
    chmod(dir.path().c_str(), 0555);
    ProgramResult result = runDirect(dir.path(), -1, unprivileged);
    if (result.exitStatus >= 125 && result.exitStatus <= 127) {
      GTEST_SKIP() << "the program cannot be run as an unprivileged user here";
    }
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_EQ(result.standardError, std::string("zelvorin: cannot ") + c.operation +
                                        " \"file1.dat\": cannot write in the folder \"" +
                                        dir.path() + "\": Permission denied\n");
    EXPECT_EQ(fileExists(dir / "file1.dat"), c.firstWorkFileExists);
    EXPECT_FALSE(fileExists(dir / "plain.bbs"));
  }
}

TEST_F(RealFaultsTest, AListingThatCannotBeOpenedEndsTheRunBeforeTheFirstRecord) {
  struct Case {
    const char* listing;
    std::string message;
  } cases[] = {
      {"nodir/files.lst", "zelvorin: cannot open listing \"nodir/files.lst\"" +
                              lookedFor(run.path(), "nodir/files.lst") +
                              ": the folder \"nodir\" does not exist\n"},
      {"cfg.txt/files.lst",
       "zelvorin: cannot open listing \"cfg.txt/files.lst\": Not a directory\n"},
      {"sub", "zelvorin: cannot open listing \"sub\": Is a directory\n"},
  };
  mkdir((run / "sub").c_str(), 0755);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.listing);
    writeOldOutput();
    writeFile(run / "file1.dat", "OLD\r\n");
    writeConfig(c.listing, "ansi.bbs", "plain.bbs");
    ProgramResult result = runProgram();
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_EQ(result.standardError, c.message);
    for (const char* name : {"file1.dat", "file2.dat", "file3.dat"}) {
      EXPECT_FALSE(fileExists(run / name)) << name;
    }
    EXPECT_EQ(readFile(run / "file4.dat"), kOldTop);
    expectOldBulletins();
  }
}

// ---- Command interpreters that fail ----

TEST_F(RealFaultsTest, ACommandInterpreterThatCannotBeRunEndsTheRunBeforeItShowsAnything) {
  std::string notExecutable = writeScript("comspec.sh", "exit 0\n", 0644);
  std::string missing = run / "nothere.sh";
  std::string folder = run / "folder";
  ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
  std::string dosInterpreter = run / "COMMAND.COM";
  const std::string hint = " (unset COMSPEC to use the built-in COPY and TYPE)";
  struct Case {
    std::string comspec;
    std::string reason;
  } cases[] = {
      {notExecutable, "Permission denied"},
      {missing, "No such file or directory"},
      {folder, "Is a directory"},
      {dosInterpreter, "No such file or directory" + hint},
      {"C:\\DOS\\cmd.exe", "No such file or directory" + hint},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.comspec);
    writeOldOutput();
    writeFile(run / "files.lst", typicalListing());
    writeConfig("files.lst", "ansi.bbs", "plain.bbs");
    writeFile(run / "file1.dat", "left by an earlier run\r\n");
    ProgramResult result = runProgram({{"COMSPEC", c.comspec}});
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_EQ(result.standardError,
              "zelvorin: COMSPEC \"" + c.comspec + "\" cannot be run: " + c.reason + "\n");
    EXPECT_EQ(result.standardOutput, "");  // nothing shown: the screen was never cleared
    EXPECT_EQ(readFile(run / "file1.dat"), "left by an earlier run\r\n");
    EXPECT_EQ(readFile(run / "file4.dat"), kOldTop);
    expectOldBulletins();
    EXPECT_EQ(temporaryFiles(run.path()), std::vector<std::string>{});
  }
}

TEST_F(RealFaultsTest, ACommandInterpreterThatFailsToStartEndsTheRunAtItsCommand) {
  // Executable, but no program the system can start (no "#!" line, not a binary).
  std::string notAProgram = run / "comspec.bin";
  writeFile(notAProgram, "\x7f\x01\x02\x03 junk\n");
  chmod(notAProgram.c_str(), 0755);
  struct Case {
    bool thinning;  // the copy is the first command, else the preview's type
  } cases[] = {{true}, {false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.thinning ? "copy" : "type");
    writeOldOutput();
    writeFile(run / "files.lst", c.thinning ? typicalListing() : smallListing());
    writeConfig("files.lst", "ansi.bbs", "plain.bbs");
    ProgramResult result = runProgram({{"COMSPEC", notAProgram}});
    EXPECT_EQ(result.exitStatus, 1);
    std::string message =
        "zelvorin: cannot start command interpreter \"" + notAProgram + "\": Exec format error";
    if (c.thinning) {
      EXPECT_EQ(result.standardError, message + "\n");
      EXPECT_EQ(lines(readFile(run / "file1.dat")), 350);
      EXPECT_EQ(lines(readFile(run / "file2.dat")), 180);
      EXPECT_EQ(readFile(run / "file4.dat"), kOldTop);
      expectOldBulletins();
    } else {
      // The preview copy is complete and in place, with the bulletins, before it is typed.
      EXPECT_EQ(result.standardError, message + " (the bulletins were replaced)\n");
      expectNewBulletins();
    }
    EXPECT_EQ(temporaryFiles(run.path()), std::vector<std::string>{});
  }
}

TEST_F(RealFaultsTest, ACopyThatDoesNothingEndsTheThinning) {
  // An interpreter that does nothing, and a shell, which takes "/C" for a script to run.
  for (std::string comspec :
       {writeScript("comspec.sh", "exit 0\n", 0755), std::string("/bin/sh")}) {
    SCOPED_TRACE(comspec);
    writeOldOutput();
    writeFile(run / "files.lst", typicalListing());
    writeConfig("files.lst", "ansi.bbs", "plain.bbs");
    ProgramResult result = runProgram({{"COMSPEC", comspec}});
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_EQ(result.standardError,
              "zelvorin: copying file2.dat over file1.dat through COMSPEC \"" + comspec +
                  "\" had no effect\n");
    EXPECT_EQ(lines(readFile(run / "file1.dat")), 350);
    EXPECT_EQ(lines(readFile(run / "file2.dat")), 180);
    EXPECT_EQ(readFile(run / "file4.dat"), kOldTop);
    expectOldBulletins();
  }
}

// ---- The break key in a real terminal ----

class BreakTest : public RealFaultsTest {
 protected:
  // Runs zelvorin on "cfg.txt" in an 80x25 pane; the terminal's files and the program's standard
  // error go to `terminal`.
  std::unique_ptr<TmuxPane> start(const TempDir& terminal, const std::string& comspec) {
    std::string command = "env -u COMSPEC LANG=C.UTF-8 " +
                          (comspec.empty() ? "" : "COMSPEC=" + shellQuote(comspec) + " ") +
                          shellQuote(zelvorinBinary()) + " cfg.txt 2>" +
                          shellQuote(terminal / "stderr");
    return std::make_unique<TmuxPane>(terminal.path(), run.path(), command);
  }
  // `replaced`: the break came once the bulletins were in place, which a line on standard error
  // then says.
  void expectBrokenRun(TmuxPane& pane, const TempDir& terminal, int exitStatus, int breakRow,
                       bool replaced = false) {
    EXPECT_EQ(exitStatus, 130);
    EXPECT_EQ(pane.rows()[breakRow - 1], "*Break*");
    EXPECT_EQ(readFile(terminal / "stderr"),
              replaced ? "zelvorin: the bulletins were replaced\n" : "");
    EXPECT_EQ(temporaryFiles(run.path()), std::vector<std::string>{});
  }
};

// Writes to a pipe whose reader has gone fail instead of ending the test program.
struct IgnoreBrokenPipes {
  IgnoreBrokenPipes() : previous(signal(SIGPIPE, SIG_IGN)) {}
  ~IgnoreBrokenPipes() { signal(SIGPIPE, previous); }
  void (*previous)(int);
};

TEST_F(BreakTest, CtrlCWhileTheListingIsReadEndsWithBreakBeforeAnyBulletin) {
  // The listing is a named pipe: the program stays in the scan for as long as the test holds it.
  TempDir terminal;
  IgnoreBrokenPipes ignoreBrokenPipes;
  ASSERT_EQ(mkfifo((run / "files.lst").c_str(), 0644), 0);
  writeOldOutput();
  writeConfig("files.lst", "ansi.bbs", "plain.bbs");
  auto pane = start(terminal, "");
  int fd = -1;
  for (int i = 0; i < 500 && fd < 0; ++i) {
    fd = open((run / "files.lst").c_str(), O_WRONLY | O_NONBLOCK);  // fails until it is opened
    if (fd < 0) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ASSERT_GE(fd, 0) << "the program never opened its listing";
  fcntl(fd, F_SETFL, 0);
  std::string record = entryLine("ROCKET.ZIP") + "\r\n" + downloadLine("37") + "\r\n";
  ASSERT_EQ(write(fd, record.data(), record.size()), static_cast<ssize_t>(record.size()));
  int unread = 1;
  for (int i = 0; i < 500 && unread > 0; ++i) {
    ioctl(fd, FIONREAD, &unread);
    if (unread > 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_EQ(unread, 0) << "the program never read its listing";
  pane->sendKeys("C-c");
  // More download lines until the program has noticed the key and left.
  std::string more = downloadLine("37") + "\r\n";
  int exitStatus = -1;
  for (int i = 0; i < 200 && exitStatus < 0; ++i) {
    if (write(fd, more.data(), more.size()) < 0) break;
    exitStatus = pane->waitForExit(0.05);
  }
  close(fd);
  if (exitStatus < 0) exitStatus = pane->waitForExit(10);
  expectBrokenRun(*pane, terminal, exitStatus, 8);
  EXPECT_EQ(pane->rows()[6].rfind("Downloaded files found = ", 0), 0u);
  // The records read so far, each whole; the old top list and bulletins as they were.
  std::string records = readFile(run / "file1.dat");
  std::string one = "\"ROCKET.ZIP  \",37\r\n";
  ASSERT_GE(records.size(), one.size());
  for (std::size_t at = 0; at < records.size(); at += one.size()) {
    EXPECT_EQ(records.substr(at, one.size()), one) << at;
  }
  EXPECT_FALSE(fileExists(run / "file2.dat"));
  EXPECT_EQ(readFile(run / "file4.dat"), kOldTop);
  expectOldBulletins();
}

TEST_F(BreakTest, CtrlCWhileACommandRunsEndsWithBreakWhenTheCommandReturns) {
  struct Case {
    const char* slowCommand;
    int breakRow;  // where the cursor stands when the command starts
  } cases[] = {
      {"copy", 20},
      {"type", 11},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.slowCommand);
    TempDir terminal;
    std::remove((run / "started").c_str());
    writeOldOutput();
    writeFile(run / "files.lst", typicalListing());
    writeConfig("files.lst", "ansi.bbs", "plain.bbs");
    // An interpreter that copies and types, and stalls on one of the two.
    std::string comspec =
        writeScript("comspec.sh",
                    "set -- $2\nif [ \"$1\" = " + std::string(c.slowCommand) + " ]; then echo > " +
                        shellQuote(run / "started") + "; sleep 20; fi\n" +
                        "case \"$1\" in copy) cp \"$2\" \"$3\";; type) cat \"$2\";; esac\n",
                    0755);
    auto pane = start(terminal, comspec);
    for (int i = 0; i < 500 && !fileExists(run / "started"); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_TRUE(fileExists(run / "started"));
    pane->sendKeys("C-c");
    expectBrokenRun(*pane, terminal, pane->waitForExit(10), c.breakRow, c.breakRow == 11);
    if (c.breakRow == 20) {
      EXPECT_EQ(lines(readFile(run / "file1.dat")), 350);  // the copy never took place
      EXPECT_EQ(readFile(run / "file4.dat"), kOldTop);
      expectOldBulletins();
    } else {
      expectNewBulletins();
    }
  }
}

// ---- Standard output that goes away ----

TEST_F(RealFaultsTest, StandardOutputThatGoesAwayNeitherStopsTheRunNorLosesAFile) {
  // What a run with a working terminal writes.
  TempDir reference;
  writeFile(reference / "files.lst", typicalListing());
  writeFile(reference / "cfg.txt", configText("files.lst", "Heading", "ansi.bbs", "plain.bbs"));
  ASSERT_EQ(runZelvorin(reference.path(), {"cfg.txt"}).exitStatus, 0);

  struct Case {
    const char* what;
    const char* plain;
    int exitStatus;
    std::string message;  // "DIR" stands for the run's folder
  } cases[] = {
      {"closed pipe", "plain.bbs", 0, ""},
      {"full disk", "plain.bbs", 0, ""},
      {"closed pipe", "nodir/plain.bbs", 1,
       "zelvorin: cannot create plain bulletin \"nodir/plain.bbs\" (DIR/nodir/plain.bbs): the "
       "folder \"nodir\" does not exist\n"},
  };
  for (Case c : cases) {
    SCOPED_TRACE(std::string(c.what) + " " + c.plain);
    TempDir dir;
    if (std::size_t at = c.message.find("DIR"); at != std::string::npos) {
      c.message.replace(at, 3, dir.path());
    }
    writeFile(dir / "files.lst", typicalListing());
    writeFile(dir / "cfg.txt", configText("files.lst", "Heading", "ansi.bbs", c.plain));
    int out;
    if (std::string(c.what) == "closed pipe") {
      int ends[2];
      ASSERT_EQ(pipe(ends), 0);
      close(ends[0]);
      out = ends[1];
    } else {
      out = open("/dev/full", O_WRONLY);
      ASSERT_GE(out, 0);
    }
    ProgramResult result = runDirect(dir.path(), out, false);
    close(out);
    EXPECT_EQ(result.signal, 0);
    EXPECT_EQ(result.exitStatus, c.exitStatus);
    EXPECT_EQ(result.standardError, c.message);
    EXPECT_EQ(readFile(dir / "file4.dat"), readFile(reference / "file4.dat"));
    if (c.exitStatus == 0) {
      for (const char* name : {"plain.bbs", "ansi.bbs", "zelvorin.dat"}) {
        EXPECT_EQ(readFile(dir / name), readFile(reference / name)) << name;
      }
      EXPECT_EQ(lines(readFile(dir / "plain.bbs")), 19);
      EXPECT_EQ(lines(readFile(dir / "ansi.bbs")), 20);
    }
  }
}

// ---- Bad input ----

// Every line of the listing, and the old work files, carry odd bytes.
TEST_F(RealFaultsTest, ListingBytesOfEveryValueEndTheRunCleanly) {
  // An entry line and a download line around each byte but Ctrl-Z; with LF too, which a line
  // holds as an LF alone ending it.
  std::string everyByteButLf, everyByte;
  for (int b = 0; b < 256; ++b) {
    if (b == 0x1A) continue;
    char c = static_cast<char>(b);
    std::string lines = entryLine(std::string("NA") + c + "ME.ZIP") + "\r\n" +
                        std::string(31, ' ') + "# Downloads:" + c + "7" + c + "  \r\n";
    everyByte += lines;
    if (c != '\n') everyByteButLf += lines;
  }
  std::string allBytes;
  for (int b = 0; b < 256; ++b) allBytes += static_cast<char>(b);
  std::string oddParts = entryLine("LF\nPART.ZIP") + "\r\n" +               // LF inside a line
                         std::string(31, ' ') + "# Down\0loads: 12\r\n"s +  // a zero byte dropped
                         "\n\n\r\n" + "\n\r\n" + downloadLine("5") + "\n\r" + "\r\r\n" +
                         allBytes.substr(0, 0x1A) + allBytes.substr(0x1B) + "\r\n";
  std::string longLine = entryLine("LONG.ZIP") + std::string(32767 - 74, '-');
  std::string sevenDownloads = downloadLine("7") + "\r\n";
  std::string lfOnly;
  while (lfOnly.size() <= 32767) lfOnly += entryLine("LF.ZIP") + "\n" + downloadLine("3") + "\n";
  const std::string tooLong = "zelvorin: line longer than 32767 bytes in listing \"files.lst\"\n";
  struct Case {
    const char* what;
    std::string listing;
    int exitStatus;
    std::string message;
  } cases[] = {
      {"every byte value but LF", everyByteButLf, 0, ""},
      // Bytes 0 to 9 make lines 1 to 20; byte 10 ends the first half of line 21.
      {"every byte value", everyByte, 1,
       "zelvorin: line 21 of listing \"files.lst\" ends with LF alone; lines must end with CR "
       "LF\n"},
      {"zero bytes, LF-only parts and lone CRs", oddParts, 1,
       "zelvorin: line 1 of listing \"files.lst\" ends with LF alone; lines must end with CR LF\n"},
      {"a line of 32767 bytes", longLine + "\r\n" + sevenDownloads, 0, ""},
      // What follows a Ctrl-Z is never read; the sysop is told, and the run ends well.
      {"a Ctrl-Z before an over-long line", sevenDownloads + "\x1A" + longLine + "--\r\n", 0,
       "zelvorin: warning: listing \"files.lst\" ends at a Ctrl-Z on line 2; 32,771 bytes after it "
       "were not read\n"},
      {"a line of 32768 bytes", sevenDownloads + longLine + "-\r\n", 1, tooLong},
      {"LF-only line ends", lfOnly, 1,
       "zelvorin: listing \"files.lst\" has LF line ends; lines must end with CR LF\n"},
      {"a count beyond single precision", entryLine("BIG.ZIP") + "\r\n# Downloads:1E+39\r\n", 1,
       "zelvorin: number out of range in listing \"files.lst\": 1E+39\n"},
      {"a count that rounds beyond single precision",
       std::string(31, ' ') + "# Downloads:4E+38\r\n", 1,
       "zelvorin: number out of range in listing \"files.lst\": 4E+38\n"},
      {"a count just within single precision", "# Downloads:3E+38\r\n", 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    writeFile(dir / "files.lst", c.listing);
    writeFile(dir / "cfg.txt", configText("files.lst", "Heading", "ansi.bbs", "plain.bbs"));
    for (const char* name : {"file1.dat", "file2.dat", "file3.dat", "file4.dat"}) {
      writeFile(dir / name, allBytes);
    }
    writeFile(dir / "plain.bbs", kOldPlain);
    writeFile(dir / "ansi.bbs", kOldAnsi);
    ProgramResult result = runZelvorin(dir.path(), {"cfg.txt"});
    EXPECT_EQ(result.signal, 0);
    EXPECT_EQ(result.exitStatus, c.exitStatus);
    EXPECT_EQ(result.standardError, c.message);
    if (c.exitStatus == 0) {
      // Names may hold LF bytes, so only the bulletins' frames are certain.
      EXPECT_TRUE(
          framed(readFile(dir / "plain.bbs"), "@MOREON@\r\n  Heading\r\n", "\r\n@MORE@\r\n\r\n"));
      EXPECT_TRUE(framed(readFile(dir / "ansi.bbs"), "@MOREON@\r\n\x1b[40m\x1b[2J\r\n",
                         "\r\n\x1b[20H\x1b[0m@MORE@\r\n"));
    } else {
      EXPECT_EQ(readFile(dir / "plain.bbs"), kOldPlain);
      EXPECT_EQ(readFile(dir / "ansi.bbs"), kOldAnsi);
      EXPECT_FALSE(fileExists(dir / "file3.dat"));
    }
    EXPECT_EQ(temporaryFiles(dir.path()), std::vector<std::string>{});
  }
}

TEST_F(RealFaultsTest, ConfigurationBytesOfEveryValueAreUsedOrRefusedWithAMessage) {
  // A heading of every byte value but CR and Ctrl-Z, with escape sequences of extreme numbers
  // for the console that types the preview; zero bytes are dropped on reading.
  std::string heading;
  for (int b = 0; b < 256; ++b) {
    if (b != '\r' && b != 0x1A) heading += static_cast<char>(b);
  }
  heading += "\x1b[99999999999;99999999999H\x1b[2J\x1b[99999999999999999999m\x1b[u\x1b[s\x1b[";
  std::string after;  // bytes after the fourth line, never read
  for (int b = 0; b < 256; ++b) after += static_cast<char>(b);
  struct Case {
    const char* what;
    std::string config;
    int exitStatus;
    std::string message;
    std::string file;    // a file the run leaves, when not empty
    std::string prefix;  // its first bytes
  } cases[] = {
      // A heading wider than the table is written whole; the sysop hears of it (the zero byte is
      // dropped on reading).
      {"every byte in the heading and after the fourth line",
       "files.lst\r\n" + heading + "\r\nansi.bbs\r\nplain.bbs\r\n" + after, 0,
       "zelvorin: warning: the heading is " + std::to_string(heading.size() - 1) +
           " characters wide; 78 fit above the table\n",
       "plain.bbs", "@MOREON@\r\n  " + heading.substr(1) + "\r\n"},
      {"high bytes in a bulletin name", "files.lst\r\nH\r\nansi.bbs\r\npl\x80\xE9\xFF.bbs\r\n", 0,
       "", "pl\x80\xE9\xFF.bbs", "@MOREON@\r\n  H\r\n"},
      // A name that breaks the rules is named with its line of the configuration.
      {"a control byte in the listing name", "fi\x01les.lst\r\nH\r\nansi.bbs\r\nplain.bbs\r\n", 1,
       "zelvorin: invalid file name \"fi\\x01les.lst\" on line 1 of configuration \"cfg.txt\": a "
       "control character is not allowed in a name\n",
       "", ""},
      {"an escape byte in a bulletin name", "files.lst\r\nH\r\nansi.bbs\r\npl\x1b[2Jain.bbs\r\n", 1,
       "zelvorin: invalid file name \"pl\\x1B[2Jain.bbs\" on line 4 of configuration \"cfg.txt\": "
       "a control character is not allowed in a name\n",
       "", ""},
      {"a bar in a bulletin name", "files.lst\r\nH\r\nan|si.bbs\r\nplain.bbs\r\n", 1,
       "zelvorin: invalid file name \"an|si.bbs\" on line 3 of configuration \"cfg.txt\": \"|\" is "
       "not allowed in a name\n",
       "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    writeFile(dir / "files.lst", smallListing());
    writeFile(dir / "cfg.txt", c.config);
    ProgramResult result = runZelvorin(dir.path(), {"cfg.txt"});
    EXPECT_EQ(result.signal, 0);
    EXPECT_EQ(result.exitStatus, c.exitStatus);
    EXPECT_EQ(result.standardError, c.message);
    if (!c.file.empty()) {
      ASSERT_TRUE(fileExists(dir / c.file));
      EXPECT_EQ(readFile(dir / c.file).substr(0, c.prefix.size()), c.prefix);
    }
    EXPECT_EQ(temporaryFiles(dir.path()), std::vector<std::string>{});
  }
}

}  // namespace
