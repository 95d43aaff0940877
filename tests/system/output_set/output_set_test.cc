// How the output set ends: kept, the outputs still waiting go in place; discarded, or gone with
// neither, they are abandoned and their old targets stay, with no temporary file left.
#include "system/output_set/output_set.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "support/fake_services.h"
#include "support/temp_dir.h"
#include "system/files/files.h"

namespace {

using testing_support::directoryContents;
using testing_support::FakeServices;
using testing_support::TempDir;
using testing_support::writeFile;

enum class End { kKept, kDiscarded, kNeither };

TEST(OutputSetTest, KeptItPutsWhatWaitsInPlaceElseTheOldTargetsStay) {
  for (End end : {End::kKept, End::kDiscarded, End::kNeither}) {
    TempDir board;  // outlives the services, to be looked at once they are gone
    writeFile(board / "plain.bbs", "old plain\r\n");
    {
      FakeServices fx;
      for (const char* name : {"plain.bbs", "ansi.bbs"}) {
        fx.files.openForWriting(1, board / name, sys::Files::Writing::kReplaceWhole);
        fx.files.writeLine(1, "new");
        fx.files.closeFile(1);
      }
      if (end == End::kKept) fx.outputs.keep();
      if (end == End::kDiscarded) fx.outputs.discard();
    }
    using Contents = std::map<std::string, std::string>;
    Contents expected = end == End::kKept
                            ? Contents{{"ansi.bbs", "new\r\n"}, {"plain.bbs", "new\r\n"}}
                            : Contents{{"plain.bbs", "old plain\r\n"}};
    EXPECT_EQ(directoryContents(board.path()), expected) << static_cast<int>(end);
  }
}

}  // namespace
