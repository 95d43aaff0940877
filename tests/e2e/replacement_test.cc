// How the built program replaces its three outputs on a real file system: together, durably, and
// as the old files were (owner, group, permission bits, other names, links), and what it does with
// temporary files that other runs left.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "support/host.h"
#include "support/listing_builder.h"
#include "support/program_run.h"
#include "support/temp_dir.h"

namespace {

using namespace testing_support;

// Each old content is a single line with a CR LF end, so it cannot pass for a new output, and a
// test can compare against it to show that a file was left alone.
const std::string kOldPlain = "OLD PLAIN BULLETIN\r\n";
const std::string kOldAnsi = "OLD COLOUR BULLETIN\r\n";
const std::string kOldPreview = "OLD PREVIEW\r\n";

int lines(const std::string& bytes) {
  return static_cast<int>(std::count(bytes.begin(), bytes.end(), '\n'));
}

// Ties the bytes to the listing and the heading that the fixture writes. kOldPlain has one line
// and no @MOREON@, so it fails both halves.
bool isNewPlain(const std::string& bytes) {
  return lines(bytes) == 19 && bytes.starts_with("@MOREON@\r\n  Heading\r\n");
}

// Uses lstat so that a symbolic link reports itself and not its target. If the call fails, the
// test is marked failed but goes on, and the caller gets an all-zero status.
struct stat statusOf(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(lstat(path.c_str(), &st), 0) << path;
  return st;
}

std::vector<std::string> temporaryFiles(const std::string& directory) {
  std::vector<std::string> found;
  for (const auto& entry : std::filesystem::directory_iterator(directory)) {
    std::string name = entry.path().filename();
    if (name.starts_with(".zelvorin-")) found.push_back(name);
  }
  // A directory iterator gives names in no set order; sorting lets callers compare against a fixed
  // vector.
  std::sort(found.begin(), found.end());
  return found;
}

class ReplacementTest : public ::testing::Test {
 protected:
  TempDir dir;

