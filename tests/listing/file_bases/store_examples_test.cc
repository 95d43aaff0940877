// The example stores of examples/mystic, wwiv, talisman and ra2, made by their scripts as the
// examples make them, read by the readers: each file the script lays down, in the board's order,
// but those it marks deleted or failed, and areas without a database.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "listing/file_bases/file_base_readers.h"
#include "support/fake_services.h"
#include "support/shell_command.h"
#include "support/store_records.h"

namespace {

using namespace testing_support;

using Find = std::function<listing::FileStore(sys::Files&, std::string_view)>;
using Read = std::function<void(sys::Files&, const listing::FileStore&, listing::FileRecordSink&)>;

TEST(StoreExamplesTest, EachExampleScriptMakesAStoreItsReaderReads) {
  struct Case {
    const char* example;
    const char* folder;  // made by the script
    const char* line1;   // what the configuration's line 1 names
    Find find;
    Read read;
    std::vector<HandedFile> files;
  } cases[] = {
      {"mystic",
       "board",
       "board/mystic.dat",
       listing::findMysticStore,
       [](sys::Files& f, const listing::FileStore& s, listing::FileRecordSink& k) {
         listing::readMysticStore(f, s, k);
       },
       {{"DOOM19S.ZIP", 412, "games"},
        {"WOLF3D14.ZIP", 377, "games"},
        {"LORD402.ZIP", 244, "games"},
        {"KEEN4E.ZIP", 298, "games"},
        {"PKZ204G.EXE", 505, "utils"},
        {"ARJ241A.EXE", 88, "utils"},
        {"4DOS602.ZIP", 61, "utils"},
        {"TELIX351.ZIP", 131, "utils"},
        {"SECOND_REALITY_BY_FUTURE_CREW.ZIP", 139, "demos"},
        {"UNREAL2.ZIP", 77, "demos"}}},
      {"wwiv",
       "board",
       "board",
       listing::findWwivStore,
       [](sys::Files& f, const listing::FileStore& s, listing::FileRecordSink& k) {
         listing::readWwivStore(f, s, k);
       },
       {{"DOOM19S.ZIP", 412, "sysop"},
        {"WOLF3D14.ZIP", 377, "sysop"},
        {"PKZ204G.EXE", 505, "sysop"},
        {"WWIV55.ZIP", 131, "bbsutil"},
        {"LORD402.ZIP", 244, "bbsutil"},
        {"README", 3, "bbsutil"},
        {"KEEN4E.ZIP", 298, "cdrom"},
        {"TOPHITS.ZIP", 65535, "cdrom"}}},
      {"talisman",
       "board/data",
       "board/data",
       listing::findTalismanStore,
       [](sys::Files& f, const listing::FileStore& s, listing::FileRecordSink& k) {
         // Names must come through byte for byte, with lower case, length and bytes above 127
         // kept. The split literal below is needed because a hex escape takes in each hex digit
         // that follows: \x87 before "ais" would otherwise run on into the a.
         listing::readTalismanStore(f, s, k);
       },
       {{"PKZ204G.EXE", 505, "uploads"},
        {"Caf\x82-M\x81sik-Tracker.zip", 3, "uploads"},
        {"linux-kernel-6.1.tar.xz", 88, "uploads"},
        {"DOOM19S.ZIP", 412, "games"},
        {"wolf3d-1.4-shareware.zip", 377, "games"},
        {"T\x82tris-fran\x87"
         "ais.zip",
         139, "games"},
        {"LORD402.ZIP", 244, "games"}}},
      {"ra2",
       "board",
       "board/FDB",
       listing::findRa2Store,
       [](sys::Files& f, const listing::FileStore& s, listing::FileRecordSink& k) {
         // Area 10 is expected after area 2; sorting the area numbers as text would put it before.
         // The count 65535 has to survive as well, which a signed 16-bit number cannot hold.
         listing::readRa2Store(f, s, k);
       },
       {{"PKZ204G.EXE", 505, "1"},
        {"DOOM19S.ZIP", 412, "1"},
        {"RA250.ZIP", 131, "1"},
        {"WOLF3D14.ZIP", 377, "2"},
        {"KEEN4E.ZIP", 298, "2"},
        {"LORD402.ZIP", 244, "2"},
        {"ARJ241A.EXE", 88, "10"},
        {"TELIX351.ZIP", 65535, "10"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.example);
    // A fresh folder for each row, since several scripts write to the same "board".
    FakeServices run;
    // The script gets the full path because it runs in a process of its own, while find below
    // takes the name relative to the run's folder.
    ShellResult made = runShell("python3 '" + std::string(ZELVORIN_SOURCE_DIR) + "/examples/" +
                                c.example + "/make_store.py' '" + run.path(c.folder) + "'");
    // A script that fails ends the whole test here, so later rows are not tried; its output goes
    // into the message.
    ASSERT_EQ(made.exitStatus, 0) << made.output;
    KeepingSink sink;
    c.read(run.files, c.find(run.files, c.line1), sink);
    // Whole lists are compared, so a file that is missing, handed twice, out of order or under the
    // wrong area fails.
    EXPECT_EQ(sink.files, c.files);
  }
}

}  // namespace
