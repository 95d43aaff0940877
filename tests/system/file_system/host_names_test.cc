// The naming rules of a host that keeps drive letters, reserves device names, ignores case, drops
// trailing dots and blanks and has network paths (Windows), tried through the recording file
// system on any host, and the code page 437 to UTF-16 of its names.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>

#include "support/failure_of.h"
#include "support/fake_services.h"
#include "support/temp_dir.h"
#include "system/cp437.h"
#include "system/failure.h"
#include "system/file_system/device.h"
#include "system/file_system/file_identity.h"
#include "system/file_system/file_name.h"

namespace {

using testing_support::failureOf;

class WindowsNamesTest : public ::testing::Test {
 protected:
  WindowsNamesTest() {
    sys::HostNames windows;
    windows.keepsDriveLetters = true;
    windows.reservedDeviceNames = true;
    windows.ignoresCase = true;
    windows.dropsTrailingDotsAndBlanks = true;
    windows.networkPaths = true;
    windows.backslashSeparates = true;
    fx.fileSystem.namesAs(windows);
  }

  testing_support::FakeServices fx;
};

TEST_F(WindowsNamesTest, DriveLettersStayUnlessTheyAreMapped) {
  struct Case {
    const char* name;
    std::string hostPath;
  } cases[] = {
      {"C:\\BBS\\FILES.LST", "C:/BBS/FILES.LST"},
      {"c:/bbs/files.lst", "C:/bbs/files.lst"},
      {"C:FILES.LST", "C:FILES.LST"},  // the current folder of drive C
      {"\\BBS\\FILES.LST", "/BBS/FILES.LST"},
      {"FILES.LST", "FILES.LST"},
  };
  for (const Case& c : cases) EXPECT_EQ(fx.files.resolve(c.name), c.hostPath) << c.name;
  sys::DriveMap drives;
  drives.map('D', fx.path("d"));
  fx.files.mapDrives(drives);
  EXPECT_EQ(fx.files.resolve("D:\\FILES.LST"), fx.path("d") + "/FILES.LST");  // mapped first
  EXPECT_EQ(fx.files.resolve("C:\\FILES.LST"), "C:/FILES.LST");
  EXPECT_EQ(sys::folderOf("C:/FILES.LST"), "C:/");
  EXPECT_EQ(sys::folderOf("C:FILES.LST"), "C:");
}

TEST_F(WindowsNamesTest, ReservedNamesAreDevicesNotAvailable) {
  // "\xFD" is code page 437's superscript two, which Windows takes as a digit of COM and LPT.
  for (const char* name : {"NUL", "con", "Aux.txt", "PRN.BBS", "COM1", "com9.log", "LPT3",
                           "C:\\BBS\\NUL", "sub\\lpt1.dat", "COM\xFD", "lpt\xFD.txt"}) {
    EXPECT_EQ(failureOf([&] {
                fx.files.openForWriting(1, name, sys::Files::Writing::kReplaceWhole,
                                        "plain bulletin");
              }),
              "cannot create plain bulletin " + sys::quoted(name) + ": device not available")
        << name;
    EXPECT_EQ(failureOf([&] { fx.files.openForReading(1, name, "listing"); }),
              "cannot open listing " + sys::quoted(name) + ": device not available")
        << name;
  }
  // Names that only look like them are files.
  for (const char* name : {"CONSOLE.TXT", "COM0", "LPT10", "NULL.DAT", "XCON", "COM\xFC"}) {
    EXPECT_FALSE(sys::isReservedDeviceName(name)) << name;
  }
  // The program's own devices keep their meaning.
  fx.files.openForWriting(1, "SCRN:");
  fx.files.writeLine(1, "on screen");
  fx.files.closeFile(1);
  EXPECT_EQ(fx.trimmedRow(1), "on screen");
}

TEST_F(WindowsNamesTest, NamesThatDifferOnlyInCaseAreOneFile) {
  // New files, whose names keep their spelling on every host.
  fx.files.openForWriting(1, "top.bbs", sys::Files::Writing::kReplaceWhole);
  EXPECT_EQ(
      failureOf([&] { fx.files.openForWriting(2, "TOP.BBS", sys::Files::Writing::kReplaceWhole); }),
      "cannot create \"TOP.BBS\": the file is already open");
  fx.files.closeAll();
  testing_support::writeFile(fx.path("file1.dat"), "x");
  fx.files.openForReading(1, "file1.dat");
  EXPECT_EQ(failureOf([&] { fx.files.deleteFile("FILE1.DAT"); }),
            "cannot delete \"FILE1.DAT\": the file is open");
  EXPECT_EQ(failureOf([&] { fx.files.deleteFile("FILE?.DAT"); }),
            "cannot delete \"FILE?.DAT\": the file is open");
  EXPECT_TRUE(sys::sameHostPath("C:/BBS/Top.Bbs", "c:/bbs/TOP.BBS", fx.fileSystem.hostNames()));
  EXPECT_FALSE(sys::sameHostPath("C:/BBS/TOP.BBS", "C:/BBS/TOP.BB", fx.fileSystem.hostNames()));
}

TEST_F(WindowsNamesTest, NetworkPathsKeepTheirServerAndShare) {
  struct Case {
    const char* name;
    std::string hostPath;
  } cases[] = {
      {"\\\\server\\share\\BBS\\TOP.ASC", "//server/share/BBS/TOP.ASC"},
      {"//server/share/TOP.ASC", "//server/share/TOP.ASC"},
      {"\\\\server/share", "//server/share"},
  };
  for (const Case& c : cases) EXPECT_EQ(fx.files.resolve(c.name), c.hostPath) << c.name;
  EXPECT_EQ(failureOf([&] { fx.files.resolve("\\\\server"); }),
            "invalid file name \"\\\\server\": a network path names a server and a share");
  EXPECT_EQ(failureOf([&] { fx.files.resolve("\\\\.\\pipe\\x"); }),
            "invalid file name \"\\\\.\\pipe\\x\": the name is a device path");
  EXPECT_EQ(failureOf([&] { fx.files.resolve("\\\\ser|ver\\share\\x"); }),
            "invalid file name \"\\\\ser|ver\\share\\x\": \"|\" is not allowed in a name");
  // A host without network paths (POSIX) takes the two separators for the root, as before.
  testing_support::FakeServices posix;
  if (!posix.fileSystem.hostNames().networkPaths) {
    EXPECT_EQ(posix.files.resolve("\\\\server\\share\\TOP.ASC"), "/server/share/TOP.ASC");
  }
}

TEST_F(WindowsNamesTest, NamesWindowsTakesForOneFileAreOneFileBeforeEitherExists) {
  // "\x99" and "\x94" are O with diaeresis, "\xE4" and "\xE5" sigma, upper and lower case.
  struct Case {
    const char* a;
    const char* b;
    bool windows, posix;  // one file on each host
  } cases[] = {
      {"TOP.ANS", "top.ans", true, true},    {"TOP.ANS", "TOP.ANS.", true, false},
      {"TOP.ANS", "TOP.ANS .", true, false}, {"T\x99P.ANS", "t\x94p.ans", true, false},
      {"\xE4.TXT", "\xE5.txt", true, false}, {"sub.\\TOP", "SUB\\top", true, false},
      {"TOP.ANS", "TOP.ANSI", false, false}, {"\x99.TXT", "O.TXT", false, false},
      {"C:top.ans", "top.ans", true, true},  // POSIX drops the drive letter
  };
  testing_support::FakeServices posix;  // this host's rules, POSIX's unless it is Windows
  bool onPosix = !posix.fileSystem.hostNames().ignoresCase;
  sys::HostNames windows = fx.fileSystem.hostNames();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " " + c.b);
    auto identity = [&](const char* name) {
      std::string path = fx.files.resolve(name);
      // Drive C's current folder is this folder here.
      if (path.starts_with("C:")) path = path.substr(2);
      return sys::identifyFile(fx.fileSystem, path);
    };
    EXPECT_EQ(sys::sameFile(identity(c.a), identity(c.b), windows), c.windows);
    if (onPosix) {
      EXPECT_EQ(sys::sameFile(identity(c.a), identity(c.b), posix.fileSystem.hostNames()), c.posix);
    }
  }
  EXPECT_EQ(sys::lastPartOf("C:top.ans"), "top.ans");
  EXPECT_EQ(sys::lastPartOf("C:/BBS/top.ans"), "top.ans");
  EXPECT_EQ(sys::foldedPath("c:/Bbs. /T\x94p.ans..", windows), "C:/BBS/T\x99P.ANS");
  EXPECT_EQ(sys::foldedPath("./../a.", windows), "./../A");
}

