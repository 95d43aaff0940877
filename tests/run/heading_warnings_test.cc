// What the sysop hears of a heading that shows callers something else than meant: its width, and
// UTF-8 text, with the conversion the sysop's host has.
#include "run/heading_warnings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "system/file_system/file_system.h"

namespace {

TEST(HeadingWarningsTest, AUtf8HeadingSaysHowTheHostConvertsIt) {
  const std::string utf8 = "Top downloads \xE2\x80\x94 Caf\xC3\xA9";  // an em dash, an e acute
  const std::string said = "the heading looks like UTF-8 text; the bulletins are code page 437 ";
  sys::HostNames posix;
  sys::HostNames windows;
  windows.savesTextAsOem = true;
  // iconv goes on past the em dash, which code page 437 has no form for.
  EXPECT_EQ(run::headingWarnings(utf8, posix),
            std::vector<std::string>{said + "(iconv -f UTF-8 -t CP437//TRANSLIT converts it)"});
  EXPECT_EQ(run::headingWarnings(utf8, windows),
            std::vector<std::string>{said + "(save the configuration as OEM / code page 437)"});
  EXPECT_EQ(run::headingWarnings("Top downloads \xCD\xCD", posix), std::vector<std::string>{});
}

}  // namespace
