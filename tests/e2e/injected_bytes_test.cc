// Text a caller uploaded can stand in the first twelve columns of a long listing line with a "-",
// and so become a file's name: its control bytes reach no caller's terminal through the
// bulletins, while the work files keep the name as scanned.
#include <gtest/gtest.h>

#include <string>

#include "support/listing_builder.h"
#include "support/program_run.h"
#include "support/temp_dir.h"

namespace {

using namespace testing_support;

TEST(InjectedBytesTest, ATitleSequenceInANameReachesNoBulletin) {
  TempDir dir;
  const std::string name = "\x1b]0;OWNED\x07";  // sets a terminal's title
  std::string listing =
      entryLine(name) + "\r\n" + downloadLine("99") + "\r\n" + listingOf({{"ROCKET.ZIP", "37"}});
  writeFile(dir / "files.lst", listing);
  writeFile(dir / "cfg.txt", configText("files.lst", "Heading", "ansi.bbs", "plain.bbs"));
  ProgramResult result = runZelvorin(dir.path(), {"cfg.txt"});
  ASSERT_EQ(result.exitStatus, 0) << result.standardError;
  std::string plain = readFile(dir / "plain.bbs");
  EXPECT_EQ(plain.find('\x1b'), std::string::npos);
  EXPECT_EQ(plain.find('\x07'), std::string::npos);
  EXPECT_NE(plain.find(" ]0;OWNED   "), std::string::npos);
  for (const char* output : {"ansi.bbs", "zelvorin.dat"}) {
    std::string bytes = readFile(dir / output);
    EXPECT_EQ(bytes.find('\x07'), std::string::npos) << output;
    EXPECT_EQ(bytes.find("\x1b]"), std::string::npos) << output;
  }
  // The record of the scan, and the top list, keep the name's bytes.
  std::string padded = name;
  padded.resize(12, ' ');
  EXPECT_EQ(readFile(dir / "file1.dat").rfind("\"" + padded + "\",99\r\n", 0), 0u);
  EXPECT_EQ(readFile(dir / "file4.dat").rfind("\"" + padded + "\",99\r\n", 0), 0u);
}

}  // namespace