TEST_F(WindowsNamesTest, AMessageShowsTheHostPathWhereItSaysMoreThanTheName) {
  struct Case {
    const char* name;
    std::string windows, posix;
  } cases[] = {
      {"sub\\files.lst", "listing \"sub\\files.lst\"",
       "listing \"sub\\files.lst\" (sub/files.lst)"},
      {"sub//x\\\\files.lst", "listing \"sub//x\\\\files.lst\"",
       "listing \"sub//x\\\\files.lst\" (sub/x/files.lst)"},
      {"files.lst", "listing \"files.lst\"", "listing \"files.lst\""},
  };
  testing_support::FakeServices posix;  // this host's rules, POSIX's unless it is Windows
  bool onPosix = !posix.fileSystem.hostNames().backslashSeparates;
  for (const Case& c : cases) {
    EXPECT_EQ(fx.files.describe("listing", c.name), c.windows) << c.name;
    if (onPosix) {
      EXPECT_EQ(posix.files.describe("listing", c.name), c.posix) << c.name;
    }
  }
  sys::DriveMap drives;
  drives.map('C', fx.path("c"));
  fx.files.mapDrives(drives);
  // The host path in Windows' own form.
  std::string folder = fx.path("c");
  std::replace(folder.begin(), folder.end(), '/', '\\');
  EXPECT_EQ(fx.files.describe("listing", "C:\\FILES.LST"),
            "listing \"C:\\FILES.LST\" (" + folder + "\\FILES.LST)");
}

