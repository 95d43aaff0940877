// What `make install` does, as `cmake --install` of this build runs it into a scratch DESTDIR:
// where the program, its manual page and the documents land, and the installed program on the
// installed demo, whose bulletins must be the build's.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <set>
#include <sstream>
#include <string>

#include "support/program_run.h"
#include "support/shell_command.h"
#include "support/temp_dir.h"
#include "support/tmux_pane.h"

namespace {

using namespace testing_support;

const std::string kSource = ZELVORIN_SOURCE_DIR;

class InstalledProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ShellResult install =
        runShell("DESTDIR=" + shellQuote(stage.path()) + " " + shellQuote(ZELVORIN_CMAKE) +
                 " --install " + shellQuote(ZELVORIN_BUILD_DIR));
    ASSERT_EQ(install.exitStatus, 0) << install.output;
  }

  // The staged path of `path`, relative to the installation prefix.
  std::string installed(const std::string& path) const {
    return stage.path() + ZELVORIN_INSTALL_PREFIX + "/" + path;
  }

  TempDir stage;  // DESTDIR
};

TEST_F(InstalledProgramTest, PutsTheProgramTheManualPageAndTheDocumentsBelowThePrefix) {
  struct stat program {};
  ASSERT_EQ(stat(installed("bin/zelvorin").c_str(), &program), 0);
  EXPECT_TRUE(S_ISREG(program.st_mode));
  EXPECT_EQ(program.st_mode & 0555, 0555u);

  const std::string doc = "share/doc/zelvorin/";
  struct Case {
    std::string path;    // below the prefix
    std::string source;  // the file it is a copy of
  } cases[] = {
      {"share/man/man1/zelvorin.1", ZELVORIN_MANUAL_PAGE},
      {doc + "README.md", kSource + "/README.md"},
      {doc + "docs/colour-bulletin.png", kSource + "/docs/colour-bulletin.png"},
      {doc + "docs/drawn-bulletin.png", kSource + "/docs/drawn-bulletin.png"},
      {doc + "examples/templates/enigma-topdl.ans",
       kSource + "/examples/templates/enigma-topdl.ans"},
      {doc + "examples/demo/demo.cfg", kSource + "/examples/demo/demo.cfg"},
      {doc + "examples/demo/files.lst", kSource + "/examples/demo/files.lst"},
      {doc + "examples/cron/zelvorin", kSource + "/examples/cron/zelvorin"},
      {doc + "examples/systemd/zelvorin.service", kSource + "/examples/systemd/zelvorin.service"},
      {doc + "examples/systemd/zelvorin.timer", kSource + "/examples/systemd/zelvorin.timer"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    ASSERT_TRUE(fileExists(installed(c.path)));
    EXPECT_EQ(readFile(installed(c.path)), readFile(c.source));
  }
}

TEST_F(InstalledProgramTest, UninstallRemovesWhatTheInstallPutThere) {
  // Something of the sysop's own beside the program, which stays.
  writeFile(installed("bin/other-tool"), "#!/bin/sh\n");
  ShellResult uninstall =
      runShell("DESTDIR=" + shellQuote(stage.path()) + " " +
               shellQuote(kSource + "/tools/uninstall") + " " + shellQuote(ZELVORIN_BUILD_DIR));
  ASSERT_EQ(uninstall.exitStatus, 0) << uninstall.output;
  std::set<std::string> left;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(stage.path())) {
    if (!entry.is_directory()) left.insert(entry.path().lexically_relative(stage.path()).string());
  }
  std::string prefix = std::string(ZELVORIN_INSTALL_PREFIX).substr(1);
  EXPECT_EQ(left, std::set<std::string>{prefix + "/bin/other-tool"});
  EXPECT_FALSE(std::filesystem::exists(installed("share/doc/zelvorin")));
}

TEST_F(InstalledProgramTest, InstallsEveryExampleButWhatRunningThemLeaves) {
  // The examples as git sees them: tracked or new, without what .gitignore names.
  ShellResult listed = runShell("cd " + shellQuote(kSource) +
                                " && git ls-files --cached --others --exclude-standard examples");
  if (listed.exitStatus != 0) GTEST_SKIP() << "the source tree is no git checkout";
  std::set<std::string> expected;
  std::istringstream lines(listed.output);
  for (std::string line; std::getline(lines, line);) expected.insert(line);

  const std::filesystem::path doc = installed("share/doc/zelvorin");
  std::set<std::string> found;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(doc / "examples")) {
    if (!entry.is_directory()) found.insert(entry.path().lexically_relative(doc).string());
  }
  EXPECT_EQ(found, expected);
}

TEST_F(InstalledProgramTest, InstalledProgramWritesTheBuildsBulletinsForTheInstalledDemo) {
  // Each run works in a folder of its own below its demo: the configuration names ..\FILES.LST.
  const std::string installedDemo = installed("share/doc/zelvorin/examples/demo");
  ASSERT_EQ(mkdir((installedDemo + "/out").c_str(), 0755), 0);
  ProgramOptions installedRun;
  installedRun.directory = installedDemo + "/out";
  installedRun.arguments = {"../demo.cfg"};
  ProgramResult fromInstalled = runZelvorinAt(installed("bin/zelvorin"), installedRun);
  ASSERT_EQ(fromInstalled.exitStatus, 0) << fromInstalled.standardError;

  TempDir buildDemo;
  for (const std::string name : {"demo.cfg", "files.lst"}) {
    writeFile(buildDemo / name, readFile(kSource + "/examples/demo/" + name));
  }
  ASSERT_EQ(mkdir((buildDemo / "out").c_str(), 0755), 0);
  ProgramOptions buildRun;
  buildRun.directory = buildDemo / "out";
  buildRun.arguments = {"../demo.cfg"};
  ProgramResult fromBuild = runZelvorin(buildRun);
  ASSERT_EQ(fromBuild.exitStatus, 0) << fromBuild.standardError;

  for (const std::string name : {"topdl.ans", "topdl.asc", "zelvorin.dat"}) {
    SCOPED_TRACE(name);
    std::string bulletin = readFile(buildRun.directory + "/" + name);
    EXPECT_FALSE(bulletin.empty());
    EXPECT_TRUE(readFile(installedRun.directory + "/" + name) == bulletin);
  }
}

}  // namespace