  void SetUp() override {
    writeFile(dir / "files.lst", listingOf({{"ROCKET.ZIP", "37"}, {"DEMO.ZIP", "9"}}));
    writeConfig("ansi.bbs", "plain.bbs");
  }
  void writeConfig(const std::string& ansi, const std::string& plain) {
    writeFile(dir / "cfg.txt", configText("files.lst", "Heading", ansi, plain));
  }
  // Not part of SetUp, because some tests need an output to be missing, a link or in another
  // folder. A test that calls this must do so before it changes modes, owners or links.
  void writeOldOutput() {
    writeFile(dir / "ansi.bbs", kOldAnsi);
    writeFile(dir / "plain.bbs", kOldPlain);
    writeFile(dir / "zelvorin.dat", kOldPreview);
  }
  ProgramResult run(bool unprivileged = false) {
    ProgramOptions options;
    options.directory = dir.path();
    options.arguments = {"cfg.txt"};
    options.unprivileged = unprivileged;
    return runZelvorin(options);
  }
};

// The system calls of a run as strace records them, one per line, with the paths of descriptors.
std::vector<std::string> tracedCalls(const TempDir& dir, const std::string& trace) {
  ProgramOptions options;
  options.directory = dir.path();
  options.arguments = {"cfg.txt"};
  // -y prints the path behind each descriptor, which the patterns for fsync need, and -o keeps the
  // trace out of the program's own standard error.
  options.wrapper = {"strace", "-f",  "-y", "-qq",
                     "-o",     trace, "-e", "trace=fsync,fdatasync,rename,renameat,renameat2"};
  // A sanitized program's leak check traces the program itself, which a traced one cannot.
  options.environment["ASAN_OPTIONS"] = "detect_leaks=0";
  ProgramResult result = runZelvorin(options);
  EXPECT_EQ(result.exitStatus, 0) << result.standardError;
  std::vector<std::string> calls;
  std::string text = readFile(trace);
  // Takes only lines that end in a line feed: "a\nb" would give just "a".
  for (std::size_t from = 0, at; (at = text.find('\n', from)) != std::string::npos; from = at + 1) {
    calls.push_back(text.substr(from, at - from));
  }
  return calls;
}

TEST_F(ReplacementTest, EachTemporaryFileIsSyncedBeforeTheRenamesAndTheFolderAfter) {
  if (system("strace -V >/dev/null 2>&1") != 0) GTEST_SKIP() << "strace is not installed";
  writeOldOutput();
  std::vector<std::string> calls = tracedCalls(dir, dir / "trace");
  std::regex fileSync(R"(fsync\(\d+<.*/\.zelvorin-\d+-\d+\.tmp>\) = 0)");
  std::regex rename(R"(rename(at2?)?\(.*\.zelvorin-\d+-\d+\.tmp.*?/(\w+\.\w+)\".*\) = 0)");
  std::regex folderSync(R"(fsync\(\d+<)" + dir.path() + R"(>\) = 0)");
  // The record of the set being put in place, and its folder, are synced before the renames.
  std::regex recordSync(R"(fsync\(\d+<.*/\.zelvorin-\d+-\d+\.set>\) = 0)");
  int fileSyncs = 0;
  std::vector<std::string> renamed;
  bool folderSynced = false;
  bool recordSynced = false;
  for (const std::string& line : calls) {
    std::smatch match;
    if (std::regex_search(line, recordSync)) {
      EXPECT_TRUE(renamed.empty()) << "the record synced after a rename: " << line;
      recordSynced = true;
    } else if (recordSynced && renamed.empty() && std::regex_search(line, folderSync)) {
      recordSynced = false;  // the record's name
    } else if (std::regex_search(line, fileSync)) {
      EXPECT_TRUE(renamed.empty()) << "a temporary file synced after a rename: " << line;
      ++fileSyncs;
    } else if (std::regex_search(line, match, rename)) {
      EXPECT_EQ(fileSyncs, 3) << "a rename before every temporary file was synced: " << line;
      renamed.push_back(match[2]);
    } else if (std::regex_search(line, folderSync)) {
      EXPECT_EQ(renamed.size(), 3u) << "the folder synced before the renames: " << line;
      folderSynced = true;
    }
  }
  EXPECT_EQ(fileSyncs, 3);
  EXPECT_EQ(renamed, (std::vector<std::string>{"plain.bbs", "ansi.bbs", "zelvorin.dat"}));
  EXPECT_TRUE(folderSynced);
  EXPECT_TRUE(isNewPlain(readFile(dir / "plain.bbs")));
}

TEST_F(ReplacementTest, ABulletinOwnedByAnotherUserStaysTheirs) {
  if (geteuid() != 0) GTEST_SKIP() << "only root can give a file to another user";
  writeOldOutput();
  ASSERT_EQ(chown((dir / "plain.bbs").c_str(), 65534, 65534), 0);
  // 0600 is narrower than what a new file gets under a usual umask, so a mode that was not carried
  // over would show.
  ASSERT_EQ(chmod((dir / "plain.bbs").c_str(), 0600), 0);
  ProgramResult result = run();
  EXPECT_EQ(result.exitStatus, 0) << result.standardError;
  struct stat st = statusOf(dir / "plain.bbs");
  EXPECT_EQ(st.st_uid, 65534u);
  EXPECT_EQ(st.st_gid, 65534u);
  EXPECT_EQ(st.st_mode & 07777, 0600u);
  EXPECT_TRUE(isNewPlain(readFile(dir / "plain.bbs")));
}

TEST_F(ReplacementTest, AReplacementThatCannotKeepTheOwnerWritesIntoTheFile) {
  // As another user than the bulletin's, with the folder and the bulletin writable by all.
  if (geteuid() != 0) GTEST_SKIP() << "needs root to make the files of two users";
  writeOldOutput();
  for (const char* name : {"plain.bbs", "ansi.bbs", "zelvorin.dat"}) {
    ASSERT_EQ(chmod((dir / name).c_str(), 0666), 0);
  }
  ASSERT_TRUE(giveToUnprivilegedUser(dir.path()));
  ino_t before = statusOf(dir / "plain.bbs").st_ino;
  ProgramResult result = run(true);
  if (result.exitStatus == 125) GTEST_SKIP() << "cannot run as an unprivileged user here";
  EXPECT_EQ(result.exitStatus, 0) << result.standardError;
  struct stat st = statusOf(dir / "plain.bbs");
  EXPECT_EQ(st.st_ino, before);
  EXPECT_EQ(st.st_uid, 0u);
  EXPECT_TRUE(isNewPlain(readFile(dir / "plain.bbs")));
}

TEST_F(ReplacementTest, AHardLinkedBulletinChangesUnderBothNames) {
  writeOldOutput();
  // A rename would move only plain.bbs to the new file and leave board-copy.bbs with the old
  // contents.
  ASSERT_EQ(link((dir / "plain.bbs").c_str(), (dir / "board-copy.bbs").c_str()), 0);
  ProgramResult result = run();
  EXPECT_EQ(result.exitStatus, 0) << result.standardError;
  EXPECT_TRUE(isNewPlain(readFile(dir / "plain.bbs")));
  EXPECT_EQ(readFile(dir / "board-copy.bbs"), readFile(dir / "plain.bbs"));
  EXPECT_EQ(statusOf(dir / "plain.bbs").st_ino, statusOf(dir / "board-copy.bbs").st_ino);
  EXPECT_EQ(temporaryFiles(dir.path()), std::vector<std::string>{});
}

TEST_F(ReplacementTest, ADanglingSymbolicLinkGetsItsTargetMade) {
  std::filesystem::create_directory(dir / "board");
  // The target is relative to the link's folder, so it means board/TOPDL.ASC under dir. The folder
  // exists but the file does not.
  ASSERT_EQ(symlink("board/TOPDL.ASC", (dir / "plain.bbs").c_str()), 0);
  ProgramResult result = run();
  EXPECT_EQ(result.exitStatus, 0) << result.standardError;
  // The link must survive as a link: a rename onto plain.bbs would have put a regular file in its
  // place.
  EXPECT_TRUE(S_ISLNK(statusOf(dir / "plain.bbs").st_mode));
  EXPECT_TRUE(S_ISREG(statusOf(dir / "board/TOPDL.ASC").st_mode));
  EXPECT_TRUE(isNewPlain(readFile(dir / "board/TOPDL.ASC")));
  EXPECT_EQ(temporaryFiles(dir / "board"), std::vector<std::string>{});
}

TEST_F(ReplacementTest, AWritableBulletinInAFolderThatCannotBeWrittenIsWrittenInto) {
  bool root = geteuid() == 0;  // root ignores folder permissions: the run goes as nobody
  std::filesystem::create_directory(dir / "board");
  writeFile(dir / "board/plain.bbs", kOldPlain);
  writeFile(dir / "board/ansi.bbs", kOldAnsi);
  for (const char* name : {"board/plain.bbs", "board/ansi.bbs"}) {
    ASSERT_EQ(chmod((dir / name).c_str(), 0666), 0);
  }
  ASSERT_EQ(chmod((dir / "board").c_str(), 0555), 0);
  if (root) {
    ASSERT_TRUE(giveToUnprivilegedUser(dir.path()));
  }
  writeConfig("board/ansi.bbs", "board/plain.bbs");
  ino_t before = statusOf(dir / "board/plain.bbs").st_ino;
  ProgramResult result = run(root);
  if (result.exitStatus == 125) GTEST_SKIP() << "cannot run as an unprivileged user here";
  EXPECT_EQ(result.exitStatus, 0) << result.standardError;
  EXPECT_TRUE(isNewPlain(readFile(dir / "board/plain.bbs")));
  EXPECT_EQ(lines(readFile(dir / "board/ansi.bbs")), 20);
  EXPECT_EQ(statusOf(dir / "board/plain.bbs").st_ino, before);
}

TEST_F(ReplacementTest, ATemporaryFileOfADeadRunGoesAndOneOfALiveRunStays) {
  writeOldOutput();
  // A run that is gone: a process that has ended.
  pid_t dead = fork();
  if (dead == 0) _exit(0);
  // Reaping the child frees its process id; until then it would still exist as a zombie.
  waitpid(dead, nullptr, 0);
  std::string deadFile = ".zelvorin-" + std::to_string(dead) + "-1.tmp";
  writeFile(dir / deadFile, "half a bulletin");
  // A killed run whose process id another process (this test) has now.
  writeFile(dir / (".zelvorin-" + std::to_string(getpid()) + "-7.tmp"), "half a bulletin");
  // A run that is still going holds its temporary file locked.
  std::string liveFile;
  // The child sends one byte through this pipe once it holds the lock, so the run cannot start
  // while the file is still unlocked.
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  pid_t live = fork();
  // The child leaves only by _exit or a signal, so it never returns into the test or runs the
  // parent's exit handlers.
  if (live == 0) {
    std::string name = ".zelvorin-" + std::to_string(getpid()) + "-1.tmp";
    int fd = open((dir / name).c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    if (fd < 0 || flock(fd, LOCK_EX) != 0) _exit(1);
    char done = 1;
    if (write(ready[1], &done, 1) != 1) _exit(1);
    // The lock lasts as long as the child keeps the descriptor open, so it waits here until it is
    // killed.
    pause();
    _exit(0);
  }
  // With the parent's copy of the write end closed, a child that fails early makes the read return
  // 0 instead of blocking for good.
  close(ready[1]);
  char done = 0;
  ASSERT_EQ(read(ready[0], &done, 1), 1);
  close(ready[0]);
  // Built again from the child's process id, because the name the child made exists only in its
  // own memory.
  liveFile = ".zelvorin-" + std::to_string(live) + "-1.tmp";

  ProgramResult result = run();
  // Killed only after the run has returned; any sooner and the lock would be gone while the run
  // looks at the file.
  kill(live, SIGKILL);
  waitpid(live, nullptr, 0);
  EXPECT_EQ(result.exitStatus, 0) << result.standardError;
  // Exactly one name is left: the dead run's file, the one with this test's process id and the
  // run's own are all gone.
  EXPECT_EQ(temporaryFiles(dir.path()), std::vector<std::string>{liveFile});
  EXPECT_TRUE(isNewPlain(readFile(dir / "plain.bbs")));
}

TEST_F(ReplacementTest, AnOldBulletinThatAKilledRunKeptUnderASecondNameIsStillReplaced) {
  // A run killed between keeping the old file under a name of its own and its rename leaves
  // that name: the file then has two, but it is no hard-linked bulletin to be written into.
  writeOldOutput();
  pid_t dead = fork();
  if (dead == 0) _exit(0);
  waitpid(dead, nullptr, 0);
  std::string kept = ".zelvorin-" + std::to_string(dead) + "-2.tmp";
  ASSERT_EQ(link((dir / "plain.bbs").c_str(), (dir / kept).c_str()), 0);
  ino_t before = statusOf(dir / "plain.bbs").st_ino;
  ProgramResult result = run();
  EXPECT_EQ(result.exitStatus, 0) << result.standardError;
  EXPECT_TRUE(isNewPlain(readFile(dir / "plain.bbs")));
  EXPECT_NE(statusOf(dir / "plain.bbs").st_ino, before) << "written into instead of replaced";
  EXPECT_EQ(temporaryFiles(dir.path()), std::vector<std::string>{});
}

TEST_F(ReplacementTest, ABulletinTheRunMayNotWriteFailsBeforeAnythingIsReplaced) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to make files the run may not write";
  writeOldOutput();
  ASSERT_TRUE(giveToUnprivilegedUser(dir.path()));
  for (const char* name : {"ansi.bbs", "zelvorin.dat"})
    ASSERT_EQ(chmod((dir / name).c_str(), 0666), 0);
  ASSERT_EQ(chmod((dir / "plain.bbs").c_str(), 0644), 0);  // root's: nobody may not write it
  struct stat before = statusOf(dir / "ansi.bbs");
  ProgramResult result = run(true);
  if (result.exitStatus == 125) GTEST_SKIP() << "cannot run as an unprivileged user here";
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_EQ(result.standardError,
            "zelvorin: cannot create plain bulletin \"plain.bbs\": Permission denied\n");
  EXPECT_EQ(readFile(dir / "plain.bbs"), kOldPlain);
  EXPECT_EQ(readFile(dir / "ansi.bbs"), kOldAnsi);
  struct stat after = statusOf(dir / "ansi.bbs");
  EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);  // not even written and put back
  EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
  EXPECT_EQ(temporaryFiles(dir.path()), std::vector<std::string>{});
}

