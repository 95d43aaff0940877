// The Windows program end to end on names as Windows resolves them: a drive letter with no folder
// after it (the drive's current folder), network paths, names that Windows takes for one file,
// COM and LPT with a superscript two, paths longer than 260 characters, and messages that show a
// host path only where it says more than the name.
#include <gtest/gtest.h>
#include <windows.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "e2e/windows_run.h"
#include "support/host.h"

namespace {

using namespace testing_support;

std::set<std::string> namesIn(const std::string& folder) {
  std::set<std::string> names;
  for (const auto& [name, bytes] : directoryContents(folder)) names.insert(name);
  return names;
}

// The names a whole run leaves in its working folder beside its configuration and listing.
const std::set<std::string> kRunFiles = {"cfg.txt", "file1.dat", "file4.dat", "files.lst",
                                         "zelvorin.dat"};

std::set<std::string> runFilesAnd(std::initializer_list<std::string> more) {
  std::set<std::string> names = kRunFiles;
  names.insert(more);
  return names;
}

TEST_F(WindowsRunTest, ADriveLetterAloneNamesTheCurrentFolderOfThatDrive) {
  // The working folder is on drive C, as Wine's temporary folder is: it is drive C's current one.
  ASSERT_EQ(std::toupper(static_cast<unsigned char>(dir.path()[0])), 'C') << dir.path();
  writeConfig("files.lst", "C:top.ans", "c:top.asc");  // neither there yet
  ProgramResult result = run();
  EXPECT_EQ(result.exitStatus, 0) << result.standardError;
  EXPECT_EQ(lines(readFile(dir / "top.ans")), 20);
  EXPECT_EQ(lines(readFile(dir / "top.asc")), 19);
  EXPECT_EQ(namesIn(dir.path()), runFilesAnd({"top.ans", "top.asc"}));
  // Once there, they are replaced where they are.
  result = run();
  EXPECT_EQ(result.exitStatus, 0) << result.standardError;
  EXPECT_EQ(namesIn(dir.path()), runFilesAnd({"top.ans", "top.asc"}));
}

TEST_F(WindowsRunTest, ANetworkPathIsUsedAsSuch) {
  // Wine takes \\SERVER\SHARE for the folder dosdevices/unc/SERVER/SHARE of its prefix.
  const char* prefix = std::getenv("WINEPREFIX");
  if (prefix == nullptr || *prefix == '\0') GTEST_SKIP() << "needs Wine's stand-in for a share";
  std::string server = "zelvorin-" + std::to_string(GetCurrentProcessId());
  std::string share = "Z:" + std::string(prefix) + "/dosdevices/unc/" + server + "/bull";
  std::filesystem::create_directories(share);
  struct RemoveServer {
    std::string folder;
    ~RemoveServer() {
      std::error_code ignored;
      std::filesystem::remove_all(folder, ignored);
    }
  } removeServer{share.substr(0, share.rfind('/'))};

  writeConfig("files.lst", "\\\\" + server + "\\bull\\TOP.ANS", "//" + server + "/bull/Top.Asc");
  ProgramResult result = run();
  EXPECT_EQ(result.exitStatus, 0) << result.standardError;
  EXPECT_EQ(lines(readFile(share + "/TOP.ANS")), 20);
  EXPECT_EQ(lines(readFile(share + "/Top.Asc")), 19);
  EXPECT_EQ(namesIn(share), (std::set<std::string>{"TOP.ANS", "Top.Asc"}));

  // One that cannot be reached ends the run in one line, and nothing is lost.
  writeOldOutput();
  const std::string unreachable = "\\\\no-such-server-" + server + "\\share\\TOP.ASC";
  writeConfig("files.lst", "ansi.bbs", unreachable);
  result = run();
  EXPECT_EQ(result.exitStatus, 1);
  const std::string what = "zelvorin: cannot create plain bulletin \"" + unreachable + "\": ";
  EXPECT_EQ(result.standardError.rfind(what, 0), 0u) << result.standardError;
  EXPECT_EQ(result.standardError.find("\r\n"), result.standardError.size() - 2)
      << result.standardError;
  expectOldOutput();
}

TEST_F(WindowsRunTest, NamesThatWindowsTakesForOneFileAreOneFileBeforeEitherExists) {
  // "\x99" and "\x94" are O with diaeresis in code page 437, upper and lower case; Windows
  // drops the trailing dots and blanks of a name.
  struct Case {
    std::string ansi, plain;
    std::string message;
  } cases[] = {
      {"TOP.ANS", "TOP.ANS.",
       "the plain bulletin \"TOP.ANS.\" is the same file as the colour bulletin \"TOP.ANS\""},
      {"TOP.ANS", "TOP.ANS ",
       "the plain bulletin \"TOP.ANS \" is the same file as the colour bulletin \"TOP.ANS\""},
      {"T\x99P.ANS", "t\x94p.ans",
       "the plain bulletin \"t\\x94p.ans\" is the same file as the colour bulletin "
       "\"T\\x99P.ANS\""},
      {"C:top.ans", "top.ans..",
       "the plain bulletin \"top.ans..\" is the same file as the colour bulletin \"C:top.ans\""},
      {"ansi.bbs", "file4.dat.",
       "the plain bulletin \"file4.dat.\" is the same file as the work file \"file4.dat\""},
      {"ZELVORIN.DAT .", "plain.bbs",
       "the colour bulletin \"ZELVORIN.DAT .\" is the same file as the preview copy "
       "\"zelvorin.dat\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.plain);
    writeConfig("files.lst", c.ansi, c.plain);
    auto before = directoryContents(dir.path());
    ProgramResult result = run();
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_EQ(result.standardError, errorLine("zelvorin: " + c.message));
    EXPECT_EQ(directoryContents(dir.path()), before);
  }
}

TEST_F(WindowsRunTest, ComAndLptWithASuperscriptTwoAreDevices) {
  // 0xFD is the superscript two of code page 437, which Windows takes as a digit of COM and LPT.
  for (std::string plain : {"COM\xFD", "lpt\xFD.txt", "sub\\Com\xFD.bbs"}) {
    SCOPED_TRACE(plain);
    writeOldOutput();
    writeConfig("files.lst", "ansi.bbs", plain);
    ProgramResult result = run();
    EXPECT_EQ(result.exitStatus, 1);
    std::string shown = plain;
    shown.replace(shown.find('\xFD'), 1, "\\xFD");
    EXPECT_EQ(result.standardError, errorLine("zelvorin: cannot create plain bulletin \"" + shown +
                                              "\": device not available"));
    expectOldOutput();
    EXPECT_EQ(temporaryFiles(), std::vector<std::string>{});
  }
}

TEST_F(WindowsRunTest, PathsLongerThan260CharactersWork) {
  // A folder whose path is far past 260 characters, named from the working folder down.
  std::string folder = dir.path();
  while (folder.size() < 300) folder += "/" + std::string(60, 'f');
  std::filesystem::create_directories(folder);
  writeFile(folder + "/files.lst", smallListing());
  std::string full = backslashed(folder);
  writeFile(dir / "cfg.txt", configText(full + "\\files.lst", "Top downloads", full + "\\top.ans",
                                        full + "\\top.asc"));
  ProgramResult result = run();
  EXPECT_EQ(result.exitStatus, 0) << result.standardError;
  EXPECT_EQ(lines(readFile(folder + "/top.ans")), 20);
  EXPECT_EQ(lines(readFile(folder + "/top.asc")), 19);

  // The program says it is long-path aware, so that Windows lets the plain form past 260 too.
  HMODULE program = LoadLibraryExA(zelvorinBinary().c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_NE(program, nullptr);
  HRSRC resource = FindResourceA(program, MAKEINTRESOURCEA(1), MAKEINTRESOURCEA(24));
  ASSERT_NE(resource, nullptr) << "no manifest";
  std::string manifest(static_cast<const char*>(LockResource(LoadResource(program, resource))),
                       SizeofResource(program, resource));
  FreeLibrary(program);
  EXPECT_NE(manifest.find("xmlns:ws2=\"http://schemas.microsoft.com/SMI/2016/WindowsSettings\""),
            std::string::npos)
      << manifest;
  EXPECT_NE(manifest.find("<ws2:longPathAware>true</ws2:longPathAware>"), std::string::npos)
      << manifest;
}

TEST_F(WindowsRunTest, AMessageShowsTheHostPathOnlyWhereItSaysMore) {
  struct Case {
    std::string listing;
    std::string message;
  } cases[] = {
      // Only its separators differ from the name: the name says it all.
      {"C:\\nodir\\files.lst",
       "cannot open listing \"C:\\nodir\\files.lst\": the folder \"C:\\nodir\" does not exist"},
      {"C:\\nodir\\\\sub//files.lst",
       "cannot open listing \"C:\\nodir\\\\sub//files.lst\": the folder \"C:\\nodir\\sub\" does "
       "not exist"},
      // A relative name whose folder is missing shows the full path it was looked for at.
      {"nodir\\files.lst", "cannot open listing \"nodir\\files.lst\"" +
                               lookedFor(dir.path(), "nodir/files.lst") +
                               ": the folder \"nodir\" does not exist"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.listing);
    writeConfig(c.listing, "ansi.bbs", "plain.bbs");
    ProgramResult result = run();
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_EQ(result.standardError, errorLine("zelvorin: " + c.message));
  }
  // A mapped drive's folder says more.
  std::filesystem::create_directory(dir / "c");
  writeConfig("C:\\FILES.LST", "ansi.bbs", "plain.bbs");
  ProgramResult result = run({{"ZELVORIN_DRIVE_C", dir / "c"}});
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_EQ(result.standardError,
            errorLine("zelvorin: cannot open listing \"C:\\FILES.LST\" (" + shownHost(dir / "c") +
                      "\\FILES.LST): " + testing_support::reasonText(ENOENT)));
}

}  // namespace