TEST_F(WindowsNamesTest, AHostWithoutReservedNamesTakesThemForFiles) {
  testing_support::FakeServices posix;  // the rules of this machine's own host, POSIX here
  if (posix.fileSystem.hostNames().reservedDeviceNames) GTEST_SKIP() << "a Windows host";
  posix.files.openForWriting(1, "NUL");
  posix.files.writeLine(1, "a file");
  posix.files.closeFile(1);
  EXPECT_EQ(testing_support::readFile(posix.path("NUL")), "a file\r\n");
}

TEST(Cp437Test, NamesBecomeUtf16AndBack) {
  EXPECT_EQ(sys::cp437ToUtf16("TOPDL.ASC"), u"TOPDL.ASC");
  EXPECT_EQ(sys::cp437ToUtf16("\x80\x81\xE1\xDA\xFF"), u"\u00C7\u00FC\u00DF\u250C\u00A0");
  for (int byte = 0x20; byte <= 0xFF; ++byte) {
    std::string one(1, static_cast<char>(byte));
    EXPECT_EQ(sys::utf16ToCp437(sys::cp437ToUtf16(one)), one) << byte;
  }
  EXPECT_EQ(sys::utf16ToCp437(u"caf\u00E9 \u20AC \u4E2D"), "caf\x82 ? ?");  // no euro, no CJK
}

}  // namespace

// The rules of a host whose names are Unicode (Windows): host paths are UTF-8, and it allows
// some characters in no name.
class UnicodeNamesTest : public ::testing::Test {
 protected:
  UnicodeNamesTest() {
    windows.keepsDriveLetters = true;
    windows.reservedDeviceNames = true;
    windows.ignoresCase = true;
    windows.dropsTrailingDotsAndBlanks = true;
    windows.networkPaths = true;
    windows.backslashSeparates = true;
    windows.readOnlyAttribute = true;
    windows.utf8Paths = true;
    windows.forbiddenCharacters = "<>:\"|?*";
    windows.longestPart = 255;
    fx.fileSystem.namesAs(windows);
  }

  sys::HostNames windows;
  testing_support::FakeServices fx;
};

