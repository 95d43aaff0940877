/*
 * Drives Files through FakeServices, whose file system works in a temporary folder, logs and
 * counts its calls and can fail a chosen one. A test opens a file under a number, reads or writes
 * it and closes it. A file written with kReplaceWhole leaves its target alone until
 * fx.outputs.putInPlace() runs after the close; where that step fails or is not reached,
 * closeAll() and then discard() end the attempt. Many failures are compared as whole messages, so
 * a change of wording shows up here.
 */
#include "system/files/files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "support/failure_of.h"
#include "support/fake_services.h"
#include "support/host.h"
#include "system/break_key/break_key.h"
#include "system/failure.h"

namespace {

using sys::Failure;
using testing_support::failureOf;
using testing_support::fileExists;
using testing_support::readFile;
using testing_support::writeFile;

// The lookup of names without regard to case and the dropped drive letters are POSIX's rules;
// Windows' are tested through the recording file system on every host (host_names_test.cc).
constexpr const char* kWindowsIgnoresCase =
    "the system ignores case itself and keeps drive letters on Windows";

// Each test has its own services and folder. A relative name such as in.txt and fx.path("in.txt")
// are the same file, so a test can prepare or check by path what Files opens by name.
class FilesTest : public ::testing::Test {
 protected:
  testing_support::FakeServices fx;
  // Refers into fx and so has to be declared after it: members are initialised in the order of
  // their declaration.
  sys::Files& files = fx.files;

  // Reads every line of a file holding `bytes`, the way the program reads its inputs.
  std::vector<std::string> linesOf(const std::string& bytes) {
    writeFile(fx.path("in.txt"), bytes);
    files.openForReading(1, "in.txt");
    std::vector<std::string> lines;
    while (!files.atEnd(1)) lines.push_back(files.readLine(1));
    // Not reached when readLine() fails, so a call that is expected to fail comes last in its
    // test.
    files.closeFile(1);
    return lines;
  }

