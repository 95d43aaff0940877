// Boards made as their tools write them, each read as a sysop's nightly job reads it, with the
// answer worked out by hand: a ProBoard board whose areas' FILES.BBS files are kept by ProBoard's
// FC ("[%02d] " after the name and any size and date), by MBSE ("name" padded to 12, a blank,
// "[N]", " +" continuation lines) and by Maximus's FBBS ("( N)" after size and date), with FC's
// NOTOPS.CTL of prefixes and an upload folder that has no FILES.BBS yet; and a Synchronet board's
// list as `jsexec filelist -all -desc -json` writes it, the stock directories' codes without a
// library prefix, the sysop-only UPLOADS, SYSOP and USER directories among them.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/host.h"
#include "support/program_run.h"
#include "support/synchronet_list.h"
#include "support/temp_dir.h"

namespace {

using namespace testing_support;

// The table row of places r, r + 10 and r + 20 in the plain bulletin: the r-th line after the
// box's separator (a blank and 0xC3).
std::string tableLine(const std::string& plain, int r) {
  std::size_t at = plain.find("\r\n \xC3") + 2;
  for (int line = 0; line < r; ++line) at = plain.find("\r\n", at) + 2;
  return plain.substr(at, plain.find("\r\n", at) - at);
}

// A place's cell: the name in 18 columns, the count in 5.
std::string cell(const std::string& name, const std::string& count) {
  return name + std::string(18 - name.size(), ' ') + count + std::string(5 - count.size(), ' ');
}

// The cell of place `place` (1 to 10) in the plain bulletin's left column.
std::string leftCell(const std::string& plain, int place) {
  return tableLine(plain, place).substr(3, 23);
}

TEST(BoardsAsWrittenTest, AProBoardBoardKeptByItsCounterTools) {
  TempDir dir;
  namespace fs = std::filesystem;
  for (const char* folder : {"FILES/GAMES", "FILES/UTILS", "FILES/MAX", "FILES/UPLOADS", "work"}) {
    fs::create_directories(dir / folder);
  }
  // FC's lines, and one uploaded after FC last ran, whose description begins with a year.
  writeFile(dir / "FILES/GAMES/FILES.BBS",
            "DOOM19S.ZIP  [412] DOOM v1.9 shareware\r\n"
            "WOLF3D14.ZIP 1234567 01-01-93 [377] Wolfenstein 3D\r\n"
            "KEEN4.ZIP  [04] Commander Keen 4\r\n"
            "                                 The Shadow of Death\r\n"
            "FX2000.ZIP (1995) FastTracker 2\r\n"
            "ALLFILES.ZIP  [999] Every file of the board\r\n");
  // MBSE's lines.
  writeFile(dir / "FILES/UTILS/files.bbs",
            "PKZ204G.EXE  [505] PKZIP 2.04g\r\n"
            " +for DOS\r\n"
            "ARJ241A.EXE  [78] ARJ 2.41a\r\n"
            "BBSAD.TXT    [650] Call our board\r\n");
  // Maximus with FBBS's counters, a free download among them, and a year in another bracket.
  writeFile(dir / "FILES/MAX/FILES.BBS",
            "MAX200-1.LZH 301525 06-11-91 ( 3) 1/4 << Maximus CBCS 2.00\r\n"
            "LHA213.EXE 48000 01-02-92 /b ( 201) LHA 2.13, free\r\n"
            "MOD2024.ZIP [2024] Module of the year\r\n");
  writeFile(dir / "FILES/UPLOADS/NEWUP.ZIP", "PK");
  // FC reads each line as a prefix, without wildcards.
  writeFile(dir / "NOTOPS.CTL", "ALLFILES\r\nBBSAD\r\n");
  writeFile(dir / "work/topdl.cfg",
            configText("..\\FILES", "Top downloads", "TOPFILES.ANS", "TOPFILES.ASC"));
  ProgramResult result = runZelvorin(
      dir / "work", {"--from", "files-bbs", "--exclude-from", "..\\NOTOPS.CTL", "topdl.cfg"});
  ASSERT_EQ(result.exitStatus, 0) << result.standardError;
  EXPECT_EQ(result.standardError,
            errorLine("zelvorin: warning: folder \"UPLOADS\" holds files but no FILES.BBS; they "
                      "are not ranked"));
  // The areas in the byte-wise order of their paths (GAMES, MAX, UTILS), each file in its lines'
  // order; the board's own lists left out.
  EXPECT_EQ(readFile(dir / "work/file1.dat"),
            "\"DOOM19S.ZIP\",412\r\n\"WOLF3D14.ZIP\",377\r\n\"KEEN4.ZIP\",4\r\n"
            "\"FX2000.ZIP\",0\r\n\"MAX200-1.LZH\",3\r\n\"LHA213.EXE\",201\r\n"
            "\"MOD2024.ZIP\",0\r\n\"PKZ204G.EXE\",505\r\n\"ARJ241A.EXE\",78\r\n");
  std::string plain = readFile(dir / "work/TOPFILES.ASC");
  const std::vector<std::string> places = {
      cell("PKZ204G.EXE", "505"), cell("DOOM19S.ZIP", "412"), cell("WOLF3D14.ZIP", "377"),
      cell("LHA213.EXE", "201"),  cell("ARJ241A.EXE", "78"),  cell("KEEN4.ZIP", "4"),
      cell("MAX200-1.LZH", "3"),
  };
  for (std::size_t p = 0; p < places.size(); ++p) {
    EXPECT_EQ(leftCell(plain, static_cast<int>(p) + 1), places[p]) << "place " << p + 1;
  }
  // The two files without downloads, in the order the selection sort leaves them.
  std::string tied = leftCell(plain, 8) + leftCell(plain, 9);
  EXPECT_TRUE(tied == cell("FX2000.ZIP", "0") + cell("MOD2024.ZIP", "0") ||
              tied == cell("MOD2024.ZIP", "0") + cell("FX2000.ZIP", "0"))
      << tied;
  EXPECT_EQ(result.standardOutput.substr(result.standardOutput.rfind("zelvorin: ")),
            outputLines("zelvorin: 9 files read from \"..\\FILES\"; \"TOPFILES.ANS\" and "
                        "\"TOPFILES.ASC\" replaced\n"));
}

TEST(BoardsAsWrittenTest, ASynchronetBoardsListWithItsSysopOnlyDirectories) {
  TempDir dir;
  // -all lists every directory, as user 0 passes every access check: the stock UPLOADS, SYSOP
  // and USER directories (LEVEL 90) too. A file never downloaded has no times_downloaded.
  writeFile(dir / "filelist.json",
            synchronetList({
                {"DOOM19S.ZIP", 42, "games"},
                {"Commander-Keen-Invasion-of-the-Vorticons.zip", 298, "games"},
                {"T\x82TRIS.ZIP", 139, "games"},
                {"NEVER.ZIP", 0, "games"},
                {"NEWUP.ZIP", 900, "uploads"},
                {"SYSOPTOOL.ZIP", 5000, "sysop"},
                {"PRIVATE.ZIP", 777, "user"},
                {"PKZ204G.EXE", 505, "utils"},
            }));
  writeFile(dir / "topdl.cfg",
            configText("filelist.json", "Top downloads", "topdl.ans", "topdl.asc"));
  // Left in, the sysop's own and the private files top the list.
  ProgramResult all = runZelvorin(dir.path(), {"--from", "synchronet", "topdl.cfg"});
  ASSERT_EQ(all.exitStatus, 0) << all.standardError;
  std::string plain = readFile(dir / "topdl.asc");
  EXPECT_EQ(leftCell(plain, 1), cell("SYSOPTOOL.ZIP", "5000"));
  EXPECT_EQ(leftCell(plain, 2), cell("NEWUP.ZIP", "900"));

  ProgramResult result = runZelvorin(
      dir.path(), {"--from", "synchronet", "--marks", "more", "--exclude-area", "uploads",
                   "--exclude-area", "sysop", "--exclude-area", "user", "topdl.cfg"});
  ASSERT_EQ(result.exitStatus, 0) << result.standardError;
  EXPECT_EQ(result.standardError, "");
  EXPECT_EQ(readFile(dir / "file1.dat"),
            "\"DOOM19S.ZIP\",42\r\n\"Commande~cons.zip\",298\r\n\"T\x82TRIS.ZIP\",139\r\n"
            "\"NEVER.ZIP\",0\r\n\"PKZ204G.EXE\",505\r\n");
  plain = readFile(dir / "topdl.asc");
  const std::vector<std::string> places = {
      cell("PKZ204G.EXE", "505"), cell("Commande~cons.zip", "298"), cell("T\x82TRIS.ZIP", "139"),
      cell("DOOM19S.ZIP", "42"),  cell("NEVER.ZIP", "0"),
  };
  for (std::size_t p = 0; p < places.size(); ++p) {
    EXPECT_EQ(leftCell(plain, static_cast<int>(p) + 1), places[p]) << "place " << p + 1;
  }
  EXPECT_EQ(plain.substr(0, 2), "  ");  // --marks more: no "@MOREON@" line
  EXPECT_EQ(result.standardOutput.substr(result.standardOutput.rfind("zelvorin: ")),
            outputLines("zelvorin: 5 files read from \"filelist.json\"; \"topdl.ans\" and "
                        "\"topdl.asc\" replaced\n"));
}

}  // namespace
