/*
 * Pins the edge behaviour of the text functions: positions count from 1 and a search that finds
 * nothing gives 0. Lengths running past the end are cut short, whereas negative lengths and
 * positions below 1 fail. Failing calls go through failureOf in a lambda, and the message is
 * compared whole, so rewording one breaks its test.
 */
#include "text/text_ops.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "support/failure_of.h"
#include "system/failure.h"

namespace text {
namespace {

using testing_support::failureOf;

TEST(TextOpsTest, TakesParts) {
  EXPECT_EQ(leftPart("ROCKET.ZIP", 6), "ROCKET");
  EXPECT_EQ(leftPart("ROCKET.ZIP", 0), "");
  EXPECT_EQ(leftPart("ZIP", 10), "ZIP");
  EXPECT_EQ(middlePart("ROCKET.ZIP", 8, 3), "ZIP");
  EXPECT_EQ(middlePart("ROCKET.ZIP", 8, 100), "ZIP");
  EXPECT_EQ(middlePart("ROCKET.ZIP", 1, 0), "");
  // The text has ten characters, so position 10 is the last one; 11 lies past the end and gives an
  // empty text, not a failure.
  EXPECT_EQ(middlePart("ROCKET.ZIP", 10, 5), "P");
  EXPECT_EQ(middlePart("ROCKET.ZIP", 11, 5), "");
  EXPECT_EQ(middlePart("", 1, 1), "");
}

TEST(TextOpsTest, FailsOnBadPositionsAndLengths) {
  EXPECT_EQ(failureOf([] { leftPart("ABC", -1); }), "left part of negative length -1");
  EXPECT_EQ(failureOf([] { middlePart("ABC", 0, 1); }), "middle part from position 0, below 1");
  EXPECT_EQ(failureOf([] { middlePart("ABC", 1, -2); }), "middle part of negative length -2");
  EXPECT_EQ(failureOf([] { characterOf(256); }), "character code 256 outside 0 to 255");
  EXPECT_EQ(failureOf([] { characterOf(-1); }), "character code -1 outside 0 to 255");
}

TEST(TextOpsTest, FindsPositions) {
  EXPECT_EQ(positionOf("ROCKET.ZIP", "."), 7);
  EXPECT_EQ(positionOf("ROCKET.ZIP", "R"), 1);
  EXPECT_EQ(positionOf("A.B.C", "."), 2);
  EXPECT_EQ(positionOf("ROCKET.ZIP", "zip"), 0);  // case counts
  EXPECT_EQ(positionOf("ZIP", "ZIPS"), 0);
  // An empty search text matches at position 1, except in an empty text, which has no position 1.
  EXPECT_EQ(positionOf("ZIP", ""), 1);
  EXPECT_EQ(positionOf("", ""), 0);
  EXPECT_EQ(positionOf("", "A"), 0);
}

TEST(TextOpsTest, MakesCharactersAndJoins) {
  // The explicit length matters: a plain "\0" literal would compare as empty.
  EXPECT_EQ(characterOf(0), std::string(1, '\0'));
  EXPECT_EQ(characterOf(65), "A");
  EXPECT_EQ(characterOf(255), "\xFF");
  EXPECT_EQ(joinTexts("ROCKET", ".ZIP"), "ROCKET.ZIP");
  EXPECT_EQ(joinTexts("", ""), "");
  // 32000 + 767 reaches the limit exactly; one byte more fails.
  EXPECT_EQ(joinTexts(std::string(32000, 'a'), std::string(767, 'b')).size(), 32767u);
  EXPECT_EQ(failureOf([] { joinTexts(std::string(32000, 'a'), std::string(768, 'b')); }),
            "joined text of 32768 bytes, longer than 32767");
}

TEST(TextOpsTest, RemovesLeadingBlanksOnly) {
  EXPECT_EQ(removeLeadingBlanks("   A B  "), "A B  ");
  // A tab is not a blank here, so it also shields the space behind it.
  EXPECT_EQ(removeLeadingBlanks("\t A"), "\t A");
  EXPECT_EQ(removeLeadingBlanks("   "), "");
  EXPECT_EQ(removeLeadingBlanks(""), "");
}

}  // namespace
}  // namespace text