  // Locks the folders of the outputs `names`, resolved as the run resolves them.
  void lockOutputFolders(const std::vector<std::string>& names) {
    std::vector<sys::ResolvedName> outputs;
    // Every name is resolved before a lock is asked for, because the folders are ordered and their
    // duplicates dropped over the whole set.
    for (const std::string& name : names) outputs.push_back(files.resolveName(name));
    fx.outputs.lockOutputFolders(outputs);
  }
};

// A CR ends a line and takes an LF after it along, while an LF by itself is data. In
// "ab\n\rcd\r\n" the first CR follows an LF and is data too, so the one line is "ab\n\rcd", ended
// by the last two bytes.
TEST_F(FilesTest, ReadLineFollowsTheLineEndRules) {
  struct Case {
    // A std::string keeps the zero bytes of one case, whose length of 6 is given with it. The
    // texts after \x1A are literals of their own, as a hex escape would take the letters a to f
    // that follow as further digits.
    std::string bytes;
    std::vector<std::string> lines;
  } cases[] = {
      {"", {}},
      {"abc\r\ndef\r\n", {"abc", "def"}},
      {"abc\r\ndef", {"abc", "def"}},          // the last line needs no line end
      {"abc\ndef\r\n", {"abc\ndef"}},          // an LF stays in the line
      {"a\nb\nc\n", {"a\nb\nc\n"}},            // LF-only lines are one line
      {"ab\n\rcd\r\n", {"ab\n\rcd"}},          // a CR right after an LF belongs to the line
      {"ab\rcd\r", {"ab", "cd"}},              // CR alone ends a line
      {std::string("a\0b\0\r\n", 6), {"ab"}},  // zero bytes are dropped
      {"ab\r\ncd\x1A"
       "ef\r\n",
       {"ab", "cd"}},  // Ctrl-Z ends the data
      {"\x1A"
       "abc",
       {}},                                  // at the end at once
      {"\r\n\r\n", {"", ""}},                // empty lines
      {"one,\"two\"\r\n", {"one,\"two\""}},  // quotes and commas unchanged
  };
  for (const Case& c : cases) {
    EXPECT_EQ(linesOf(c.bytes), c.lines) << "bytes: " << c.bytes;
  }
}

TEST_F(FilesTest, ReadLineOfSevenBytesWithTheLineFeedInside) {
  EXPECT_EQ(linesOf("abc\ndef\r\n"), std::vector<std::string>{"abc\ndef"});
  EXPECT_EQ(linesOf("abc\ndef\r\n")[0].size(), 7u);
}

TEST_F(FilesTest, LongLinesAreReadWholeUpToTheLimit) {
  // The limit counts the line without its CR LF: 32767 bytes pass and one more fails.
  std::string longest(32767, 'x');
  EXPECT_EQ(linesOf(longest + "\r\n"), std::vector<std::string>{longest});
  EXPECT_EQ(failureOf([&] { linesOf(longest + "y\r\n"); }),
            "line longer than 32767 bytes in \"in.txt\"");
}

// Reading on at the end is a failure and not an empty line, so a caller asks atEnd() before each
// readLine(), as linesOf() does.
TEST_F(FilesTest, ReadingPastTheEndFails) {
  writeFile(fx.path("in.txt"), "last");
  files.openForReading(1, "in.txt");
  EXPECT_EQ(files.readLine(1), "last");
  EXPECT_TRUE(files.atEnd(1));
  EXPECT_EQ(failureOf([&] { files.readLine(1); }), "read past the end of \"in.txt\"");
}

TEST_F(FilesTest, AtEndConsumesNothing) {
  writeFile(fx.path("in.txt"), "x\r\n");
  files.openForReading(2, "in.txt");
  EXPECT_FALSE(files.atEnd(2));
  // Asked again because a look at the next byte that also took it would lose the x read below.
  EXPECT_FALSE(files.atEnd(2));
  EXPECT_EQ(files.readLine(2), "x");
  EXPECT_TRUE(files.atEnd(2));
}

// writeText() leaves its line open, so ab and cd share one. Closing adds neither a line end nor a
// Ctrl-Z, though a reader would take one as the end of the data.
TEST_F(FilesTest, WrittenLinesEndWithCrLfAndNothingFollows) {
  files.openForWriting(1, "out.txt");
  files.writeText(1, "ab");
  files.writeLine(1, "cd");
  files.writeLine(1, "");
  files.closeFile(1);
  EXPECT_EQ(readFile(fx.path("out.txt")), "abcd\r\n\r\n");
}

TEST_F(FilesTest, OpeningForWritingEmptiesAnExistingFile) {
  writeFile(fx.path("out.txt"), "old content");
  // Without kReplaceWhole the target itself is emptied, and no putInPlace() is needed for the
  // change to be seen.
  files.openForWriting(1, "out.txt");
  files.closeFile(1);
  EXPECT_EQ(readFile(fx.path("out.txt")), "");
}

// A number belongs to one open file until closeFile() frees it, and a file opened for one
// direction refuses the other. The message names the file where one is open, and the number where
// none is.
TEST_F(FilesTest, FileNumbers) {
  writeFile(fx.path("a.txt"), "a");
  files.openForReading(1, "a.txt");
  EXPECT_EQ(failureOf([&] { files.openForReading(1, "a.txt"); }),
            "file number 1 is already in use");
  files.openForWriting(2, "b.txt");
  EXPECT_EQ(failureOf([&] { files.readLine(2); }), "file \"b.txt\" is not open for reading");
  EXPECT_EQ(failureOf([&] { files.writeLine(1, "x"); }), "file \"a.txt\" is not open for writing");
  files.closeFile(1);
  files.closeFile(1);                // no file open under 1: ignored
  files.openForReading(1, "a.txt");  // the number can be used again
  EXPECT_EQ(failureOf([&] { files.readLine(3); }), "read: no file is open under number 3");
}

TEST_F(FilesTest, TheSameFileCannotBeWrittenUnderBothNumbers) {
  files.openForWriting(1, "out.txt");
  // The name differs in case to show that files are compared and not spellings; foundAs() stands
  // for the part of the message that tells which existing file was meant.
  EXPECT_EQ(failureOf([&] { files.openForWriting(2, "OUT.TXT"); }),
            "cannot create \"OUT.TXT\"" + testing_support::foundAs("out.txt") +
                ": the file is already open");
}

TEST_F(FilesTest, OpenFailuresNameTheFileAndTheReason) {
  // A relative name that is missing shows the full path it was looked for at.
  using testing_support::lookedFor;
  const std::string& here = fx.dir.path();
  EXPECT_EQ(failureOf([&] { files.openForReading(1, "missing.lst", "listing"); }),
            "cannot open listing \"missing.lst\"" + lookedFor(here, "missing.lst") + ": " +
                testing_support::reasonText(ENOENT));
  // The missing folder is given as the reason, since a plain "not found" would leave open whether
  // the folder or the file is the one to look for.
  EXPECT_EQ(failureOf([&] { files.openForReading(1, "nodir/x.lst"); }),
            "cannot open \"nodir/x.lst\"" + lookedFor(here, "nodir/x.lst") +
                ": the folder \"nodir\" does not exist");
  EXPECT_EQ(failureOf([&] { files.openForWriting(1, "nodir/x.txt"); }),
            "cannot create \"nodir/x.txt\"" + lookedFor(here, "nodir/x.txt") +
                ": the folder \"nodir\" does not exist");
  EXPECT_EQ(failureOf([&] { files.openForReading(1, "."); }),
            "cannot open \".\": " + testing_support::reasonText(EISDIR));
}

// The loop looks for one phrase of the message. The two checks after it fix the whole wording, for
// a control character, shown as \x09 so that the message stays readable, and for a forbidden one.
TEST_F(FilesTest, NameRules) {
  for (std::string name :
       {"a+b.txt", "a,b", "a;b", "a<b", "a>b", "a=b", "a[b", "a]b", "a|b", "a\"b", "dir:x/a"}) {
    EXPECT_NE(failureOf([&] { files.openForWriting(1, name); }).find("invalid file name"),
              std::string::npos)
        << name;
  }
  EXPECT_EQ(failureOf([&] { files.openForWriting(1, std::string("a\tb")); }),
            "invalid file name \"a\\x09b\": a control character is not allowed in a name");
  EXPECT_EQ(failureOf([&] { files.openForWriting(1, "a+b"); }),
            "invalid file name \"a+b\": \"+\" is not allowed in a name");
}

TEST_F(FilesTest, NamesAreFoundWithoutRegardToCase) {
  if (testing_support::hostIsWindows()) GTEST_SKIP() << kWindowsIgnoresCase;
  std::filesystem::create_directory(fx.path("Sub"));
  writeFile(fx.path("Sub/files.lst"), "x");
  writeFile(fx.path("cfg.txt"), "c");
  EXPECT_EQ(files.resolve("CFG.TXT"), "cfg.txt");
  EXPECT_EQ(files.resolve("SUB\\FILES.LST"), "Sub/files.lst");
  EXPECT_EQ(files.resolve("C:SUB/FILES.LST"), "Sub/files.lst");  // drive letter dropped
  EXPECT_EQ(files.resolve("C:\\BBS\\FILES.LST"), "/BBS/FILES.LST");
  EXPECT_EQ(files.resolve("new.txt"), "new.txt");  // a new file keeps its spelling
  // An exact match wins; among case variants the byte-wise first.
  writeFile(fx.path("Data.TXT"), "1");
  // These names differ only in case, so the test needs a file system that keeps them as three
  // files.
  writeFile(fx.path("data.txt"), "2");
  writeFile(fx.path("DATA.txt"), "3");
  EXPECT_EQ(files.resolve("data.txt"), "data.txt");
  // No file has exactly this spelling. Of the variants DATA.txt, Data.TXT and data.txt the first
  // wins, because "A" (0x41) sorts before "a" (0x61) at the second byte.
  EXPECT_EQ(files.resolve("DATA.TXT"), "DATA.txt");
  files.openForReading(1, "CFG.TXT");
  EXPECT_EQ(files.readLine(1), "c");
}

TEST_F(FilesTest, MappedDrivesPutNamesBelowTheirFolder) {
  if (testing_support::hostIsWindows()) GTEST_SKIP() << kWindowsIgnoresCase;
  std::filesystem::create_directory(fx.path("c"));
  std::filesystem::create_directory(fx.path("c/Bbs"));
  writeFile(fx.path("c/Bbs/files.lst"), "x");
  sys::DriveMap drives;
  // Mapped in lower case and used below as C: and c:, since the case of a drive letter does not
  // matter.
  drives.map('c', fx.path("c"));
  files.mapDrives(drives);
  EXPECT_EQ(files.resolve("C:\\BBS\\FILES.LST"), fx.path("c/Bbs/files.lst"));
  EXPECT_EQ(files.resolve("c:BBS/FILES.LST"), fx.path("c/Bbs/files.lst"));  // from its root
  EXPECT_EQ(files.resolve("D:\\BBS\\FILES.LST"), "/BBS/FILES.LST");         // D: is not mapped
  EXPECT_EQ(files.resolve("BBS\\FILES.LST"), "BBS/FILES.LST");              // no drive: as before
  // The host path is added in brackets where it tells more than the name does; the plain files.lst
  // below gets none.
  EXPECT_EQ(files.describe("listing", "C:\\BBS\\FILES.LST"),
            "listing \"C:\\BBS\\FILES.LST\" (" + fx.path("c/Bbs/files.lst") + ")");
  EXPECT_EQ(files.describe("listing", "files.lst"), "listing \"files.lst\"");
  // A pattern goes through the mapping and the lookup as well: BBS finds the folder Bbs, and *.LST
  // matches files.lst.
  files.deleteFile("C:\\BBS\\*.LST");
  EXPECT_FALSE(fileExists(fx.path("c/Bbs/files.lst")));
}

TEST_F(FilesTest, ReadOnlyFilesCannotBeWrittenOrDeletedEvenByRoot) {
  writeFile(fx.path("ro.txt"), "keep");
  // Root may write to a file of mode 0444, and POSIX lets a file be deleted by the rights of its
  // folder. The refusals therefore have to come from a look at the file's own mode, and a
  // replacement is refused at its opening, before anything is written.
  chmod(fx.path("ro.txt").c_str(), 0444);
  EXPECT_EQ(failureOf([&] { files.openForWriting(1, "ro.txt"); }),
            "cannot create \"ro.txt\": the file is read-only");
  EXPECT_EQ(
      failureOf([&] { files.openForWriting(1, "ro.txt", sys::Files::Writing::kReplaceWhole); }),
      "cannot create \"ro.txt\": the file is read-only");
  EXPECT_EQ(failureOf([&] { files.deleteFile("ro.txt"); }),
            "cannot delete \"ro.txt\": the file is read-only");
  EXPECT_EQ(readFile(fx.path("ro.txt")), "keep");
}

TEST_F(FilesTest, DeleteFile) {
  for (std::string name : {"file1.dat", "FILE2.DAT", "file3.txt", "other.dat"}) {
    writeFile(fx.path(name), "x");
  }
  std::filesystem::create_directory(fx.path("dir.dat"));
  files.deleteFile("FILE1.DAT");
  EXPECT_FALSE(fileExists(fx.path("file1.dat")));
  files.deleteFile("file?.*");  // FILE2.DAT and file3.txt
  EXPECT_FALSE(fileExists(fx.path("FILE2.DAT")));
  EXPECT_FALSE(fileExists(fx.path("file3.txt")));
  EXPECT_TRUE(fileExists(fx.path("other.dat")));
  EXPECT_EQ(failureOf([&] { files.deleteFile("missing.dat"); }),
            "cannot delete \"missing.dat\": " + testing_support::reasonText(ENOENT));
  // A pattern that matches nothing fails just like a single name that is missing.
  EXPECT_EQ(failureOf([&] { files.deleteFile("*.xyz"); }),
            "cannot delete \"*.xyz\": " + testing_support::reasonText(ENOENT));
  // other.dat is the last ordinary file that matches; dir.dat matches by name and must be passed
  // over without a failure.
  files.deleteFile("*.dat");  // ordinary files only: the directory stays
  EXPECT_TRUE(fileExists(fx.path("dir.dat")));
  writeFile(fx.path("open.dat"), "x");
  files.openForReading(1, "open.dat");
  EXPECT_EQ(failureOf([&] { files.deleteFile("open.dat"); }),
            "cannot delete \"open.dat\": the file is open");
}

TEST_F(FilesTest, ReplacingWholeKeepsTheOldFileUntilTheNewOneIsComplete) {
  writeFile(fx.path("bull.txt"), "old");
  // The replacement is a new file with a mode of its own, so the old mode has to be carried over
  // to it. 0640 differs from the 0644 that new files commonly get, which lets the check below
  // notice a mode that was not.
  chmod(fx.path("bull.txt").c_str(), 0640);
  files.openForWriting(1, "BULL.TXT", sys::Files::Writing::kReplaceWhole);
  files.writeLine(1, "new");
  EXPECT_EQ(readFile(fx.path("bull.txt")), "old");
  files.closeFile(1);
  EXPECT_EQ(readFile(fx.path("bull.txt")), "old");  // complete, and waiting for the others
  fx.outputs.putInPlace();
  EXPECT_EQ(readFile(fx.path("bull.txt")), "new\r\n");
  if (!testing_support::hostIsWindows()) {  // Windows has the read-only attribute, no modes
    struct stat st;
    stat(fx.path("bull.txt").c_str(), &st);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
  }

  // An abandoned replacement leaves the old file and no temporary file.
  files.openForWriting(1, "bull.txt", sys::Files::Writing::kReplaceWhole);
  files.writeLine(1, "half");
  // Stands for a run that gives up before putInPlace(): the second line never reaches bull.txt.
  files.closeAll();
  fx.outputs.discard();
  EXPECT_EQ(readFile(fx.path("bull.txt")), "new\r\n");
  std::vector<std::string> names;
  sys::hostFileSystem().list(fx.dir.path(), names);
  EXPECT_EQ(names, std::vector<std::string>{"bull.txt"});
}

TEST_F(FilesTest, ATargetThatAnotherProcessHoldsOpenIsNamedSo) {
  // What the Windows file system gives once a node showing the bulletin has not let go of it.
  writeFile(fx.path("bull.txt"), "old");
  // The first rename is the step that puts the finished file over bull.txt, so the failure comes
  // when the new bytes are complete and the old file is still there.
  fx.fileSystem.failAt(testing_support::Operation::kRename, 1, ETXTBSY);
  files.openForWriting(1, "bull.txt", sys::Files::Writing::kReplaceWhole);
  files.writeLine(1, "new");
  files.closeFile(1);
  EXPECT_EQ(failureOf([&] { fx.outputs.putInPlace(); }),
            "cannot write \"bull.txt\": the file is in use by another process");
  files.closeAll();
  fx.outputs.discard();
  EXPECT_EQ(readFile(fx.path("bull.txt")), "old");
}

TEST_F(FilesTest, ReplacingWithTheSameBytesLeavesTheOldFileUntouched) {
  writeFile(fx.path("same.txt"), "same\r\n");
  struct stat before;
  stat(fx.path("same.txt").c_str(), &before);
  files.openForWriting(1, "same.txt", sys::Files::Writing::kReplaceWhole);
  files.writeLine(1, "same");
  files.closeFile(1);
  fx.outputs.putInPlace();
  struct stat after;
  stat(fx.path("same.txt").c_str(), &after);
  // The bytes are equal whether or not the file was replaced. The inode tells the two apart, since
  // a rename would bring the new file's inode under this name.
  EXPECT_EQ(before.st_ino, after.st_ino);
  EXPECT_EQ(fx.fileSystem.calls(testing_support::Operation::kRename), 0);
}

TEST_F(FilesTest, AStopSignalNotedWhileTheLastFileIsCompletedReplacesNone) {
  writeFile(fx.path("first.txt"), "old");
  writeFile(fx.path("last.txt"), "old");
  files.openForWriting(1, "first.txt", sys::Files::Writing::kReplaceWhole);
  files.writeLine(1, "new");
  files.closeFile(1);
  // The signal comes while the last file's bytes are flushed to stable storage.
  fx.fileSystem.hookAt(testing_support::Operation::kSync, 2, [] { sys::noteSignal(SIGTERM); });
  files.openForWriting(1, "last.txt", sys::Files::Writing::kReplaceWhole);
  files.writeLine(1, "new");
  files.closeFile(1);
  // noteSignal() only leaves a note, and closeFile() above still completes its file. putInPlace()
  // turns the note into a failure before its first rename, so that the two files stay a matching
  // pair. The kind of the failure is what counts here, hence the try block instead of failureOf().
  try {
    fx.outputs.putInPlace();
    ADD_FAILURE() << "the signal was not noticed";
  } catch (const Failure& failure) {
    EXPECT_EQ(failure.kind(), Failure::Kind::kStopped);
  }
  // The note is kept outside fx and would otherwise stop tests that run later in this process.
  sys::clearBreak();
  files.closeAll();
  fx.outputs.discard();
  EXPECT_EQ(readFile(fx.path("first.txt")), "old");
  EXPECT_EQ(readFile(fx.path("last.txt")), "old");
  EXPECT_EQ(fx.fileSystem.calls(testing_support::Operation::kRename), 0);
}

TEST_F(FilesTest, TheFolderOfTheReplacementsIsSyncedOnceUnderItsRealPath) {
  using testing_support::Operation;
  // The temporary folder may itself be reached through a symbolic link; messages and log use the
  // real path.
  std::string folder = std::filesystem::canonical(fx.dir.path()).generic_string();
  writeFile(fx.path("old.txt"), "old");
  auto replaceBoth = [&] {
    for (const char* name : {"new.txt", "old.txt"}) {  // one not there yet, one there
      files.openForWriting(1, name, sys::Files::Writing::kReplaceWhole);
      files.writeLine(1, name);
      files.closeFile(1);
    }
    fx.outputs.putInPlace();
  };
  // The two temporary files' syncs, the record of the two and its folder's, then the folder's.
  fx.fileSystem.failAt(Operation::kSync, 5, EIO);
  EXPECT_EQ(failureOf(replaceBoth), "cannot write the folder \"" +
                                        testing_support::shownHost(folder) +
                                        "\": " + testing_support::reasonText(EIO));
  files.closeAll();
  fx.outputs.discard();
  // The failing sync is the last of the five, yet after discard() both names are as they were: the
  // old bytes under one and no file under the other.
  EXPECT_EQ(readFile(fx.path("old.txt")), "old");
  EXPECT_FALSE(fileExists(fx.path("new.txt")));

  // The count runs on from the failed attempt, so the second one is measured from here.
  int syncs = fx.fileSystem.calls(Operation::kSync);
  replaceBoth();
  std::vector<std::string> folderSyncs;
  for (const std::string& entry : fx.fileSystem.log()) {
    // The log writes a folder with a slash at its end, which tells its syncs from those of files.
    if (entry.starts_with("sync ") && entry.ends_with("/")) folderSyncs.push_back(entry);
  }
  // Again five for two files: both lie in one folder, and its closing sync is made once and not
  // per file.
  EXPECT_EQ(fx.fileSystem.calls(Operation::kSync), syncs + 5);
  EXPECT_EQ(folderSyncs.back(), "sync " + folder + "/");
  EXPECT_EQ(readFile(fx.path("new.txt")), "new.txt\r\n");
}

TEST_F(FilesTest, ReplacingThroughASymbolicLinkReplacesWhereItPoints) {
  if (testing_support::hostIsWindows()) {
    GTEST_SKIP() << "symbolic links need a privilege on Windows, and its program reads none";
  }
  std::filesystem::create_directory(fx.path("real"));
  writeFile(fx.path("real/b.txt"), "old");
  // The link's text is relative to the folder that holds the link. A rename onto link.txt would
  // replace the link itself and leave real/b.txt old, so the replacement has to go to the file it
  // points to.
  std::filesystem::create_symlink("real/b.txt", fx.path("link.txt"));
  files.openForWriting(1, "link.txt", sys::Files::Writing::kReplaceWhole);
  files.writeLine(1, "new");
  files.closeFile(1);
  fx.outputs.putInPlace();
  EXPECT_EQ(readFile(fx.path("real/b.txt")), "new\r\n");
  EXPECT_TRUE(std::filesystem::is_symlink(fx.path("link.txt")));
}

TEST_F(FilesTest, ATargetWrittenIntoThatFailsHalfWayGetsItsOldBytesBack) {
  writeFile(fx.path("top.bbs"), "old bulletin\r\n");
  // A rename would leave the second name with the old file. A target with two names is therefore
  // written into, which destroys its old bytes as it goes, so they must be kept to be put back
  // when a write fails.
  std::filesystem::create_hard_link(fx.path("top.bbs"), fx.path("other-name.bbs"));
  files.openForWriting(1, "top.bbs", sys::Files::Writing::kReplaceWhole, "plain bulletin");
  files.writeLine(1, std::string(200, 'x'));
  files.closeFile(1);
  // The next write is the one into the target, which has another name and is written into.
  fx.fileSystem.failAt(testing_support::Operation::kWrite,
                       fx.fileSystem.calls(testing_support::Operation::kWrite) + 1, ENOSPC);
  EXPECT_EQ(failureOf([&] { fx.outputs.putInPlace(); }),
            "cannot write plain bulletin \"top.bbs\": " + testing_support::reasonText(ENOSPC));
  EXPECT_EQ(readFile(fx.path("top.bbs")), "old bulletin\r\n");
  EXPECT_EQ(readFile(fx.path("other-name.bbs")), "old bulletin\r\n");
}

TEST_F(FilesTest, AnOldTargetThatCannotBeReadStopsThePuttingInPlaceBeforeAnyIsReplaced) {
  writeFile(fx.path("plain.bbs"), "old plain\r\n");
  writeFile(fx.path("ansi.bbs"), "old colour\r\n");
  for (const char* name : {"plain.bbs", "ansi.bbs"}) {
    files.openForWriting(1, name, sys::Files::Writing::kReplaceWhole,
                         name == std::string("plain.bbs") ? "plain bulletin" : "colour bulletin");
    files.writeLine(1, "new");
    files.closeFile(1);
  }
  // Each old target is read in two calls, its bytes and then its end: the plain bulletin first.
  fx.fileSystem.failAt(testing_support::Operation::kRead,
                       fx.fileSystem.calls(testing_support::Operation::kRead) + 3, EIO);
  // Reads one and two from here belong to plain.bbs, and the third is the first of ansi.bbs. Both
  // old targets are read before the first rename, so the failure on the second leaves the first
  // unreplaced as well.
  EXPECT_EQ(failureOf([&] { fx.outputs.putInPlace(); }),
            "cannot read colour bulletin \"ansi.bbs\": " + testing_support::reasonText(EIO));
  EXPECT_EQ(readFile(fx.path("plain.bbs")), "old plain\r\n");
  EXPECT_EQ(readFile(fx.path("ansi.bbs")), "old colour\r\n");
  EXPECT_EQ(fx.fileSystem.calls(testing_support::Operation::kRename), 0);
  std::vector<std::string> names;
  sys::hostFileSystem().list(fx.dir.path(), names);
  std::sort(names.begin(), names.end());
  // No discard() was called: putInPlace() itself has removed the temporary files on failing.
  EXPECT_EQ(names, (std::vector<std::string>{"ansi.bbs", "plain.bbs"}));
}

TEST_F(FilesTest, LeftOverTemporaryFilesGoEvenWithThisRunsProcessId) {
  // Process ids are used again, so a killed run's file may carry the id of the present one. A
  // clean-up that spared its own id would leave that file lying there.
  std::string ours = ".zelvorin-" + std::to_string(getpid()) + "-9999.tmp";
  writeFile(fx.path(ours), "a killed run's, whose id this process has now");
  // The name has the form of a temporary file, so it is only being a folder that spares it.
  std::filesystem::create_directory(fx.path(".zelvorin-12345-1.tmp"));  // no file: left alone
  files.openForWriting(1, "top.bbs", sys::Files::Writing::kReplaceWhole, "plain bulletin");
  files.writeLine(1, "new");
  files.closeFile(1);
  fx.outputs.putInPlace();
  EXPECT_FALSE(fileExists(fx.path(ours)));
  EXPECT_TRUE(fileExists(fx.path(".zelvorin-12345-1.tmp")));
  EXPECT_EQ(readFile(fx.path("top.bbs")), "new\r\n");
}

TEST_F(FilesTest, WriteFailuresNameTheFile) {
  fx.fileSystem.failAt(testing_support::Operation::kWrite, 1, ENOSPC);
  files.openForWriting(1, "full.txt");
  // More than the 16-byte buffer of the test: the buffer goes out while the line is written.
  EXPECT_EQ(failureOf([&] { files.writeLine(1, std::string(100, 'x')); }),
            "cannot write \"full.txt\": " + testing_support::reasonText(ENOSPC));
}

TEST_F(FilesTest, DevicesAreTheConsoleOrNotAvailable) {
  files.openForWriting(1, "scrn:");
  files.writeLine(1, "on screen");
  files.closeFile(1);
  EXPECT_EQ(fx.trimmedRow(1), "on screen");
  EXPECT_EQ(fx.console.screen().row, 2);
  EXPECT_EQ(failureOf([&] { files.openForReading(1, "SCRN:"); }),
            "cannot open \"SCRN:\": device not available");
  EXPECT_EQ(failureOf([&] { files.openForWriting(1, "KYBD:"); }),
            "cannot create \"KYBD:\": device not available");
  EXPECT_EQ(failureOf([&] { files.openForWriting(1, "LPT1:"); }),
            "cannot create \"LPT1:\": device not available");
  // Case does not matter, and text may follow the colon. CONSOLE has no colon and only begins like
  // a device, so it is a file name.
  EXPECT_EQ(sys::deviceOf("cons:"), sys::Device::kConsole);
  EXPECT_EQ(sys::deviceOf("COM2:x"), sys::Device::kOther);
  EXPECT_EQ(sys::deviceOf("CONSOLE"), sys::Device::kNone);
}

TEST_F(FilesTest, ABulletinFolderThatAnotherRunWritesInStopsTheRun) {
  std::filesystem::create_directory(fx.path("board"));
  // The other run, from another working folder, holds the folder's lock.
  ASSERT_EQ(sys::hostFileSystem().lockFolder(fx.path("board")), 0);
  // Two names lie in the held folder, in two spellings, and the third in the working folder: one
  // folder held elsewhere is enough to stop the run.
  std::string message = failureOf([&] {
    lockOutputFolders({"board/top.bbs", "BOARD/TOP.ANS", "zelvorin.dat"});
  });
  EXPECT_TRUE(message.starts_with("another run is writing bulletins in folder \"")) << message;
  if (!testing_support::hostIsWindows()) {
    EXPECT_EQ(message, "another run is writing bulletins in folder \"" +
                           std::filesystem::canonical(fx.path("board")).string() + "\"");
  }
}

// With one order for all, two runs that share folders meet at the first shared one, and the run
// that gets it can go on. In the order of the names each could take a folder the other needs, and
// both would stop.
TEST_F(FilesTest, BulletinFoldersAreLockedOnceEachInTheOrderOfTheirIdentity) {
  for (const char* folder : {"c", "a", "b"}) std::filesystem::create_directory(fx.path(folder));
  // The folder c is named twice and must be locked once; the last two names have no folder part.
  lockOutputFolders({"c/top.bbs", "a/top.ans", "c/other.bbs", "b/x", "zelvorin.dat", "here"});
  std::vector<std::string> locked;
  for (const std::string& entry : fx.fileSystem.log()) {
    if (entry.starts_with("lock ")) locked.push_back(entry.substr(entry.rfind('/') + 1));
  }
  // The working folder, where the preview goes, is the run's already.
  std::vector<std::string> expected = {"a", "b", "c"};
  // The file system chooses the inode numbers, so the expected order is worked out from device and
  // inode instead of being written down.
  std::sort(expected.begin(), expected.end(), [&](const std::string& x, const std::string& y) {
    sys::FileStatus a, b;
    sys::hostFileSystem().status(fx.path(x), a);
    sys::hostFileSystem().status(fx.path(y), b);
    return a.device != b.device ? a.device < b.device : a.inode < b.inode;
  });
  EXPECT_EQ(locked, expected);
}

// Pieces of any size, small ones through the buffer and large ones straight on, and a file read
// whole at any size: the bytes are those written, whichever way they go.
TEST_F(FilesTest, PiecesOfAnySizeAreWrittenAndReadWholeAsTheyWere) {
  std::mt19937 random(31);
  for (int round = 0; round < 40; ++round) {
    SCOPED_TRACE(round);
    std::string expected;
    std::vector<std::string> pieces;
    for (int i = 0, n = 1 + static_cast<int>(random() % 8); i < n; ++i) {
      // Up to about three times the streams' buffer of 256 KiB, empty pieces too.
      std::size_t size = random() % 4 == 0 ? random() % 800000 : random() % 300;
      std::string piece(size, '\0');
      // Any byte may come up, CR, LF, zero and Ctrl-Z among them: writeText() and readWhole() pass
      // them unchanged, without the rules of readLine().
      for (char& c : piece) c = static_cast<char>(random());
      expected += piece;
      pieces.push_back(std::move(piece));
    }
    bool whole = round % 2 == 0;
    files.openForWriting(
        1, "out.dat", whole ? sys::Files::Writing::kReplaceWhole : sys::Files::Writing::kMadeAnew);
    // Rounds 0, 4, 8 and so on reserve the full size first, while rounds 2, 6, 10 replace the file
    // without it, so both ways are compared with the same kind of data.
    if (round % 4 == 0) files.writer(1).reserve(expected.size());
    for (const std::string& piece : pieces) files.writeText(1, piece);
    files.closeFile(1);
    if (whole) fx.outputs.putInPlace();
    ASSERT_EQ(readFile(fx.path("out.dat")), expected);
    // The last argument is the most bytes allowed: a file of just that size is read, and one byte
    // less fails below.
    EXPECT_EQ(files.readWhole("out.dat", "file", expected.size()), expected);
    // For an empty file the size minus 1 would wrap round to the largest std::size_t, and no
    // failure could come.
    if (!expected.empty()) {
      EXPECT_EQ(
          failureOf([&] { files.readWhole("out.dat", "file", expected.size() - 1); }),
          "the file \"out.dat\" holds more than " + std::to_string(expected.size() - 1) + " bytes");
      // Ends whatever the failed read left open, as the next round opens out.dat for writing
      // again.
      files.closeAll();
    }
  }
}

}  // namespace
