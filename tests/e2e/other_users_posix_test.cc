// What another user who can write the folders of a run can do to a run as root, and what a kill
// can leave: one row for each way in, each run against the built program. The board's user owns
// the bulletins' folder; a file of root's stands for the system's files, which no run may touch.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "support/listing_builder.h"
#include "support/other_user.h"
#include "support/program_run.h"
#include "support/temp_dir.h"

namespace {

using namespace testing_support;

const std::string kVictimBytes = "A FILE OF THE SYSTEM'S\n";
const std::string kSecretBytes = "ROOT ONLY: 7f3a9c\n";
const std::string kOldPlain = "OLD PLAIN BULLETIN\r\n";
const std::string kOldColour = "OLD COLOUR BULLETIN\r\n";
const std::string kOldPreview = "OLD PREVIEW\r\n";

struct stat statusOf(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(lstat(path.c_str(), &st), 0) << path;
  return st;
}

bool isNewPlain(const std::string& bytes) { return bytes.starts_with("@MOREON@\r\n  Heading\r\n"); }
bool isNewColour(const std::string& bytes) {
  return bytes.starts_with("@MOREON@\r\n\x1b") && bytes.find("Heading") != std::string::npos;
}
bool isNewPreview(const std::string& bytes) {
  return bytes.starts_with("\x1b") && bytes.find("Heading") != std::string::npos;
}

// A board as root runs it: the working folder root's, the bulletins in a folder of the board's
// user, and files of root's that stand for the system's.
class OtherUsersTest : public ::testing::Test {
 protected:
  TempDir root;
  std::string work = root / "work";
  std::string bulletins = root / "bulletins";
  std::string victim = root / "victim";
  std::string secret = root / "secret";