TEST_F(UnicodeNamesTest, NamesWindowsAllowsInNoFileAreFaults) {
  struct Case {
    std::string name;
    std::optional<std::string> fault;
  } cases[] = {
      {"TOP?.ANS", "\"?\" is not allowed in a Windows name"},
      {"C:\\BBS\\*\\TOP.ANS", "\"*\" is not allowed in a Windows name"},
      {"TOP|.ANS", "\"|\" is not allowed in a name"},  // the program's own rule comes first
      {std::string(255, 'n'), std::nullopt},
      {std::string(256, 'n'), "a part of a Windows name holds at most 255 characters"},
      // A code page 437 letter is one character of the name, as its UTF-16 is.
      {std::string(255, '\x81'), std::nullopt},
      {"C:\\TOP.ANS", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(sys::nameFault(c.name, windows), c.fault) << c.name;
  // Elsewhere the same names are files.
  EXPECT_EQ(sys::nameFault("TOP?.ANS", sys::HostNames{}), std::nullopt);
  // A pattern of the program's own may hold "*" and "?" in its last part.
  testing_support::writeFile(fx.path("file1.dat"), "");
  fx.files.deleteFile("file?.dat");
  EXPECT_FALSE(testing_support::fileExists(fx.path("file1.dat")));
}

TEST_F(UnicodeNamesTest, TheConsolesOwnNamesAreDevices) {
  for (const char* name : {"CONIN$", "conout$", "Conin$.txt", "BBS\\CONOUT$.ANS"}) {
    EXPECT_EQ(fx.files.deviceNamed(name), sys::Device::kOther) << name;
  }
  EXPECT_EQ(fx.files.deviceNamed("CONIN"), sys::Device::kNone);
  // The superscript two of a UTF-8 host path, as of code page 437.
  EXPECT_TRUE(sys::isReservedDeviceName("COM\xC2\xB2"));
  EXPECT_TRUE(sys::isReservedDeviceName("lpt\xFD.txt"));
}

TEST_F(UnicodeNamesTest, CodePage437NamesBecomeUtf8HostPaths) {
  // "\x81" is u with diaeresis, "\x9A" its capital.
  EXPECT_EQ(fx.files.resolve("C:\\M\x81LL\\TOP.ANS"), "C:/M\u00FCLL/TOP.ANS");
  EXPECT_EQ(sys::hostTextOf("\x81", sys::NameText::kHost, windows), "\x81");
  EXPECT_TRUE(sys::sameHostPath("C:/M\u00FCLL/A", "c:/m\u00DCll/a", windows));
  EXPECT_FALSE(sys::sameHostPath("C:/\u00FC", "C:/\u00FD", windows));
  // A name the host gave is shown with its characters; the configuration's with its bytes.
  EXPECT_EQ(sys::quotedName("\u0141ukasz", sys::NameText::kHost, windows), "\"\u0141ukasz\"");
  EXPECT_EQ(sys::quotedName("M\x81LL", sys::NameText::kCp437, windows), "\"M\\x81LL\"");
}

TEST_F(UnicodeNamesTest, HostPathsAreShownInWindowsForm) {
  struct Case {
    const char* path;
    const char* shown;
  } cases[] = {
      {"c:/fresh/zelvorin-1.2/examples/demo/../FILES.LST",
       "C:\\fresh\\zelvorin-1.2\\examples\\FILES.LST"},
      {"C:/BBS/./TOP.ANS", "C:\\BBS\\TOP.ANS"},
      {"C:/..", "C:\\"},
      {"c:TOP.ANS", "C:TOP.ANS"},
      {"//server/share/a/../b", "\\\\server\\share\\b"},
      {"//server/share/..", "\\\\server\\share\\"},
      {"nodir/../../up", "..\\up"},
      {".", "."},
      {"C:/Bob\u2019s BBS/\x01", "C:\\Bob\u2019s BBS\\\\x01"},
  };
  for (const Case& c : cases) EXPECT_EQ(sys::shownPath(c.path, windows), c.shown) << c.path;
  // Elsewhere a host path is shown as it is, its bytes above 0x7E as \xHH.
  EXPECT_EQ(sys::shownPath("/srv/bbs/../\xC3\xBC", sys::HostNames{}), "/srv/bbs/../\\xC3\\xBC");
}
