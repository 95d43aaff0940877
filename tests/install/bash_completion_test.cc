// The bash completion installed with the program: every option of the program's table, the
// values of --from and --marks, and file names where a file is asked for (both of a template's).
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>

#include "run/options.h"
#include "support/shell_command.h"
#include "support/temp_dir.h"
#include "support/tmux_pane.h"

namespace {

using namespace testing_support;

// What the completion offers for the words `line` (the last one is being typed), one a line.
std::set<std::string> completions(const std::string& directory, const std::string& line) {
  ShellResult result = runShell(
      "cd " + shellQuote(directory) + " && bash --norc -c " +
      shellQuote("source " + shellQuote(std::string(ZELVORIN_SOURCE_DIR) + "/completion/zelvorin") +
                 " && COMP_WORDS=(" + line +
                 ") && COMP_CWORD=$((${#COMP_WORDS[@]} - 1)) && "
                 "_zelvorin; printf '%s\\n' \"${COMPREPLY[@]}\""));
  EXPECT_EQ(result.exitStatus, 0) << result.output;
  std::set<std::string> offered;
  std::istringstream lines(result.output);
  for (std::string word; std::getline(lines, word);) {
    if (!word.empty()) offered.insert(word);
  }
  return offered;
}

TEST(BashCompletionTest, OffersEveryOptionOfTheProgram) {
  TempDir dir;
  std::set<std::string> offered = completions(dir.path(), "zelvorin --");
  std::set<std::string> options;
  for (const run::OptionSpec& option : run::programOptions())
    options.insert(std::string(option.name));
  EXPECT_EQ(offered, options);
}

TEST(BashCompletionTest, OffersTheValuesAndTheFiles) {
  TempDir dir;
  writeFile(dir / "topdl.cfg", "");
  writeFile(dir / "notops.ctl", "");
  writeFile(dir / "my board.cfg", "");
  struct Case {
    std::string line;
    std::set<std::string> offered;
  } cases[] = {
      {"zelvorin --from ''",
       {"listing", "files-bbs", "synchronet", "enigma", "mystic", "wwiv", "talisman", "ra2"}},
      {"zelvorin --from = s", {"synchronet"}},
      {"zelvorin --from =",
       {"listing", "files-bbs", "synchronet", "enigma", "mystic", "wwiv", "talisman", "ra2"}},
      {"zelvorin --marks mo", {"moreon", "more"}},
      {"zelvorin --exclude-from no", {"notops.ctl"}},
      {"zelvorin --exclude ''", {}},
      {"zelvorin --from enigma --sauce t", {"topdl.cfg"}},
      {"zelvorin --template no", {"notops.ctl"}},
      {"zelvorin --template notops.ctl = to", {"topdl.cfg"}},
      {"zelvorin --template notops.ctl = top.msg --s", {"--sauce", "--state"}},
      {"zelvorin --html top.html --json n", {"notops.ctl"}},
      {"zelvorin --state n", {"notops.ctl"}},
      {"zelvorin --state topdl.sta --period ''", {"week", "month"}},
      {"zelvorin --period = m", {"month"}},
      {"zelvorin --state topdl.sta --period week t", {"topdl.cfg"}},
      // A name with a blank stays one name.
      {"zelvorin my", {"my board.cfg"}},
      {"zelvorin --exclude-from my", {"my board.cfg"}},
      {"zelvorin topdl.cfg --", {}},
      {"zelvorin -- --", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(completions(dir.path(), c.line), c.offered) << c.line;
}

}  // namespace
