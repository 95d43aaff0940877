// The Windows program under Wine in folders of any name Windows allows (letters of code page
// 437 and beyond it, other scripts, a path over 260 characters): the demo writes there what this
// host's program writes; and configuration names that Windows refuses end the run in one line
// that names the configuration's line, nothing written.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/program_run.h"
#include "support/temp_dir.h"
#include "wine/wine_run.h"

namespace {

using namespace testing_support;

// `path`, a path of this host, as Wine names it: below drive Z:, with "\" between its parts.
std::string windowsPath(const std::string& path) {
  std::string windows = "Z:" + path;
  for (char& c : windows) {
    if (c == '/') c = '\\';
  }
  return windows;
}

// The demo's configuration and listing in `folder`/demo, with an empty working folder out/.
void copyDemo(const std::string& folder) {
  const std::string source = std::string(ZELVORIN_SOURCE_DIR) + "/examples/demo/";
  std::filesystem::create_directories(folder + "/demo/out");
  for (const char* name : {"demo.cfg", "files.lst"}) {
    std::filesystem::copy_file(source + name, folder + "/demo/" + name);
  }
}

TEST(WindowsFoldersTest, TheDemoWritesThisHostsBytesInAFolderOfAnyName) {
  WineProgram windows;
  if (!windows.named()) GTEST_SKIP() << "make test-windows runs this test with Wine";
  // What this host's program writes on the demo, in a folder of a plain name.
  TempDir here;
  copyDemo(here.path());
  ProgramResult expected = runHere(here / "demo/out", {"../demo.cfg"});
  ASSERT_EQ(expected.exitStatus, 0) << expected.standardError;
  auto expectedFiles = directoryContents(here / "demo/out");
  ASSERT_EQ(expectedFiles.count("topdl.ans") + expectedFiles.count("topdl.asc"), 2u);

  std::string deep;
  while (deep.size() < 280) deep += (deep.empty() ? "" : "/") + std::string(60, 'd');
  struct Case {
    const char* what;
    std::string folder;  // UTF-8, below a temporary folder
  } cases[] = {
      {"ASCII", "BBS"},
      {"letters of code page 437", "M\u00FCll \u00C7a \u00E9t\u00E9"},
      {"a right single quotation mark", "BBS/Bob\u2019s BBS"},
      {"L with stroke", "Users/\u0141ukasz/TOPDL"},
      {"Japanese", "\u65E5\u672C"},
      {"the euro sign", "\u20AC"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const std::string folder = dir / c.folder;
    copyDemo(folder);
    const std::string out = folder + "/demo/out";
    // The configuration named as the demo names it, then by its whole path.
    for (const std::string& config :
         {std::string("..\\demo.cfg"), windowsPath(folder + "/demo/demo.cfg")}) {
      SCOPED_TRACE(config);
      // Each run a first one: a run over bulletins of the same table leaves them as they are.
      for (const char* bulletin : {"/topdl.ans", "/topdl.asc"})
        std::filesystem::remove(out + bulletin);
      ProgramResult result = windows.run(out, {config});
      EXPECT_EQ(result.exitStatus, 0) << result.standardError;
      EXPECT_EQ(result.standardError, "");
      EXPECT_EQ(withoutCr(result.standardOutput), expected.standardOutput);
      EXPECT_EQ(directoryContents(out), expectedFiles);
    }
  }

  // A path over 260 characters: Wine starts no program in a working folder that long, so the
  // configuration there names the listing and the bulletins by their whole paths.
  TempDir dir;
  const std::string folder = dir / deep + "/demo";
  copyDemo(dir / deep);
  ASSERT_GT(windowsPath(folder + "/out/topdl.ans").size(), 260u);
  std::filesystem::create_directory(dir / "work");
  std::string demo = readFile(folder + "/demo.cfg");
  std::size_t headingAt = demo.find("\r\n") + 2;
  std::string heading = demo.substr(headingAt, demo.find("\r\n", headingAt) - headingAt);
  writeFile(folder + "/deep.cfg", configText(windowsPath(folder + "/files.lst"), heading,
                                             windowsPath(folder + "/out/topdl.ans"),
                                             windowsPath(folder + "/out/topdl.asc")));
  ProgramResult result = windows.run(dir / "work", {windowsPath(folder + "/deep.cfg")});
  EXPECT_EQ(result.exitStatus, 0) << result.standardError;
  EXPECT_EQ(result.standardError, "");
  // The log's last line names the listing and the bulletins as this configuration names them.
  const std::string shown = expected.standardOutput;
  const std::size_t lastLine = shown.rfind('\n', shown.size() - 2) + 1;
  EXPECT_EQ(withoutCr(result.standardOutput),
            shown.substr(0, lastLine) + "zelvorin: 338 files read from \"" +
                windowsPath(folder + "/files.lst") + "\"; \"" +
                windowsPath(folder + "/out/topdl.ans") + "\" and \"" +
                windowsPath(folder + "/out/topdl.asc") + "\" replaced\n");
  auto bulletins = directoryContents(folder + "/out");
  EXPECT_EQ(bulletins["topdl.ans"], expectedFiles["topdl.ans"]);
  EXPECT_EQ(bulletins["topdl.asc"], expectedFiles["topdl.asc"]);
  auto work = directoryContents(dir / "work");
  for (const char* name : {"file1.dat", "file4.dat", "zelvorin.dat"}) {
    EXPECT_EQ(work[name], expectedFiles[name]) << name;
  }
}

TEST(WindowsFoldersTest, ANameWindowsRefusesEndsTheRunNamingItsLine) {
  WineProgram windows;
  if (!windows.named()) GTEST_SKIP() << "make test-windows runs this test with Wine";
  const std::string longPart(256, 'n');
  struct Case {
    int line;
    std::string name;
    std::string message;
    bool screen = false;  // a listing that cannot be opened shows row 5 first
  } cases[] = {
      {3, "TOP?.ANS",
       "invalid file name \"TOP?.ANS\" on line 3 of configuration \"TOPDL.CFG\": \"?\" is not "
       "allowed in a Windows name"},
      {4, "TOP*.ASC",
       "invalid file name \"TOP*.ASC\" on line 4 of configuration \"TOPDL.CFG\": \"*\" is not "
       "allowed in a Windows name"},
      {1, "C:\\BBS\\WHAT?\\FILES.LST",
       "invalid file name \"C:\\BBS\\WHAT?\\FILES.LST\" on line 1 of configuration \"TOPDL.CFG\": "
       "\"?\" is not allowed in a Windows name"},
      {3, longPart + ".ANS",
       "invalid file name \"" + longPart +
           ".ANS\" on line 3 of configuration \"TOPDL.CFG\": a "
           "part of a Windows name holds at most 255 characters"},
      {3, "CONIN$", "cannot create colour bulletin \"CONIN$\": device not available"},
      {4, "conout$.txt", "cannot create plain bulletin \"conout$.txt\": device not available"},
      {1, "CONIN$", "cannot open listing \"CONIN$\": device not available", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    std::string lines[4] = {"FILES.LST", "Heading", "TOPDL.ANS", "TOPDL.ASC"};
    lines[c.line - 1] = c.name;
    writeFile(dir / "FILES.LST", "ROCKET.ZIP  Rockets\r\n  # Downloads: 37 \r\n");
    writeFile(dir / "TOPDL.CFG", configText(lines[0], lines[1], lines[2], lines[3]));
    auto before = directoryContents(dir.path());
    ProgramResult result = windows.run(dir.path(), {"TOPDL.CFG"});
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_EQ(result.standardError, "zelvorin: " + c.message + "\r\n");
    if (!c.screen) {
      EXPECT_EQ(result.standardOutput, "");
    }
    EXPECT_EQ(directoryContents(dir.path()), before);
  }
}

TEST(WindowsFoldersTest, AMessageShowsTheHostPathInWindowsFormAndTheSystemsWords) {
  WineProgram windows;
  if (!windows.named()) GTEST_SKIP() << "make test-windows runs this test with Wine";
  TempDir dir;
  const std::string folder = dir / "\u65E5\u672C/work";
  std::filesystem::create_directories(folder);
  writeFile(folder + "/TOPDL.CFG", configText("..\\NOTHERE.LST", "Heading", "a", "p"));
  ProgramResult result = windows.run(folder, {"TOPDL.CFG"});
  EXPECT_EQ(result.exitStatus, 1);
  // The folder's path whole, its ".." resolved, "\" between the parts, the drive in capitals.
  const std::string shown = windowsPath(dir / "\u65E5\u672C/NOTHERE.LST");
  const std::string begins = "zelvorin: cannot open listing \"..\\NOTHERE.LST\" (" + shown + "): ";
  EXPECT_EQ(result.standardError.rfind(begins, 0), 0u) << result.standardError;
  // Windows' words for a file that is not there, not POSIX's.
  EXPECT_EQ(result.standardError.find("No such file or directory"), std::string::npos);
  EXPECT_TRUE(result.standardError.ends_with("\r\n"));
  EXPECT_GT(result.standardError.size(), begins.size() + 2);

  // "/?" is the help.
  ProgramResult help = windows.run(folder, {"/?"});
  EXPECT_EQ(help.exitStatus, 0) << help.standardError;
  ProgramResult longHelp = windows.run(folder, {"--help"});
  EXPECT_EQ(help.standardOutput, longHelp.standardOutput);
  EXPECT_NE(help.standardOutput.find("usage: zelvorin"), std::string::npos);
}

}  // namespace
