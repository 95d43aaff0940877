// A name where fewer columns hold it than it has bytes: its first bytes, "~" and its last ones.
#include "text/shown_name.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ShownNameTest, KeepsTheStartAndTheEndAroundATilde) {
  struct Case {
    std::string name;
    std::size_t width;
    std::string shown;
  } cases[] = {
      // 17 bytes, the most a name of today's boards keeps: the first 8, "~", the last 8.
      {"linux-kernel-6.1.tar.xz", 17, "linux-ke~1.tar.xz"},
      {"linux-kernel-6.2.tar.xz", 17, "linux-ke~2.tar.xz"},
      {"Commander-Keen-4.zip", 17, "Commande~en-4.zip"},
      {"SEVENTEEN-BYTES.Z", 17, "SEVENTEEN-BYTES.Z"},
      {"EIGHTEEN-BYTES.ZIP", 17, "EIGHTEEN~YTES.ZIP"},
      {"DOOM.ZIP", 17, "DOOM.ZIP"},
      // Beside a count of more than five characters: R bytes, the first max(1, R - 9), "~", the
      // last min(8, R - 2).
      {"linux-ke~1.tar.xz", 16, "linux-k~1.tar.xz"},
      {"linux-ke~1.tar.xz", 11, "li~1.tar.xz"},
      {"linux-ke~1.tar.xz", 10, "l~1.tar.xz"},
      {"BIGONE.LZH", 9, "B~ONE.LZH"},
      {"BIGONE.LZH", 10, "BIGONE.LZH"},
      {"ABCDEFGH", 3, "A~H"},
      {"", 9, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(text::shortenedName(c.name, c.width), c.shown) << c.name << " in " << c.width;
  }
}

}  // namespace
