// The letters of code page 437 that the program takes as one in names, checked against what
// Windows itself takes as one when it ignores case (CompareStringOrdinal), for every pair of bytes.
#include <gtest/gtest.h>
#include <windows.h>

#include "system/cp437.h"

namespace {

TEST(LetterCaseTest, Cp437LettersFoldAsWindowsFoldsThem) {
  int pairs = 0;
  for (int a = 0x20; a <= 0xFF; ++a) {
    for (int b = 0x20; b <= 0xFF; ++b) {
      WCHAR first = static_cast<WCHAR>(sys::unicodeOfCp437(static_cast<unsigned char>(a)));
      WCHAR second = static_cast<WCHAR>(sys::unicodeOfCp437(static_cast<unsigned char>(b)));
      bool windows = CompareStringOrdinal(&first, 1, &second, 1, TRUE) == CSTR_EQUAL;
      bool program = sys::upperCp437(static_cast<unsigned char>(a)) ==
                     sys::upperCp437(static_cast<unsigned char>(b));
      EXPECT_EQ(program, windows) << std::hex << a << " " << b;
      if (a != b && windows) ++pairs;
    }
  }
  EXPECT_EQ(pairs, 2 * (26 + 10));  // a to z, and ten pairs above 0x7F, each both ways
}

}  // namespace
