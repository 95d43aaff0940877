// The Windows program under Wine beside this host's program on generated listings: each writes
// the same bulletins, preview and work files, the same last screen, the same messages and exit
// status. ZELVORIN_WINE_LISTINGS says how many listings (40 unless set; 800 for a long run).
#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>

#include "support/program_run.h"
#include "support/random_listing.h"
#include "support/temp_dir.h"
#include "wine/wine_run.h"

namespace {

using namespace testing_support;

TEST(GeneratedListingsTest, BothProgramsWriteTheSameOnEveryListing) {
  WineProgram windows;
  if (!windows.named()) GTEST_SKIP() << "make test-windows runs this test with Wine";
  int listings = variable("ZELVORIN_WINE_LISTINGS").empty()
                     ? 40
                     : std::stoi(variable("ZELVORIN_WINE_LISTINGS"));
  std::mt19937 random(20270103);
  int equal = 0;
  for (int round = 0; round < listings; ++round) {
    SCOPED_TRACE("listing " + std::to_string(round));
    // Now and then odd lines, and listings that end the scan with a failure.
    std::string listing =
        randomListing(random, 20 + random() % 400, round % 3 == 0 ? 8 : 0, round % 5 == 0);
    std::string config = configText("files.lst", "  Top downloads", "topdl.ans", "topdl.asc");
    TempDir linuxDir, windowsDir;
    for (const TempDir* dir : {&linuxDir, &windowsDir}) {
      writeFile(*dir / "files.lst", listing);
      writeFile(*dir / "topdl.cfg", config);
    }
    ProgramResult here = runHere(linuxDir.path(), {"topdl.cfg"});
    ProgramResult there = windows.run(windowsDir.path(), {"topdl.cfg"});
    bool same = here.exitStatus == there.exitStatus &&
                here.standardOutput == withoutCr(there.standardOutput) &&
                here.standardError == withoutCr(there.standardError) &&
                directoryContents(linuxDir.path()) == directoryContents(windowsDir.path());
    EXPECT_TRUE(same) << "exit " << here.exitStatus << " and " << there.exitStatus << "\n"
                      << here.standardError << there.standardError;
    if (same) ++equal;
  }
  std::printf("%d of %d listings gave the same files, screen, messages and exit status\n", equal,
              listings);
}

}  // namespace