  void SetUp() override {
    if (geteuid() != 0) GTEST_SKIP() << "needs root, to make the files of other users";
    ASSERT_EQ(chmod(root.path().c_str(), 0755), 0);
    ASSERT_EQ(mkdir(work.c_str(), 0755), 0);
    ASSERT_EQ(mkdir(bulletins.c_str(), 0755), 0);
    ASSERT_EQ(chown(bulletins.c_str(), kBoardUser.id, kBoardUser.group), 0);
    writeFile(work + "/files.lst", listingOf({{"ROCKET.ZIP", "37"}, {"DEMO.ZIP", "9"}}));
    writeConfig(bulletins);
    for (const auto& [path, bytes] : {std::pair{victim, kVictimBytes}, {secret, kSecretBytes}}) {
      writeFile(path, bytes);
      ASSERT_EQ(chmod(path.c_str(), 0600), 0);
    }
  }
  void writeConfig(const std::string& folder) {
    writeFile(work + "/cfg.txt",
              configText("files.lst", "Heading", folder + "/TOP.ANS", folder + "/TOP.ASC"));
  }
  // The old bulletins, the board user's, and the old preview.
  void writeOldBulletins() {
    writeFile(bulletins + "/TOP.ASC", kOldPlain);
    writeFile(bulletins + "/TOP.ANS", kOldColour);
    for (const char* name : {"/TOP.ASC", "/TOP.ANS"}) {
      ASSERT_EQ(chown((bulletins + name).c_str(), kBoardUser.id, kBoardUser.group), 0);
    }
    writeFile(work + "/zelvorin.dat", kOldPreview);
  }
  ProgramResult run(std::vector<std::string> wrapper = {},
                    std::vector<std::string> arguments = {}) {
    ProgramOptions options;
    options.directory = work;
    options.arguments = std::move(arguments);
    options.arguments.push_back("cfg.txt");
    options.wrapper = std::move(wrapper);
    options.environment["ASAN_OPTIONS"] = "detect_leaks=0";
    return runZelvorin(options);
  }
  // The files of the system are as they were: bytes, mode and owner.
  void expectSystemUntouched() {
    for (const auto& [path, bytes] : {std::pair{victim, kVictimBytes}, {secret, kSecretBytes}}) {
      EXPECT_EQ(readFile(path), bytes) << path;
      struct stat st = statusOf(path);
      EXPECT_EQ(st.st_mode & 07777, 0600u) << path;
      EXPECT_EQ(st.st_uid, 0u) << path;
    }
  }
  void expectOldBulletins() {
    EXPECT_EQ(readFile(bulletins + "/TOP.ASC"), kOldPlain);
    EXPECT_EQ(readFile(bulletins + "/TOP.ANS"), kOldColour);
  }
};

bool haveStrace() { return system("strace -V >/dev/null 2>&1") == 0; }

// Watches `folder` as the user it runs as and, for each new name that `wanted` picks, does
// `act` on it, as fast as it can, until it is ended.
std::function<void(const std::function<void()>&)> watcher(
    const std::string& folder, std::function<bool(const std::string&)> wanted,
    std::function<void(const std::string&)> act) {
  return [=](const std::function<void()>& ready) {
    int fd = inotify_init1(0);
    if (fd < 0 || inotify_add_watch(fd, folder.c_str(), IN_CREATE | IN_MOVED_TO) < 0) return;
    ready();
    alignas(inotify_event) char buffer[4096];
    for (;;) {
      ssize_t n = read(fd, buffer, sizeof buffer);
      if (n <= 0) return;
      for (char* at = buffer; at < buffer + n;) {
        auto* event = reinterpret_cast<inotify_event*>(at);
        if (event->len > 0 && wanted(event->name)) act(folder + "/" + event->name);
        at += sizeof(inotify_event) + event->len;
      }
    }
  };
}

// ---- Other users' files at the run's names ----------------------------------------------------

TEST_F(OtherUsersTest, ACopyOfOldBytesPlantedInABulletinsFolderIsLeftAlone) {
  writeOldBulletins();
  // Made as a run's copy of the old bytes of a file names it, with the file's identity.
  struct stat v = statusOf(victim);
  std::string planted = "PLANTED BYTES\n";
  std::string copy = "zelvorin old bytes 1\npath " + std::to_string(victim.size()) + " " + victim +
                     "\nfile " + std::to_string(v.st_dev) + " " + std::to_string(v.st_ino) +
                     "\ntimes 0 0\nsize " + std::to_string(planted.size()) + "\n" + planted;
  ASSERT_TRUE(asUser(kBoardUser, [&] {
    writeFile(bulletins + "/.zelvorin-1-1.old", copy);
    return true;
  }));
  ProgramResult result = run();
  EXPECT_EQ(result.exitStatus, 0) << result.standardError;
  EXPECT_EQ(result.standardError,
            "zelvorin: warning: left alone \".zelvorin-1-1.old\" in folder \"" +
                std::filesystem::canonical(bulletins).string() +
                "\": it is not a copy this run made\n");
  expectSystemUntouched();
  EXPECT_TRUE(isNewPlain(readFile(bulletins + "/TOP.ASC")));
  EXPECT_EQ(readFile(bulletins + "/.zelvorin-1-1.old"), copy);
}

TEST_F(OtherUsersTest, ALinkAtOneOfTheProgramsOwnNamesEndsTheRunBeforeAnythingIsWritten) {
  struct Case {
    const char* name;
    std::string target;
  } cases[] = {
      {"file4.dat", victim},
      {"zelvorin.dat", victim},
      {"file2.dat", root / "made-by-root"},  // not there: a run would make it
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    writeOldBulletins();
    std::filesystem::remove(work + "/zelvorin.dat");
    std::string link = work + "/" + c.name;
    ASSERT_EQ(symlink(c.target.c_str(), link.c_str()), 0);
    ProgramResult result = run();
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_EQ(result.standardError,
              std::string("zelvorin: \"") + c.name +
                  "\" is a symbolic link; the run does not write through it\n");
    expectSystemUntouched();
    expectOldBulletins();
    EXPECT_FALSE(fileExists(root / "made-by-root"));
    std::filesystem::remove(link);
  }
}

TEST_F(OtherUsersTest, ABulletinThatIsALinkOfAnotherUserIsNotFollowed) {
  writeOldBulletins();
  std::filesystem::remove(bulletins + "/TOP.ASC");
  ASSERT_TRUE(asUser(
      kBoardUser, [&] { return symlink(victim.c_str(), (bulletins + "/TOP.ASC").c_str()) == 0; }));
  ProgramResult result = run();
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_EQ(result.standardError, "zelvorin: the plain bulletin \"" + bulletins +
                                      "/TOP.ASC\" is a symbolic link of user \"" +
                                      std::to_string(kBoardUser.id) +
                                      "\"; the run does not follow it\n");
  expectSystemUntouched();
  EXPECT_EQ(readFile(bulletins + "/TOP.ANS"), kOldColour);
}

// The web page, the JSON file, a template's output and the state file are written as the
// bulletins are.
TEST_F(OtherUsersTest, TheOtherOutputsOfTheTopAreRefusedWhereABulletinWouldBe) {
  writeOldBulletins();
  writeFile(work + "/top.tpl", "{name1}\r\n");
  ASSERT_TRUE(asUser(
      kBoardUser, [&] { return symlink(victim.c_str(), (bulletins + "/TOP.HTM").c_str()) == 0; }));
  std::string shared = root / "shared";
  ASSERT_EQ(mkdir(shared.c_str(), 0777), 0);
  ASSERT_EQ(chmod(shared.c_str(), 0777), 0);
  struct Case {
    std::vector<std::string> options;
    std::string message;
  } cases[] = {
      {{"--html", bulletins + "/TOP.HTM"},
       "the HTML page \"" + bulletins + "/TOP.HTM\" is a symbolic link of user \"" +
           std::to_string(kBoardUser.id) + "\"; the run does not follow it"},
      {{"--template", "top.tpl=" + shared + "/top.msg"},
       "folder \"" + std::filesystem::canonical(shared).string() +
           "\" can be written by every user; the run does not write there (chmod o-w it, or "
           "chmod +t)"},
      // The state file kept from run to run too: it would be read there, and replaced.
      {{"--state", bulletins + "/TOP.HTM"},
       "the state file \"" + bulletins + "/TOP.HTM\" is a symbolic link of user \"" +
           std::to_string(kBoardUser.id) + "\"; the run does not follow it"},
      {{"--state", shared + "/top.msg", "--period", "week"},
       "folder \"" + std::filesystem::canonical(shared).string() +
           "\" can be written by every user; the run does not write there (chmod o-w it, or "
           "chmod +t)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    ProgramResult result = run({}, c.options);
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_EQ(result.standardError, "zelvorin: " + c.message + "\n");
    expectSystemUntouched();
    expectOldBulletins();
    EXPECT_FALSE(fileExists(shared + "/top.msg"));
  }
}

TEST_F(OtherUsersTest, AFolderEveryUserMayWriteIsRefusedUnlessItIsSticky) {
  struct Case {
    const char* what;
    std::string folder;
    mode_t mode;
    bool refused;
  } cases[] = {
      {"the working folder", work, 0777, true},
      {"the bulletins' folder", bulletins, 0777, true},
      {"a sticky bulletins' folder", bulletins, 01777, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    writeOldBulletins();
    ASSERT_EQ(chmod(c.folder.c_str(), c.mode), 0);
    ProgramResult result = run();
    ASSERT_EQ(chmod(c.folder.c_str(), 0755), 0);
    if (!c.refused) {
      EXPECT_EQ(result.exitStatus, 0) << result.standardError;
      EXPECT_TRUE(isNewPlain(readFile(bulletins + "/TOP.ASC")));
      continue;
    }
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_EQ(result.standardError,
              "zelvorin: folder \"" + std::filesystem::canonical(c.folder).string() +
                  "\" can be written by every user; the run does not write there (chmod o-w "
                  "it, or chmod +t)\n");
    expectOldBulletins();
    EXPECT_FALSE(fileExists(work + "/file1.dat"));
  }
}

TEST_F(OtherUsersTest, ATemporaryFileSwappedForALinkNeverGivesItsTargetTheBulletinsMode) {
  writeOldBulletins();
  std::string link = bulletins + "/.swap";
  ASSERT_TRUE(asUser(kBoardUser, [&] { return symlink(victim.c_str(), link.c_str()) == 0; }));
  // The board's user puts a link to the system's file in the place of each new temporary file.
  ProcessAsUser swapper(kBoardUser, watcher(
                                        bulletins,
                                        [](const std::string& name) {
                                          return name.starts_with(".zelvorin-") &&
                                                 name.ends_with(".tmp");
                                        },
                                        [&](const std::string& path) {
                                          unlink(path.c_str());
                                          symlink(victim.c_str(), path.c_str());
                                        }));
  ProgramResult result = run();
  EXPECT_EQ(result.exitStatus, 1) << result.standardError;
  EXPECT_NE(result.standardError.find("another file has taken its place meanwhile"),
            std::string::npos)
      << result.standardError;
  expectSystemUntouched();
  expectOldBulletins();
}

TEST_F(OtherUsersTest, ThePreviewShownIsTheFileTheRunWrote) {
  // A working folder that a group of another user may write: not every user's, so it is used.
  ASSERT_EQ(chown(work.c_str(), 0, kMallory.group), 0);
  ASSERT_EQ(chmod(work.c_str(), 0775), 0);
  writeOldBulletins();
  std::string link = work + "/.swap";
  ASSERT_TRUE(asUser(kMallory, [&] { return symlink(secret.c_str(), link.c_str()) == 0; }));
  // As soon as the new preview is in place, a link to root's file takes its name.
  ProcessAsUser swapper(kMallory,
                        watcher(
                            work, [](const std::string& name) { return name == "zelvorin.dat"; },
                            [&](const std::string& path) { rename(link.c_str(), path.c_str()); }));
  ProgramResult result = run();
  EXPECT_EQ(result.exitStatus, 0) << result.standardError;
  EXPECT_EQ(result.standardOutput.find(kSecretBytes.substr(0, 9)), std::string::npos)
      << result.standardOutput;
  EXPECT_NE(result.standardOutput.find("ROCKET.ZIP"), std::string::npos) << result.standardOutput;
  expectSystemUntouched();
}

TEST_F(OtherUsersTest, ARunAsRootInTheBoardUsersFolderLeavesFilesTheBoardUsersRunsCanWrite) {
  // The board's working folder holds what an earlier run as root left there, root's.
  ASSERT_EQ(chown(work.c_str(), kBoardUser.id, kBoardUser.group), 0);
  writeConfig(work);
  for (const char* name : {"file1.dat", "file4.dat"}) writeFile(work + "/" + name, "ROOT'S\r\n");
  ProgramResult asRoot = run();
  EXPECT_EQ(asRoot.exitStatus, 0) << asRoot.standardError;
  for (const char* name :
       {"file1.dat", "file2.dat", "file4.dat", "zelvorin.dat", "TOP.ASC", "TOP.ANS"}) {
    if (!fileExists(work + "/" + name)) continue;  // file2.dat: no pass thinned the two files
    EXPECT_EQ(statusOf(work + "/" + name).st_uid, kBoardUser.id) << name;
  }
  // The nightly run of the board's user goes on as before.
  ProgramOptions options;
  options.directory = work;
  options.arguments = {"cfg.txt"};
  options.userId = kBoardUser.id;
  options.groupId = kBoardUser.group;
  ProgramResult nightly = runZelvorin(options);
  EXPECT_EQ(nightly.exitStatus, 0) << nightly.standardError;
  EXPECT_EQ(nightly.standardError, "");
}

TEST_F(OtherUsersTest, ARunAsRootInAnotherUsersFolderBecomesThatUserFirstAndSetsNothingByName) {
  if (!haveStrace()) GTEST_SKIP() << "strace is not installed";
  ASSERT_EQ(chown(work.c_str(), kBoardUser.id, kBoardUser.group), 0);
  writeOldBulletins();
  std::string trace = root / "trace";
  ProgramResult result =
      run({"strace", "-f", "-qq", "-o", trace, "-e",
           "trace=open,openat,creat,chmod,fchmodat,chown,fchownat,lchown,utimes,utimensat,"
           "setresuid,setuid,setgroups"});
  EXPECT_EQ(result.exitStatus, 0) << result.standardError;
  std::vector<std::string> calls;
  std::string text = readFile(trace);
  for (std::size_t from = 0, at; (at = text.find('\n', from)) != std::string::npos; from = at + 1) {
    std::string line = text.substr(from, at - from);
    if (line.find("zelvorin") != std::string::npos || line.find(root.path()) != std::string::npos ||
        line.find("set") != std::string::npos || line.find("utime") != std::string::npos) {
      calls.push_back(line);
    }
  }
  bool switched = false;
  for (const std::string& call : calls) {
    if (call.find("setresuid(" + std::to_string(kBoardUser.id)) != std::string::npos) {
      switched = true;
    }
    bool opens = call.find("open") != std::string::npos || call.find("creat(") != std::string::npos;
    // Nothing of the run's folders is opened before the ids are the board user's.
    if (opens && call.find(root.path()) != std::string::npos) {
      EXPECT_TRUE(switched) << "opened before the switch: " << call;
    }
    // A name opened to be written is made exclusively or opened without following a link.
    if (opens &&
        (call.find("O_WRONLY") != std::string::npos || call.find("O_RDWR") != std::string::npos)) {
      EXPECT_TRUE(call.find("O_EXCL") != std::string::npos ||
                  call.find("O_NOFOLLOW") != std::string::npos)
          << call;
    }
    // Modes, owners and times only on open files.
    for (const char* byName :
         {"chmod(", "fchmodat(", "chown(", "fchownat(", "lchown(", "utimes("}) {
      EXPECT_EQ(call.find(std::string(" ") + byName), std::string::npos) << call;
    }
    if (call.find("utimensat(") != std::string::npos) {
      EXPECT_NE(call.find("NULL"), std::string::npos) << call;
    }
  }
  EXPECT_TRUE(switched) << "the ids were not switched";
}

// ---- Kills and failures while the outputs are put in place ------------------------------------

TEST_F(OtherUsersTest, AFailureOnAFullDiskPutsBackTheOldFilesThemselves) {
  // The bulletins' folder on a file system with no file left to make once the new bulletins are
  // made: no second name can keep the old ones. The preview cannot be replaced: a file mounted
  // at its name.
  ASSERT_EQ(chown(bulletins.c_str(), 0, 0), 0);
  if (mount("zelvorin-test", bulletins.c_str(), "tmpfs", 0, "size=1m,nr_inodes=5,mode=0755") != 0) {
    GTEST_SKIP() << "cannot mount a file system here: " << std::strerror(errno);
  }
  writeFile(bulletins + "/TOP.ASC", kOldPlain);
  writeFile(bulletins + "/TOP.ANS", kOldColour);
  writeFile(root / "preview", kOldPreview);
  writeFile(work + "/zelvorin.dat", "");
  ASSERT_EQ(mount((root / "preview").c_str(), (work + "/zelvorin.dat").c_str(), nullptr, MS_BIND,
                  nullptr),
            0)
      << std::strerror(errno);
  ino_t plain = statusOf(bulletins + "/TOP.ASC").st_ino;
  ino_t colour = statusOf(bulletins + "/TOP.ANS").st_ino;
  ProgramResult result = run();
  std::string plainAfter = readFile(bulletins + "/TOP.ASC");
  std::string colourAfter = readFile(bulletins + "/TOP.ANS");
  ino_t plainInode = statusOf(bulletins + "/TOP.ASC").st_ino;
  ino_t colourInode = statusOf(bulletins + "/TOP.ANS").st_ino;
  umount((work + "/zelvorin.dat").c_str());
  umount(bulletins.c_str());
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_EQ(result.standardError,
            "zelvorin: cannot write preview copy \"zelvorin.dat\": Device or resource busy\n");
  EXPECT_EQ(plainAfter, kOldPlain);
  EXPECT_EQ(colourAfter, kOldColour);
  EXPECT_EQ(plainInode, plain);
  EXPECT_EQ(colourInode, colour);
}

TEST_F(OtherUsersTest, AKillBetweenTheRenamesOfAMixedSetIsCompletedByTheNextRunThatFails) {
  if (!haveStrace()) GTEST_SKIP() << "strace is not installed";
  // The plain bulletin has a second name, so it is written into; the colour one is renamed over.
  writeOldBulletins();
  ASSERT_EQ(link((bulletins + "/TOP.ASC").c_str(), (bulletins + "/board-copy.asc").c_str()), 0);
  ProgramResult killed =
      run({"strace", "-f", "-qq", "-o", "/dev/null", "-e", "trace=rename,renameat,renameat2", "-e",
           "inject=rename,renameat,renameat2:signal=KILL:when=2"});
  EXPECT_EQ(killed.signal, SIGKILL) << killed.standardError;
  // The next run, whose listing is missing, mends the set before it fails.
  std::filesystem::rename(work + "/files.lst", work + "/files.away");
  ProgramResult next = run();
  EXPECT_EQ(next.exitStatus, 1);
  EXPECT_NE(next.standardError.find("zelvorin: warning: a stopped run had replaced \"" + bulletins +
                                    "/TOP.ASC\" and \"" + bulletins +
                                    "/TOP.ANS\" but not \"zelvorin.dat\"; all 3 are new now\n"),
            std::string::npos)
      << next.standardError;
  EXPECT_TRUE(isNewPlain(readFile(bulletins + "/TOP.ASC")));
  EXPECT_TRUE(isNewColour(readFile(bulletins + "/TOP.ANS")));
  EXPECT_TRUE(isNewPreview(readFile(work + "/zelvorin.dat")));
  EXPECT_EQ(readFile(bulletins + "/board-copy.asc"), readFile(bulletins + "/TOP.ASC"));
  for (const std::string& folder : {work, bulletins}) {
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
      EXPECT_FALSE(entry.path().filename().string().starts_with(".zelvorin-")) << entry.path();
    }
  }
}

TEST_F(OtherUsersTest, ABulletinWithNamesInTwoFoldersIsWrittenByOneRunAtATime) {
  if (!haveStrace()) GTEST_SKIP() << "strace is not installed";
  // One plain bulletin with a name in each of two folders, written by runs from two working
  // folders; the first run is slow to cut it to its length.
  std::string other = root / "other";
  std::string otherWork = root / "other-work";
  ASSERT_EQ(mkdir(other.c_str(), 0755), 0);
  ASSERT_EQ(mkdir(otherWork.c_str(), 0755), 0);
  writeOldBulletins();
  writeFile(bulletins + "/TOP.ASC", std::string(4000, 'o') + "\r\n");
  ASSERT_EQ(link((bulletins + "/TOP.ASC").c_str(), (other + "/TOP.ASC").c_str()), 0);
  writeFile(otherWork + "/files.lst", listingOf({{"OTHER.ZIP", "5"}}));
  writeFile(otherWork + "/cfg.txt",
            configText("files.lst", "Other", other + "/TOP.ANS", other + "/TOP.ASC"));
  ProgramOptions slow;
  slow.directory = work;
  slow.arguments = {"cfg.txt"};
  slow.environment["ASAN_OPTIONS"] = "detect_leaks=0";
  slow.wrapper = {"strace",
                  "-f",
                  "-qq",
                  "-o",
                  "/dev/null",
                  "-e",
                  "trace=ftruncate",
                  "-e",
                  "inject=ftruncate:delay_enter=1500000"};
  RunningProgram first(zelvorinBinary(), slow);
  std::this_thread::sleep_for(std::chrono::milliseconds(700));
  ProgramResult second = runZelvorin(otherWork, {"cfg.txt"});
  ProgramResult done = first.wait();
  EXPECT_EQ(done.exitStatus, 0) << done.standardError;
  EXPECT_EQ(second.exitStatus, 1);
  EXPECT_EQ(second.standardError, "zelvorin: another run is writing \"" + other +
                                      "/TOP.ASC\" through another of its names\n");
  std::string plain = readFile(bulletins + "/TOP.ASC");
  EXPECT_TRUE(isNewPlain(plain)) << plain.substr(0, 40);
  EXPECT_EQ(plain.find("OTHER.ZIP"), std::string::npos);
  EXPECT_EQ(plain.find("ooo"), std::string::npos);
}

// The bytes of an access control list that gives the user `id` leave to read, in the form the
// system keeps it in.
std::string readAccessFor(unsigned id) {
  std::string bytes;
  auto add = [&](std::uint32_t value, int size) {
    for (int i = 0; i < size; ++i) bytes += static_cast<char>((value >> (8 * i)) & 0xFF);
  };
  add(2, 4);  // the version
  const std::uint32_t entries[][3] = {{0x01, 6, 0xFFFFFFFF},
                                      {0x02, 4, id},
                                      {0x04, 4, 0xFFFFFFFF},
                                      {0x10, 4, 0xFFFFFFFF},
                                      {0x20, 4, 0xFFFFFFFF}};
  for (const auto& entry : entries) {
    add(entry[0], 2);
    add(entry[1], 2);
    add(entry[2], 4);
  }
  return bytes;
}

TEST_F(OtherUsersTest, AReplacedBulletinKeepsItsExtendedAttributesAndAccessList) {
  writeOldBulletins();
  std::string plain = bulletins + "/TOP.ASC";
  std::string acl = readAccessFor(kMallory.id);
  if (setxattr(plain.c_str(), "user.zelvorin-test", "kept", 4, 0) != 0 ||
      setxattr(plain.c_str(), "system.posix_acl_access", acl.data(), acl.size(), 0) != 0) {
    GTEST_SKIP() << "this file system keeps no extended attributes: " << std::strerror(errno);
  }
  ino_t before = statusOf(plain).st_ino;
  ProgramResult result = run();
  EXPECT_EQ(result.exitStatus, 0) << result.standardError;
  EXPECT_TRUE(isNewPlain(readFile(plain)));
  EXPECT_NE(statusOf(plain).st_ino, before) << "written into, not replaced";
  char value[64] = {};
  EXPECT_EQ(getxattr(plain.c_str(), "user.zelvorin-test", value, sizeof value), 4);
  EXPECT_EQ(std::string(value, 4), "kept");
  std::string kept(acl.size() + 16, '\0');
  ssize_t size = getxattr(plain.c_str(), "system.posix_acl_access", kept.data(), kept.size());
  ASSERT_GT(size, 0);
  EXPECT_EQ(kept.substr(0, static_cast<std::size_t>(size)), acl);
}

}  // namespace
