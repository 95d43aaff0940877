#include "text/shown_name.h"

#include <gtest/gtest.h>

namespace text {
namespace {

TEST(ShownNameTest, ShortenedKeepsStartAndEnd) {
  struct Case {
    const char* name;
    std::size_t width;
    const char* shown;
  };
  const Case cases[] = {
      {"linux-kernel-6.1.tar.xz", 17, "linux-ke~1.tar.xz"},
      {"Commander-Keen-4.zip", 17, "Commande~en-4.zip"},
      {"Commander-Keen-4.zip", 20, "Commander-Keen-4.zip"},  // fits
      {"Commander-Keen-4.zip", 25, "Commander-Keen-4.zip"},
      {"Commander-Keen-4.zip", 12, "Com~en-4.zip"},  // first 3, last 8
      {"Commander-Keen-4.zip", 10, "C~en-4.zip"},    // first 1, last 8
      {"Commander-Keen-4.zip", 5, "C~zip"},          // first 1, last 3
      {"Commander-Keen-4.zip", 3, "C~p"},
      {"Commander-Keen-4.zip", 2, "C~"},
      {"Commander-Keen-4.zip", 1, "C"},
      {"Commander-Keen-4.zip", 0, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(shortenedName(c.name, c.width), c.shown) << c.name << " to " << c.width;
  }
}

TEST(ShownNameTest, ControlBytesBecomeBlanks) {
  EXPECT_EQ(blankControlBytes(std::string("\x1b]0;X\x07\x7f\x01\x1f\x00"
                                          "A\x80\xff",
                                          13)),
            " ]0;X     A\x80\xff");
}

}  // namespace
}  // namespace text
