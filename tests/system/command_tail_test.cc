/*
 * Checks that the command tail is the arguments after the program name joined with one blank
 * between them, leading blanks dropped and letters upper-cased, and that a lone program name gives
 * an empty tail.
 */
#include "system/command_tail.h"

#include <gtest/gtest.h>

namespace {

TEST(CommandTailTest, JoinsArgumentsDropsLeadingBlanksAndUpperCasesLetters) {
  struct Case {
    std::vector<const char*> argv;
    std::string tail;
  } cases[] = {
      {{"zelvorin"}, ""},
      {{"zelvorin", "  cfg.txt"}, "CFG.TXT"},
      {{"zelvorin", "my cfg.txt "}, "MY CFG.TXT "},  // inner and trailing blanks stay
      {{"zelvorin", "a", "b"}, "A B"},
      {{"zelvorin", "--help"}, "--HELP"},
      {{"zelvorin", "\xe4x"}, "\xe4X"},  // only a to z change
  };
  for (const Case& c : cases) {
    EXPECT_EQ(sys::commandTail(static_cast<int>(c.argv.size()), c.argv.data()), c.tail);
  }
}

}  // namespace
