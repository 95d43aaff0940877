/*
 * Pins how a name is cut to a given width around a "~" and how control bytes are blanked for
 * display. Both functions are called directly on literal names, with no state between the cases.
 */
#include "text/shown_name.h"

#include <gtest/gtest.h>

#include <string>

namespace text {
namespace {

TEST(ShownNameTest, ShortenedKeepsStartAndEnd) {
  struct Case {
    const char* name;
    std::size_t width;
    const char* shown;
  };
  // The end is favoured as the width shrinks: from 17 to 10 only the start gets shorter, and below
  // that the end gives way too. Width 2 leaves no room for an end, and width 1 none for the "~".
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

// Also covers names that were shortened before: cutting "linux-ke~1.tar.xz" to 16 keeps 7 and 8
// bytes, and the old "~" falls in the gap, so the result has just one.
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
    EXPECT_EQ(shortenedName(c.name, c.width), c.shown) << c.name << " in " << c.width;
  }
}

TEST(ShownNameTest, ControlBytesBecomeBlanks) {
  // The length is given because the text holds a zero byte, and the literal is split so that "A"
  // is not read as part of the hexadecimal escape. Each control byte, 0x7F included, becomes one
  // blank, so 13 bytes stay 13; 0x80 and 0xFF pass unchanged.
  EXPECT_EQ(blankControlBytes(std::string("\x1b]0;X\x07\x7f\x01\x1f\x00"
                                          "A\x80\xff",
                                          13)),
            " ]0;X     A\x80\xff");
}

}  // namespace
}  // namespace text
