// The rule for a record's name, where it keeps the work files readable: a Ctrl-Z in a board's
// name, which would end the text of "file1.dat" where it stands, becomes a blank in every format.
#include "listing/record_name.h"

#include <gtest/gtest.h>

namespace {

TEST(RecordNameTest, ACtrlZBecomesABlank) {
  for (listing::NameText text :
       {listing::NameText::kCp437, listing::NameText::kCp437OrUtf8, listing::NameText::kUtf8}) {
    EXPECT_EQ(listing::recordName("AWAY.\x1aIP", text), "AWAY. IP");
  }
  EXPECT_EQ(listing::recordName("\x1a\xC3\xA9.ZIP", listing::NameText::kUtf8), " \x82.ZIP");
}

}  // namespace
