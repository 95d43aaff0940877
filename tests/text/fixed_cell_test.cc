/*
 * Checks that a fixed-width cell starts as zero bytes, and that assigned text is padded with
 * blanks or cut to the width.
 */
#include "text/fixed_cell.h"

#include <gtest/gtest.h>

#include <string>

namespace text {
namespace {

TEST(FixedCellTest, StartsAsZeroBytes) {
  FixedCell<12> cell;
  EXPECT_EQ(cell.text(), std::string(12, '\0'));
}

TEST(FixedCellTest, AssignFillsWithBlanksOrCuts) {
  FixedCell<5> cell;
  cell.assign("37");
  EXPECT_EQ(cell.text(), "37   ");
  cell.assign("123456");
  EXPECT_EQ(cell.text(), "12345");
  cell.assign("ABCDE");
  EXPECT_EQ(cell.text(), "ABCDE");
  cell.assign("");
  EXPECT_EQ(cell.text(), "     ");
  // A zero byte is data, not an end: both bytes are kept and three blanks follow.
  cell.assign(std::string("\0A", 2));
  EXPECT_EQ(cell.text(), std::string("\0A   ", 5));
}

TEST(FixedCellTest, SwapExchangesBytes) {
  FixedCell<18> a("ROCKET.ZIP");
  FixedCell<18> b;
  swap(a, b);
  EXPECT_EQ(a.text(), std::string(18, '\0'));
  EXPECT_EQ(b.text(), "ROCKET.ZIP        ");
}

}  // namespace
}  // namespace text
