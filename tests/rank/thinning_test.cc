/*
 * Thins "file1.dat" and checks which records remain, the threshold reached, the number of passes
 * and the screen. Each pass raises the threshold by one, writes the records that reach it to
 * "file2.dat" and has a copy command put that file over "file1.dat". The cases run with the
 * built-in COPY and with a shell script in the place of COMSPEC, whose log gives the number of
 * passes. Two further tests cover the failures: a copy that changes nothing and a threshold that
 * can rise no more.
 */
#include "rank/thinning.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "support/fake_services.h"
#include "support/host.h"
#include "system/commands/command_interpreter.h"
#include "system/commands/external_interpreter.h"
#include "system/console/console.h"
#include "system/failure.h"

namespace {

using testing_support::fileExists;
using testing_support::readFile;
using testing_support::writeFile;

using Counts = std::vector<std::string>;  // the count texts of the records, in order

Counts repeat(int n, const std::string& count) {
  return Counts(static_cast<std::size_t>(n), count);
}

Counts join(std::initializer_list<Counts> parts) {
  Counts all;
  for (const Counts& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// Two runs interleaved: a, b, a, b, ...
Counts interleave(const Counts& a, const Counts& b) {
  Counts all;
  // When the shorter run ends, the longer one goes on alone: with 1130 and 370 counts, 370 pairs
  // are followed by 760 counts of the first run.
  for (std::size_t i = 0; i < a.size() || i < b.size(); ++i) {
    if (i < a.size()) all.push_back(a[i]);
    if (i < b.size()) all.push_back(b[i]);
  }
  return all;
}

// The record lines of the records whose count is at least `threshold` (all when it is 0), each
// named after its place in the scan.
std::string recordLines(const Counts& counts, double threshold = 0) {
  std::string lines;
  for (std::size_t i = 0; i < counts.size(); ++i) {
    // The number in a name counts the dropped records too, as a pass keeps the names given by the
    // scan: the counts 7, 1, 9 at the threshold 2 give FILE1 and FILE3. The threshold 0 turns the
    // test off, so that negative counts stay as well.
    if (threshold != 0 && std::stod(counts[i]) < threshold) continue;
    lines += "\"FILE" + std::to_string(i + 1) + ".ZIP\"," + counts[i] + "\r\n";
  }
  return lines;
}

// Here sh scripts stand for COMSPEC; on Windows the end-to-end tests run the external
// interpreter with a test interpreter built for them.
constexpr const char* kShellScripts = "sh scripts stand for COMSPEC here";

// A command interpreter script that logs the command line it gets and carries out "copy" with cp.
std::string copyingComspec(testing_support::FakeServices& fx) {
  std::string path = fx.path("comspec.sh");
  // The command line arrives as the script's second argument. It is logged whole, then split into
  // words by the unquoted "set -- $2", so that "$2" and "$3" become the source and the target. The
  // echoed line is the report that the screen is checked for.
  writeFile(path, "#!/bin/sh\nprintf '%s\\n' \"$2\" >> " + fx.path("commands.log") +
                      "\nset -- $2\ncp \"$2\" \"$3\" && echo '        1 file(s) copied'\n");
  chmod(path.c_str(), 0755);
  return path;
}

// Counts the copies in the script's log; with no log, no command was run. One logged line is 25
// bytes with its line feed, so the size check fails if anything but this exact command was logged.
int commandsRun(testing_support::FakeServices& fx) {
  if (!fileExists(fx.path("commands.log"))) return 0;
  std::string log = readFile(fx.path("commands.log"));
  int count = 0;
  for (std::size_t at = 0; (at = log.find("copy file2.dat file1.dat\n", at)) != std::string::npos;
       ++at) {
    ++count;
  }
  EXPECT_EQ(log.size(), static_cast<std::size_t>(count) * 25) << log;
  return count;
}

// The threshold starts at 1 and rises by one with each pass, so in each case it ends at passes +
// 1. A pass is run while more than 200 records are left and at least 30 would be kept. The counts
// 1 to 250 show the first limit: the threshold 50 leaves 201 records, so one more pass runs, and
// 51 leaves 200.
struct Case {
  const char* what;
  Counts counts;
  int passes;
  float threshold;  // thinThreshold afterwards
};

TEST(Thinning, KeepsTheRecordsOfTheLastPassThatKeeps30OrMore) {
  Counts oneTo250;
  for (int count = 1; count <= 250; ++count) oneTo250.push_back(std::to_string(count));
  const std::vector<Case> cases = {
      {"200 records, zero and negative counts among them",
       join({repeat(100, "7"), {"0", "-2"}, repeat(98, "7")}), 0, 1},
      {"200 with count 7 and one with 1", join({repeat(100, "7"), {"1"}, repeat(100, "7")}), 1, 2},
      // A pass that would keep fewer than 30 records is not run: the top list stays full.
      {"201 that all have count 3: the pass to 4 would keep none", repeat(201, "3"), 2, 3},
      {"201 that all have count 7: six passes, the pass to 8 would keep none", repeat(201, "7"), 6,
       7},
      {"a young board: 20 popular, 350 with 2, 1130 with 0 or 1",
       interleave(join({repeat(565, "0"), repeat(565, "1")}),
                  join({repeat(175, "2"),
                        {"40", "45", "50", "55", "60", "65", "70", "75", "80", "85",
                         "90", "40", "45", "50", "55", "60", "65", "70", "75", "90"},
                        repeat(175, "2")})),
       1, 2},
      {"a board whose files all have 0", repeat(5000, "0"), 0, 1},
      {"29 popular and 250 with 1: the first pass would keep 29",
       join({repeat(29, "9"), repeat(250, "1")}), 0, 1},
      {"30 popular and 250 with 1: the first pass keeps 30",
       join({repeat(250, "1"), repeat(30, "9")}), 1, 2},
      {"the counts 1 to 250", oneTo250, 50, 51},
      {"150 with count 5 and 150 with 10", interleave(repeat(150, "5"), repeat(150, "10")), 5, 6},
      {"2.5 passes the threshold 2", join({repeat(200, "2.5"), {"1"}}), 1, 2},
      {"2.5 is dropped at the threshold 3",
       interleave(repeat(101, "3"), join({repeat(100, "2.5"), {"1"}})), 2, 3},
      {"zero and negative counts go in the first pass", join({{"0"}, repeat(199, "4"), {"-2"}}), 1,
       2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // With no pass run the file must be untouched, although the threshold stands at 1. Filtering
    // by that threshold would wrongly expect records with 0 or -2 to be gone.
    std::string kept = c.passes == 0 ? recordLines(c.counts) : recordLines(c.counts, c.threshold);
    for (bool builtIn : {true, false}) {
      if (!builtIn && testing_support::hostIsWindows()) continue;  // kShellScripts
      SCOPED_TRACE(builtIn ? "built-in COPY" : "COMSPEC");
      testing_support::FakeServices fx;
      if (!builtIn) fx.setInterpreter(sys::makeExternalInterpreter(copyingComspec(fx), fx.console));
      writeFile(fx.path("file1.dat"), recordLines(c.counts));
      // Differs from the 12 expected on row 15, so that the colour found there is the one the
      // thinning set.
      fx.console.setColor(14, 0);
      rank::Thinning thinning(fx.services(), fx.progress);

      thinning.thin();
      float thinThreshold = thinning.threshold();

      EXPECT_EQ(thinThreshold, c.threshold);
      EXPECT_EQ(readFile(fx.path("file1.dat")), kept);
      EXPECT_TRUE(fx.fileSystem.openDescriptors().empty());
      if (!builtIn) {
        EXPECT_EQ(commandsRun(fx), c.passes);
      }
      // Without a pass the thinning leaves no trace: no "file2.dat", no message and no copy
      // report.
      if (c.passes == 0) {
        EXPECT_FALSE(fileExists(fx.path("file2.dat")));
        EXPECT_EQ(fx.trimmedRow(15), "");
        EXPECT_EQ(fx.trimmedRow(20), "");
      } else {
        // After the last copy both files hold the same records.
        EXPECT_EQ(readFile(fx.path("file2.dat")), kept);
        EXPECT_EQ(fx.trimmedRow(15), "Thinning files.....");
        EXPECT_EQ(fx.foregroundAt(15, 1), 12);
        EXPECT_EQ(fx.trimmedRow(20), "        1 file(s) copied");
        // The reports do not run down the screen: even after 50 passes there is one on row 20 and
        // nothing below it.
        EXPECT_EQ(fx.trimmedRow(21), "");
      }
    }
  }
}

TEST(Thinning, ACopyWithoutEffectFails) {
  if (testing_support::hostIsWindows()) GTEST_SKIP() << kShellScripts;
  testing_support::FakeServices fx;
  // The script ends with status 0 but copies nothing, so the status alone cannot reveal the
  // failure. The single record with count 1 makes 201, enough for one pass.
  writeFile(fx.path("idle.sh"), "#!/bin/sh\nexit 0\n");
  chmod(fx.path("idle.sh").c_str(), 0755);
  fx.setInterpreter(sys::makeExternalInterpreter(fx.path("idle.sh"), fx.console));
  std::string scanned = recordLines(join({repeat(200, "7"), {"1"}}));
  writeFile(fx.path("file1.dat"), scanned);
  rank::Thinning thinning(fx.services(), fx.progress);
  try {
    thinning.thin();
    FAIL() << "no failure";
  } catch (const sys::Failure& failure) {
    EXPECT_EQ(failure.message(), "copying file2.dat over file1.dat through COMSPEC \"" +
                                     fx.path("idle.sh") + "\" had no effect");
  }
  // The records of the scan are still whole after the failure.
  EXPECT_EQ(readFile(fx.path("file1.dat")), scanned);
}

TEST(Thinning, AThresholdThatNoLongerRisesFails) {
  if (testing_support::hostIsWindows()) GTEST_SKIP() << kShellScripts;
  testing_support::FakeServices fx;
  fx.setInterpreter(sys::makeExternalInterpreter(copyingComspec(fx), fx.console));
  writeFile(fx.path("file1.dat"), recordLines(repeat(201, "2E+07")));
  // Single precision holds whole numbers without gaps up to 16777216, where adding 1 gives the
  // same number again. Starting two below it reaches that point in two passes instead of millions.
  // All 201 records have 20000000 and survive each pass, so without the failure the loop would
  // have no end.
  rank::Thinning thinning(fx.services(), fx.progress, 16777216 - 2);
  try {
    thinning.thin();
    FAIL() << "no failure";
  } catch (const sys::Failure& failure) {
    EXPECT_EQ(failure.message(), "more than 200 files have more than 16777215 downloads");
  }
  EXPECT_EQ(thinning.threshold(), 16777216);
  EXPECT_EQ(commandsRun(fx), 2);  // at the thresholds 16777215 and 16777216
}

}  // namespace
