// The naming rules of a host that keeps drive letters, reserves device names and ignores case
// (Windows), tried through the recording file system on any host, and the code page 437 to
// UTF-16 of its names.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "support/failure_of.h"
#include "support/fake_services.h"
#include "system/cp437.h"
#include "system/failure.h"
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
  for (const char* name : {"NUL", "con", "Aux.txt", "PRN.BBS", "COM1", "com9.log", "LPT3",
                           "C:\\BBS\\NUL", "sub\\lpt1.dat"}) {
    EXPECT_EQ(failureOf([&] {
                fx.files.openForWriting(1, name, sys::Files::Writing::kReplaceWhole,
                                        "plain bulletin");
              }),
              std::string("cannot create plain bulletin \"") + name + "\": device not available")
        << name;
    EXPECT_EQ(failureOf([&] { fx.files.openForReading(1, name, "listing"); }),
              std::string("cannot open listing \"") + name + "\": device not available")
        << name;
  }
  // Names that only look like them are files.
  for (const char* name : {"CONSOLE.TXT", "COM0", "LPT10", "NULL.DAT", "XCON"}) {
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
  fx.files.closeAll(false);
  testing_support::writeFile(fx.path("file1.dat"), "x");
  fx.files.openForReading(1, "file1.dat");
  EXPECT_EQ(failureOf([&] { fx.files.deleteFile("FILE1.DAT"); }),
            "cannot delete \"FILE1.DAT\": the file is open");
  EXPECT_EQ(failureOf([&] { fx.files.deleteFile("FILE?.DAT"); }),
            "cannot delete \"FILE?.DAT\": the file is open");
  EXPECT_TRUE(sys::sameHostPath("C:/BBS/Top.Bbs", "c:/bbs/TOP.BBS", fx.fileSystem.hostNames()));
  EXPECT_FALSE(sys::sameHostPath("C:/BBS/TOP.BBS", "C:/BBS/TOP.BB", fx.fileSystem.hostNames()));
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
