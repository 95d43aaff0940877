// Mystic's, WWIV's, Talisman's and RemoteAccess 2's examples run as their make demo-... targets
// run them, in a fresh folder, each store made by its example's script: the top 30 of each,
// files deleted or failed left out and offline ones ranked, an area left out by its name; a store
// that is missing or not of its kind refused before the screen is cleared, and a fault met while
// reading after it, the old bulletins left as they were.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "support/host.h"
#include "support/program_run.h"
#include "support/shell_command.h"
#include "support/store_records.h"
#include "support/temp_dir.h"

namespace {

using namespace testing_support;

struct Demo {
  std::string example;  // examples/EXAMPLE, and --from's value
  std::string store;    // the folder its script makes, in the working folder out/
};

// The example's configuration and script in a fresh folder, its store made in out/.
std::string makeDemo(const TempDir& dir, const Demo& demo) {
  std::string source = std::string(ZELVORIN_SOURCE_DIR) + "/examples/" + demo.example;
  std::string example = dir / demo.example;
  std::filesystem::create_directories(example + "/out");
  for (const char* file : {"topdl.cfg", "make_store.py"}) {
    std::filesystem::copy(source + "/" + file, example + "/" + file);
  }
  ShellResult made =
      runShell("python3 '" + example + "/make_store.py' '" + example + "/out/" + demo.store + "'");
  EXPECT_EQ(made.exitStatus, 0) << made.output;
  return example;
}

// The table cell of a place as the bulletins write it: the name in 18 columns, the count in 5.
std::string cell(const std::string& name, const std::string& count) {
  return name + std::string(18 - name.size(), ' ') + count + std::string(5 - count.size(), ' ');
}

int records(const std::string& folder) {
  std::string bytes = readFile(folder + "/file1.dat");
  return static_cast<int>(std::count(bytes.begin(), bytes.end(), '\n'));
}

ProgramResult runDemo(const std::string& example, const std::string& from,
                      std::vector<std::string> options = {}) {
  std::vector<std::string> arguments = {"--from", from, "--marks", "none"};
  arguments.insert(arguments.end(), options.begin(), options.end());
  arguments.push_back("../topdl.cfg");
  return runZelvorin(example + "/out", arguments);
}

TEST(PackageExamplesTest, EachPackagesStoreGivesItsTop30) {
  struct Case {
    Demo demo;
    int files;                        // every file of the store that is one
    std::vector<std::string> cells;   // in the plain bulletin
    std::vector<std::string> absent;  // from it
    std::string area;                 // left out by --exclude-area
    int filesOutside;                 // the files of the other areas
    std::string inArea;               // a file of that area
  } cases[] = {
      // Deleted DOOM12S (450) and failed DUKE3D13 (351) are no files; offline KEEN4E is.
      {{"mystic", "mystic"},
       32,
       {cell("PKZ204G.EXE", "505"), cell("KEEN4E.ZIP", "298"), cell("T\x82TRIS.ZIP", "139"),
        cell("M\x94"
             "BIUS.ZIP",
             "109")},
       {"DOOM12S", "DUKE3D13"},
       "UTILS",
       20,
       "PKZ204G.EXE"},
      // Names without the blanks of their 8.3 padding; the most a uint16 holds; the offline
      // CD-ROM's files ranked.
      {{"wwiv", "wwiv"},
       32,
       {cell("TOPHITS.ZIP", "65535"), cell("KEEN4E.ZIP", "298"),
        cell("M\x99"
             "BIUS.ZIP",
             "109")},
       {"KEEN4E  ", "README"},
       "cdrom",
       24,
       "TOPHITS.ZIP"},
      // UTF-8 names in code page 437 ("?" where it has no form), each the last part of its path;
      // the area without a database passed over.
      {{"talisman", "talisman/data"},
       32,
       {cell("PKZ204G.EXE", "505"), cell("DUKE3D13.ZIP", "351"),
        cell("M\x94"
             "bius.zip",
             "109"),
        cell("??.zip", "12")},
       {"/talisman"},
       "uploads",
       17,
       "PKZ204G.EXE"},
      // Deleted DOOM12S and GONE are no files; unlisted SHEZ and missing KEEN4E are.
      {{"ra2", "ra"},
       31,
       {cell("TELIX351.ZIP", "65535"), cell("KEEN4E.ZIP", "298"), cell("SHEZ.ZIP", "71"),
        cell("T\x82TRIS.ZIP", "139")},
       {"DOOM12S", "GONE"},
       "10",
       25,
       "TELIX351.ZIP"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.demo.example);
    TempDir dir;
    std::string example = makeDemo(dir, c.demo);
    ProgramResult result = runDemo(example, c.demo.example);
    ASSERT_EQ(result.exitStatus, 0) << result.standardError;
    EXPECT_EQ(result.standardError, "");
    std::string plain = readFile(example + "/out/topdl.asc");
    EXPECT_NE(plain.find("Top 30 downloads on The Dusty Modem BBS"), std::string::npos);
    EXPECT_EQ(plain.find('@'), std::string::npos);  // --marks none
    for (const std::string& expected : c.cells) {
      EXPECT_NE(plain.find(expected), std::string::npos) << expected;
    }
    for (const std::string& name : c.absent) {
      EXPECT_EQ(plain.find(name), std::string::npos) << name;
    }
    EXPECT_EQ(records(example + "/out"), c.files);

    ProgramResult leftOut = runDemo(example, c.demo.example, {"--exclude-area", c.area});
    ASSERT_EQ(leftOut.exitStatus, 0) << leftOut.standardError;
    EXPECT_EQ(readFile(example + "/out/topdl.asc").find(c.inArea), std::string::npos);
    EXPECT_EQ(records(example + "/out"), c.filesOutside);
  }
}

TEST(PackageExamplesTest, AStoreThatIsMissingOrNotOfItsKindEndsTheRunBeforeTheScreenIsCleared) {
  struct Case {
    std::string from;
    std::string file;  // written in board/, when not empty
    std::string bytes;
    std::string message;  // one that ends in "..." begins the message
  } cases[] = {
      {"mystic", "", "",
       "cannot open Mystic's configuration \"board/mystic.dat\" (DIR/board/mystic.dat): No such "
       "file or directory"},
      {"mystic", "mystic.dat", RecordBytes(5282).pascal(0, "1.12 A49"),
       "Mystic \"1.12 A49\" keeps its files in a layout this program does not know"},
      {"wwiv", "", "",
       "cannot open WWIV's configuration \"board/config.json\" (DIR/board/config.json): No such "
       "file or directory"},
      {"wwiv", "config.json", R"({"config": {"datadir": "data/"}})",
       "no dirs.json or dirs.dat in WWIV's data folder \"board/data\""},
      {"talisman", "", "",
       "cannot open Talisman's file conferences \"board/fileconfs.toml\" "
       "(DIR/board/fileconfs.toml): No such file or directory"},
      {"talisman", "fileconfs.toml", "[[fileconf]]\nconfig = fb_general\n",
       // Then the TOML library's words for what it found there.
       "Talisman's file conferences \"board/fileconfs.toml\" is not valid TOML: line 2, column "
       "11: ..."},
      {"ra2", "", "", "\"board\" is not RemoteAccess 2's file base folder: it holds no folder HDR"},
  };
  for (Case c : cases) {
    SCOPED_TRACE(c.message);
    TempDir dir;
    if (std::size_t at = c.message.find("DIR"); at != std::string::npos) {
      c.message.replace(at, 3, dir.path());
    }
    std::filesystem::create_directory(dir / "board");
    if (!c.file.empty()) writeFile(dir / ("board/" + c.file), c.bytes);
    writeFile(dir / "cfg.txt", configText("board", "Heading", "ansi.bbs", "plain.bbs"));
    auto before = directoryContents(dir.path());
    ProgramResult result = runZelvorin(dir.path(), {"--from", c.from, "cfg.txt"});
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_EQ(result.standardOutput, "");  // no screen, not even the title
    std::string expected = errorLine("zelvorin: " + c.message);
    if (c.message.ends_with("...")) {
      expected = expected.substr(0, expected.find("..."));
      EXPECT_TRUE(result.standardError.starts_with(expected)) << result.standardError;
      EXPECT_EQ(std::count(result.standardError.begin(), result.standardError.end(), '\n'), 1);
    } else {
      EXPECT_EQ(result.standardError, expected);
    }
    EXPECT_EQ(directoryContents(dir.path()), before);
  }
}

TEST(PackageExamplesTest, AFaultMetWhileReadingLeavesTheOldBulletins) {
  TempDir dir;
  std::string example = makeDemo(dir, {"mystic", "mystic"});
  // The second record of the last area holds a name longer than its field.
  std::string demos = example + "/out/mystic/data/demos.dir";
  std::string bytes = readFile(demos);
  bytes[121] = 71;
  writeFile(demos, bytes);
  writeFile(example + "/out/topdl.asc", "old");
  ProgramResult result = runDemo(example, "mystic");
  // The data folder as mystic.dat names it (DataPath, String[80] at 98).
  std::string config = readFile(example + "/out/mystic/mystic.dat");
  std::string dataPath = config.substr(99, static_cast<unsigned char>(config[98]));
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_EQ(result.standardError,
            errorLine("zelvorin: \"" + dataPath +
                      "demos.dir\" is not a Mystic 1.10 file base: record 2's FileName has a "
                      "length of 71 in a field of 70 bytes"));
  EXPECT_NE(result.standardOutput.find("Downloaded files found =  29"), std::string::npos)
      << result.standardOutput;
  EXPECT_EQ(records(example + "/out"), 29);
  EXPECT_EQ(readFile(example + "/out/topdl.asc"), "old");
  EXPECT_FALSE(fileExists(example + "/out/topdl.ans"));
}

}  // namespace
