#include "system/command_line/command_tail.h"

#include <gtest/gtest.h>

namespace {

TEST(CommandTailTest, JoinsArgumentsDropsLeadingBlanksAndUpperCasesLetters) {
  struct Case {
    std::vector<std::string> arguments;
    std::string tail;
  } cases[] = {
      {{}, ""},
      {{"  cfg.txt"}, "CFG.TXT"},
      {{"my cfg.txt "}, "MY CFG.TXT "},  // inner and trailing blanks stay
      {{"a", "b"}, "A B"},
      {{"--help"}, "--HELP"},
      {{"\xe4x"}, "\xe4X"},  // only a to z change
  };
  for (const Case& c : cases) EXPECT_EQ(sys::commandTail(c.arguments), c.tail);
}

}  // namespace
