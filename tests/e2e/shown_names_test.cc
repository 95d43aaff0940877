// Names and counts that fit their cells, run as a sysop runs the program: a count of more than
// five characters is shown whole in both bulletins and the preview, ending in the place's last
// column, the name giving way; names of today's boards keep 17 bytes (their first 8, "~" and
// their last 8 when longer), so that names differing in a version stay apart; the patterns that
// leave files out match the whole names, in code page 437 and in any case of its letters.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/host.h"
#include "support/listing_builder.h"
#include "support/program_run.h"
#include "support/synchronet_list.h"
#include "support/temp_dir.h"

namespace {

using namespace testing_support;

// A place's 23 columns: the name and the count with blanks between them, the count ending in the
// last column.
std::string cell(const std::string& name, const std::string& count) {
  return name + std::string(23 - name.size() - count.size(), ' ') + count;
}

// The same where the count fits its 5 columns: the name in 18, the count after it.
std::string shortCell(const std::string& name, const std::string& count) {
  return name + std::string(18 - name.size(), ' ') + count + std::string(5 - count.size(), ' ');
}

// A board of today with counts whose forms are 6 to 12 characters long and long names that
// differ only at their ends.
std::string todaysBoard() {
  return synchronetList({
      {"DOOM19S.ZIP", 150321, "games"},
      {"linux-kernel-6.1.tar.xz", 4294967295u, "utils"},
      {"linux-kernel-6.2.tar.xz", 12500000, "utils"},
      {"QUAKE106.ZIP", 123400000, "games"},
      {"Star-Control-2-The-Ur-Quan-Masters.zip", 1234500000, "games"},
      {"DUKE3D13.ZIP", 1234560000, "games"},
      {"Commander-Keen-4.zip", 1234567, "games"},
      {"enigma-bbs-0.4.0.zip", 40, "utils"},
      {"enigma-bbs-0.5.0.zip", 50, "utils"},
      {"enigma-bbs-0.6.0.zip", 60, "utils"},
      {"enigma-bbs-0.7.0.zip", 70, "utils"},
      {"M\x94"
       "BIUS.ZIP",
       9, "games"},
      {"SEVENTEEN-BYTES.Z", 12345, "games"},
  });
}

TEST(ShownNamesTest, CountsAndNamesFitTheirCellsInBothBulletinsAndThePreview) {
  // Worked by hand: a count of L > 5 characters leaves R = 22 - L bytes for the name, which keeps
  // its first max(1, R - 9) bytes, "~" and its last min(8, R - 2) where it is longer.
  const std::vector<std::string> wholeBoard = {
      cell("DOOM19S.ZIP", "150321"),       // 6 characters: 16 bytes for the name
      cell("Comman~en-4.zip", "1234567"),  // 7: "Commande~en-4.zip" to 15
      cell("linux~2.tar.xz", "1.25E+07"),  // 8: "linux-ke~2.tar.xz" to 14
      cell("QUAKE106.ZIP", "1.234E+08"),   // 9: 13 bytes, room for 12
      cell("Sta~ters.zip", "1.2345E+09"),  // 10: "Star-Con~ters.zip" to 12
      cell("DU~3D13.ZIP", "1.23456E+09"),  // 11: to 11, one byte short of the name
      cell("l~1.tar.xz", "4.294967E+09"),  // 12: "linux-ke~1.tar.xz" to 10
      shortCell("enigma-b~.4.0.zip", "40"),
      shortCell("enigma-b~.5.0.zip", "50"),
      shortCell("enigma-b~.6.0.zip", "60"),
      shortCell("enigma-b~.7.0.zip", "70"),
      shortCell("M\x94"
                "BIUS.ZIP",
                "9"),
      shortCell("SEVENTEEN-BYTES.Z", "12345"),
  };
  struct Case {
    const char* what;
    std::string board;  // the listing, or with --from synchronet the file list
    std::vector<std::string> arguments;
    std::string patterns;             // NOTOPS.CTL, when not empty
    std::vector<std::string> shown;   // cells each output holds
    std::vector<std::string> hidden;  // names no bulletin holds
    std::string records;              // what "file1.dat" holds, when not empty
    std::string top = "";             // the first line of "file4.dat", when not empty
    std::string errors = "";          // the warnings
  } cases[] = {
      {"a listing's count of six digits",
       listingOf({{"ROCKET.ZIP", "37"}}) + entryLine("BIGONE.ZIP") + "\r\n" + std::string(31, ' ') +
           "# Downloads:123456\r\n",
       {},
       "",
       {cell("BIGONE.ZIP", "123456"), shortCell("ROCKET.ZIP", "37")},
       {},
       ""},
      {"a listing's count whose form is longer than its text",
       entryLine("ODD.ZIP") + "\r\n" + std::string(31, ' ') + "# Downloads:-1E30\r\n",
       {},
       "",
       {cell("ODD.ZIP", "-1E+30")},
       {},
       ""},
      {"today's board",
       todaysBoard(),
       {"--from", "synchronet"},
       "",
       wholeBoard,
       {},
       "\"DOOM19S.ZIP\",150321\r\n\"linux-ke~1.tar.xz\",4.294967E+09\r\n"
       "\"linux-ke~2.tar.xz\",1.25E+07\r\n\"QUAKE106.ZIP\",1.234E+08\r\n"
       "\"Star-Con~ters.zip\",1.2345E+09\r\n\"DUKE3D13.ZIP\",1.23456E+09\r\n"
       "\"Commande~en-4.zip\",1234567\r\n"
       "\"enigma-b~.4.0.zip\",40\r\n\"enigma-b~.5.0.zip\",50\r\n\"enigma-b~.6.0.zip\",60\r\n"
       "\"enigma-b~.7.0.zip\",70\r\n\"M\x94"
       "BIUS.ZIP\",9\r\n\"SEVENTEEN-BYTES.Z\",12345\r\n",
       "\"linux-ke~1.tar.xz\",4.294967E+09"},
      {"a whole long name left out",
       todaysBoard(),
       {"--from", "synchronet", "--exclude", "linux-kernel-6.1.tar.xz"},
       "",
       {cell("linux~2.tar.xz", "1.25E+07")},
       {"~1.tar.xz"},
       ""},
      {"a wildcard against the part past 12 bytes, in any case",
       todaysBoard(),
       {"--from", "synchronet", "--exclude", "*.zip"},
       "",
       {cell("l~1.tar.xz", "4.294967E+09"), shortCell("SEVENTEEN-BYTES.Z", "12345")},
       {"DOOM19S", "Comman", "enigma", "BIUS", "QUAKE", "Sta~"},
       ""},
      {"a shortened name is no name to leave out",
       todaysBoard(),
       {"--from", "synchronet", "--exclude", "Commande~en-4.zip"},
       "",
       {cell("Comman~en-4.zip", "1234567")},
       {},
       "",
       "",
       errorLine("zelvorin: warning: --exclude \"Commande~en-4.zip\" matched no file")},
      {"a pattern in UTF-8, any case of code page 437's letters",
       todaysBoard(),
       {"--from", "synchronet", "--exclude",
        typedArgument("m\xC3\x96"
                      "bius.zip")},
       "",
       {cell("DOOM19S.ZIP", "150321")},
       {"BIUS"},
       ""},
      {"a pattern file's first line after its byte-order mark, a prefix",
       todaysBoard(),
       {"--from", "synchronet", "--exclude-from", "NOTOPS.CTL"},
       "\xEF\xBB\xBF"
       "LINUX-KERNEL\r\n",
       {cell("Comman~en-4.zip", "1234567")},
       {"tar.xz"},
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    writeFile(dir / "board", c.board);
    if (!c.patterns.empty()) writeFile(dir / "NOTOPS.CTL", c.patterns);
    writeFile(dir / "cfg.txt", configText("board", "Top downloads", "ansi.bbs", "plain.bbs"));
    std::vector<std::string> arguments = c.arguments;
    arguments.push_back("cfg.txt");
    ProgramResult result = runZelvorin(dir.path(), arguments);
    EXPECT_EQ(result.exitStatus, 0) << result.standardError;
    if (result.exitStatus != 0) continue;
    EXPECT_EQ(result.standardError, c.errors);
    std::string plain = readFile(dir / "plain.bbs");
    for (const char* output : {"plain.bbs", "ansi.bbs", "zelvorin.dat"}) {
      std::string bytes = readFile(dir / output);
      for (const std::string& shown : c.shown) {
        EXPECT_NE(bytes.find(shown), std::string::npos) << output << ": [" << shown << "]";
      }
    }
    for (const std::string& name : c.hidden) {
      EXPECT_EQ(plain.find(name), std::string::npos) << name;
    }
    if (!c.records.empty()) {
      EXPECT_EQ(fileExists(dir / "file1.dat") ? readFile(dir / "file1.dat") : "(none)", c.records);
    }
    std::string top = fileExists(dir / "file4.dat") ? readFile(dir / "file4.dat") : "";
    if (!c.top.empty()) {
      EXPECT_EQ(top.substr(0, top.find("\r\n")), c.top);
    }
  }
}

}  // namespace
