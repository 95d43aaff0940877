// The manual page as this build installs it: both usual formatters render it without a
// warning, and it tells the sysop what the program uses and writes.
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "bulletin/credit_text.h"
#include "run/options.h"
#include "support/shell_command.h"
#include "support/temp_dir.h"
#include "support/tmux_pane.h"

namespace {

using namespace testing_support;

const std::string kPage = shellQuote(ZELVORIN_MANUAL_PAGE);

TEST(ManualPageTest, RendersWithoutAnyWarning) {
  struct Case {
    std::string checker;
    std::string command;
  } cases[] = {
      {"mandoc", "mandoc -T lint -W warning " + kPage},
      // What lintian runs on a packaged manual page.
      {"groff through man",
       "LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z " + kPage +
           " >/dev/null"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.checker);
    ShellResult result = runShell(c.command);
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_EQ(result.output, "");
  }
}

TEST(ManualPageTest, HasTheNameLineThatWhatisShows) {
  ShellResult result = runShell("lexgrog " + kPage);
  EXPECT_EQ(result.exitStatus, 0) << result.output;
  EXPECT_NE(result.output.find("\"zelvorin - "), std::string::npos) << result.output;
}

// The page as plain text, every run of white space made one blank.
std::string renderedText() {
  ShellResult result = runShell("mandoc -T ascii -O width=78 " + kPage + " | col -bx");
  if (result.exitStatus != 0) throw std::runtime_error("cannot render: " + result.output);
  std::string text;
  for (char c : result.output) {
    bool blank = c == ' ' || c == '\n' || c == '\t';
    if (!blank) {
      text += c;
    } else if (!text.empty() && text.back() != ' ') {
      text += ' ';
    }
  }
  return text;
}

TEST(ManualPageTest, NamesWhatTheProgramUsesAndWrites) {
  const std::string text = renderedText();
  const std::string phrases[] = {
      std::string(bulletin::kCreditText),
      "COMSPEC",
      "ZELVORIN_DRIVE_A to ZELVORIN_DRIVE_Z",
      "LC_ALL, LC_CTYPE, LANG",
      "file1.dat to file4.dat",
      "zelvorin.dat",
      "usage: zelvorin [OPTION]... CONFIG-FILE",
      "zelvorin: stopped by SIGTERM",
      "*Break*",
      std::string(ZELVORIN_INSTALL_DOCDIR) + "/examples/",
  };
  for (const std::string& phrase : phrases) {
    EXPECT_NE(text.find(phrase), std::string::npos) << phrase;
  }
  // Each exit status is a tag of its own section.
  const size_t from = text.find("EXIT STATUS ");
  const size_t to = text.find(" DIAGNOSTICS ");
  ASSERT_NE(from, std::string::npos);
  ASSERT_NE(to, std::string::npos);
  const std::string statuses = text.substr(from, to - from) + " ";
  for (const std::string status : {"0", "1", "129", "130", "143"}) {
    EXPECT_NE(statuses.find(" " + status + " "), std::string::npos) << status;
  }
}

// The words of the page's source, its requests and escapes left out: every one must be in the
// rendered page, so that no word is lost on the way (as a placeholder of the build's would lose
// one that looks like it).
std::vector<std::string> sourceWords() {
  std::string source = readFile(std::string(ZELVORIN_SOURCE_DIR) + "/man/zelvorin.1.in");
  std::vector<std::string> words;
  std::istringstream lines(source);
  for (std::string line; std::getline(lines, line);) {
    if (line.starts_with(".\\\"") || line.starts_with(".TH")) continue;  // comments, the title
    if (line.starts_with(".")) {
      std::size_t space = line.find(' ');
      line = space == std::string::npos ? "" : line.substr(space + 1);
    }
    // The escapes: fonts, the backslash, the minus and the characters named in brackets.
    for (const char* escape : {"\\fB", "\\fI", "\\fP", "\\fR", "\\%", "\\&", "\\e", "\\-"}) {
      for (std::size_t at; (at = line.find(escape)) != std::string::npos;) {
        line.replace(at, std::strlen(escape), " ");
      }
    }
    for (std::size_t at; (at = line.find("\\(")) != std::string::npos;) line.replace(at, 4, " ");
    std::string word;
    for (char c : line + " ") {
      if (std::isalnum(static_cast<unsigned char>(c)) || c == '@' || c == '_') {
        word += c;
      } else if (!word.empty()) {
        // The build's own placeholders are filled in; every other word stands as written.
        if (word != "@PROJECT_VERSION@" && word != "@CMAKE_INSTALL_FULL_DOCDIR@") {
          words.push_back(word);
        }
        word.clear();
      }
    }
  }
  return words;
}

TEST(ManualPageTest, HoldsEveryWordOfItsSource) {
  const std::string text = renderedText();
  for (const std::string& word : sourceWords()) {
    EXPECT_NE(text.find(word), std::string::npos) << word;
  }
}

TEST(ManualPageTest, HoldsThePagingMarksEveryOptionAndEveryExitStatus) {
  const std::string text = renderedText();
  for (const char* mark : {"@MOREON@", "@MORE@"}) {
    EXPECT_NE(text.find(mark), std::string::npos) << mark;
  }
  for (const run::OptionSpec& option : run::programOptions()) {
    EXPECT_NE(text.find(std::string(option.name)), std::string::npos) << option.name;
    if (option.shortName != 0) {
      EXPECT_NE(text.find(std::string("-") + option.shortName + ","), std::string::npos)
          << option.name;
    }
  }
  const size_t from = text.find("EXIT STATUS ");
  ASSERT_NE(from, std::string::npos);
  for (const char* status : {" 0 ", " 1 ", " 129 ", " 130 ", " 143 "}) {
    EXPECT_NE(text.find(status, from), std::string::npos) << status;
  }
}

}  // namespace