TEST_F(ReplacementTest, AListingTheRunMayNotReadIsTheFilesFaultNotTheFolders) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to make a file the run may not read";
  ASSERT_TRUE(giveToUnprivilegedUser(dir.path()));
  std::filesystem::create_directory(dir / "board");
  writeFile(dir / "board/files.lst", readFile(dir / "files.lst"));
  ASSERT_EQ(chmod((dir / "board/files.lst").c_str(), 0600), 0);
  writeFile(dir / "cfg.txt", configText("board/files.lst", "Heading", "ansi.bbs", "plain.bbs"));
  ProgramResult result = run(true);
  if (result.exitStatus == 125) GTEST_SKIP() << "cannot run as an unprivileged user here";
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_EQ(result.standardError,
            "zelvorin: cannot open listing \"board/files.lst\": Permission denied\n");
}

// ---- Aimed at the replacement: kills, failures and write errors where the old bulletin must
// survive ----

bool haveStrace() { return system("strace -V >/dev/null 2>&1") == 0; }

// An old time stamp (2001-09-09), far from the run's, so that a file dated anew shows.
constexpr time_t kOldSeconds = 1000000000;

void dateOld(const std::string& path) {
  struct timespec times[2] = {{kOldSeconds, 0}, {kOldSeconds, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path;
}

// The run under strace, which does to it what `tampering` says (strace's -e options).
ProgramResult tamperedRun(const TempDir& dir, const std::vector<std::string>& tampering) {
  ProgramOptions options;
  options.directory = dir.path();
  options.arguments = {"cfg.txt"};
  options.wrapper = {"strace", "-f", "-qq", "-o", "/dev/null"};
  options.wrapper.insert(options.wrapper.end(), tampering.begin(), tampering.end());
  options.environment["ASAN_OPTIONS"] = "detect_leaks=0";
  return runZelvorin(options);
}

TEST_F(ReplacementTest, AKillWhileABulletinIsWrittenIntoLeavesItWholeForTheNextRun) {
  if (!haveStrace()) GTEST_SKIP() << "strace is not installed";
  // The plain bulletin has a second name, so it is written into; its old bytes are longer than
  // the new ones, so that a write cut short shows.
  const std::string oldPlain = std::string(3000, 'o') + "\r\n";
  struct Case {
    const char* when;
    const char* syscall;  // the first call on the bulletin that the kill comes at
    bool partial;         // what the kill leaves in it is neither its old nor its new bytes
  } cases[] = {
      {"at the first write into it", "write", false},
      {"when it is cut to its new length", "ftruncate", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.when);
    writeOldOutput();
    writeFile(dir / "plain.bbs", oldPlain);
    std::filesystem::remove(dir / "board-copy.bbs");
    ASSERT_EQ(link((dir / "plain.bbs").c_str(), (dir / "board-copy.bbs").c_str()), 0);
    dateOld(dir / "plain.bbs");
    ProgramResult killed =
        tamperedRun(dir, {"-P", dir / "plain.bbs", "-e", std::string("trace=") + c.syscall, "-e",
                          std::string("inject=") + c.syscall + ":signal=KILL:when=1"});
    EXPECT_EQ(killed.signal, SIGKILL) << "the run was not killed: " << killed.standardError;
    std::string left = readFile(dir / "plain.bbs");
    EXPECT_FALSE(left.empty()) << "the bulletin is empty";
    EXPECT_EQ(readFile(dir / "board-copy.bbs"), left);
    if (!c.partial) {
      EXPECT_EQ(left, oldPlain);
    }
    // The next run puts the old bytes back before anything else: one that fails at once then (its
    // listing missing) shows them.
    std::filesystem::rename(dir / "files.lst", dir / "files.away");
    ProgramResult next = run();
    std::filesystem::rename(dir / "files.away", dir / "files.lst");
    std::string putBack =
        "zelvorin: put back the old bytes of \"plain.bbs\" that a stopped run had begun to "
        "rewrite\n";
    EXPECT_EQ(next.standardError,
              (c.partial ? putBack : "") + "zelvorin: cannot open listing \"files.lst\"" +
                  lookedFor(dir.path(), "files.lst") + ": No such file or directory\n");
    EXPECT_EQ(readFile(dir / "plain.bbs"), oldPlain);
    EXPECT_EQ(statusOf(dir / "plain.bbs").st_mtim.tv_sec, kOldSeconds);
    EXPECT_EQ(statusOf(dir / "plain.bbs").st_ino, statusOf(dir / "board-copy.bbs").st_ino);
    for (const std::string& name : temporaryFiles(dir.path())) {
      EXPECT_FALSE(name.ends_with(".old")) << "the copy of the old bytes is still there: " << name;
    }
    // And the one after writes the new bulletin, and removes what the killed run left.
    ProgramResult last = run();
    EXPECT_EQ(last.exitStatus, 0) << last.standardError;
    EXPECT_TRUE(isNewPlain(readFile(dir / "board-copy.bbs")));
    EXPECT_EQ(temporaryFiles(dir.path()), std::vector<std::string>{});
  }
}

TEST_F(ReplacementTest, AWriteErrorIntoAHardLinkedBulletinLeavesItsOldBytesAndTimeStamp) {
  // The colour bulletin has a second name; a file-size limit lets the preview (21 bytes shorter)
  // be written and cuts the colour bulletin short.
  // An earlier bulletin as large as the new one (its heading as long).
  writeFile(dir / "cfg.txt", configText("files.lst", "Earlier", "ansi.bbs", "plain.bbs"));
  ASSERT_EQ(run().exitStatus, 0);
  const std::string fullOld = readFile(dir / "ansi.bbs");
  const long limit = static_cast<long>(fullOld.size()) - 10;
  for (const std::string& oldColour : {kOldAnsi, fullOld}) {
    SCOPED_TRACE(oldColour.size());
    writeOldOutput();
    writeFile(dir / "ansi.bbs", oldColour);
    std::filesystem::remove(dir / "board-copy.ans");
    ASSERT_EQ(link((dir / "ansi.bbs").c_str(), (dir / "board-copy.ans").c_str()), 0);
    for (const char* name : {"ansi.bbs", "plain.bbs", "zelvorin.dat"}) dateOld(dir / name);
    writeConfig("ansi.bbs", "plain.bbs");
    ProgramOptions options;
    options.directory = dir.path();
    options.arguments = {"cfg.txt"};
    options.fileSizeLimit = limit;
    ProgramResult result = runZelvorin(options);
    EXPECT_EQ(result.signal, 0);
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_EQ(result.standardError,
              "zelvorin: cannot write colour bulletin \"ansi.bbs\": File too large\n");
    EXPECT_EQ(readFile(dir / "ansi.bbs"), oldColour);
    EXPECT_EQ(readFile(dir / "board-copy.ans"), oldColour);
    EXPECT_EQ(readFile(dir / "plain.bbs"), kOldPlain);
    EXPECT_EQ(readFile(dir / "zelvorin.dat"), kOldPreview);
    for (const char* name : {"ansi.bbs", "plain.bbs", "zelvorin.dat"}) {
      EXPECT_EQ(statusOf(dir / name).st_mtim.tv_sec, kOldSeconds) << name << " dated anew";
    }
    EXPECT_EQ(temporaryFiles(dir.path()), std::vector<std::string>{});
  }
}

TEST_F(ReplacementTest, AFailureAfterARenamePutsBackTheOldFileWithItsTimeStamp) {
  if (!haveStrace()) GTEST_SKIP() << "strace is not installed";
  const std::vector<std::string> secondRenameFails = {
      "-e", "trace=rename,renameat,renameat2", "-e",
      "inject=rename,renameat,renameat2:error=EIO:when=2"};
  struct Case {
    const char* what;
    bool hardLinks;  // the file system makes them: the old file itself comes back
  } cases[] = {{"with hard links", true}, {"on a file system without hard links", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    writeOldOutput();
    ASSERT_EQ(chmod((dir / "plain.bbs").c_str(), 0640), 0);
    dateOld(dir / "plain.bbs");
    ino_t before = statusOf(dir / "plain.bbs").st_ino;
    std::vector<std::string> tampering = secondRenameFails;
    if (!c.hardLinks) {
      tampering.insert(tampering.end(), {"-e", "trace=rename,renameat,renameat2,link,linkat", "-e",
                                         "inject=link,linkat:error=EPERM"});
    }
    ProgramResult result = tamperedRun(dir, tampering);
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_EQ(result.standardError,
              "zelvorin: cannot write colour bulletin \"ansi.bbs\": Input/output error\n");
    EXPECT_EQ(readFile(dir / "plain.bbs"), kOldPlain);
    EXPECT_EQ(readFile(dir / "ansi.bbs"), kOldAnsi);
    struct stat st = statusOf(dir / "plain.bbs");
    EXPECT_EQ(st.st_mtim.tv_sec, kOldSeconds) << "the old bulletin is dated anew";
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    if (c.hardLinks) {
      EXPECT_EQ(st.st_ino, before) << "not the old file itself";
    }
    EXPECT_EQ(temporaryFiles(dir.path()), std::vector<std::string>{});
  }
}

TEST_F(ReplacementTest, ASignalOnceTheRenamesHaveBegunLetsThemFinish) {
  if (!haveStrace()) GTEST_SKIP() << "strace is not installed";
  struct Case {
    const char* signal;
    int exitStatus;
    std::string message;
  } cases[] = {
      {"TERM", 143, "zelvorin: stopped by SIGTERM (the bulletins were replaced)\n"},
      {"INT", 130, "zelvorin: the bulletins were replaced\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.signal);
    writeOldOutput();
    ProgramResult result = tamperedRun(
        dir, {"-e", "trace=rename,renameat,renameat2", "-e",
              std::string("inject=rename,renameat,renameat2:signal=") + c.signal + ":when=1"});
    EXPECT_EQ(result.exitStatus, c.exitStatus);
    EXPECT_EQ(result.standardError, c.message);
    EXPECT_TRUE(isNewPlain(readFile(dir / "plain.bbs")));
    EXPECT_EQ(lines(readFile(dir / "ansi.bbs")), 20);
    EXPECT_EQ(lines(readFile(dir / "zelvorin.dat")), 19);
    EXPECT_EQ(temporaryFiles(dir.path()), std::vector<std::string>{});
  }
}

TEST_F(ReplacementTest, NothingButTheRenamesComesBetweenTheFirstAndTheLast) {
  if (!haveStrace()) GTEST_SKIP() << "strace is not installed";
  writeOldOutput();
  std::string trace = dir / "trace";
  ProgramOptions options;
  options.directory = dir.path();
  options.arguments = {"cfg.txt"};
  options.wrapper = {"strace", "-f", "-qq", "-o", trace};
  options.environment["ASAN_OPTIONS"] = "detect_leaks=0";
  ProgramResult result = runZelvorin(options);
  ASSERT_EQ(result.exitStatus, 0) << result.standardError;
  // The program's own thread: the one that started it. Other threads (the screen's watch) go on
  // meanwhile.
  std::vector<std::string> calls;
  std::string text = readFile(trace);
  std::string program;
  for (std::size_t from = 0, at; (at = text.find('\n', from)) != std::string::npos; from = at + 1) {
    std::string line = text.substr(from, at - from);
    std::string pid = line.substr(0, line.find(' '));
    if (line.find("execve(") != std::string::npos && line.find("zelvorin") != std::string::npos) {
      program = pid;
    }
    if (!program.empty() && pid == program) {
      // strace pads a short process id with blanks.
      std::string call = line.substr(line.find(' ') + 1);
      call = call.substr(std::min(call.find_first_not_of(' '), call.size()));
      // A call that another thread's call interrupted in the trace is written in two lines, the
      // second "<... NAME resumed>": it is the same call, counted once by its first line.
      if (!call.starts_with("<... ")) calls.push_back(call);
    }
  }
  std::regex rename(R"(^rename(at2?)?\(.*\.zelvorin-\d+-\d+\.tmp)");
  std::size_t first = calls.size(), last = 0;
  for (std::size_t i = 0; i < calls.size(); ++i) {
    if (std::regex_search(calls[i], rename)) {
      first = std::min(first, i);
      last = i;
    }
  }
  ASSERT_LT(first, calls.size()) << "no rename seen";
  EXPECT_EQ(last - first, 2u);
  for (std::size_t i = first; i <= last; ++i) {
    EXPECT_TRUE(std::regex_search(calls[i], rename)) << "between the renames: " << calls[i];
  }
}

}  // namespace
