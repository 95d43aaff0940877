// A real terminal for end-to-end tests: a tmux server on its own socket with one 80x25 pane that
// runs a shell command, captured as text and as cells with colours.
#pragma once

#include <string>
#include <vector>

namespace testing_support {

struct PaneCell {
  std::string glyph = " ";  // UTF-8
  int foreground = -1;      // -1 default, 0 to 7 normal, 8 to 15 bright (as SGR 90 to 97)
  int background = -1;
  bool bold = false;
};

using PaneScreen = std::vector<std::vector<PaneCell>>;  // 25 rows of 80 cells

class TmuxPane {
 public:
  // Starts `command` (run by sh in `directory`) in a fresh 80x25 pane; the server's socket and
  // files live in `workDir`. The command's exit status is kept when it ends.
  TmuxPane(const std::string& workDir, const std::string& directory, const std::string& command);
  ~TmuxPane();
  TmuxPane(const TmuxPane&) = delete;
  TmuxPane& operator=(const TmuxPane&) = delete;

  // Waits up to `seconds` for the command to end; gives its exit status, or -1 on timeout.
  int waitForExit(double seconds = 30);
  // The command's exit status once it has ended, or -1 while it runs.
  int exitStatusNow();
  // Waits up to `seconds` until the pane's text contains `text`.
  bool waitForText(const std::string& text, double seconds = 30);

  // The pane's rows as plain text (capture-pane -p), trailing blanks removed.
  std::vector<std::string> rows();
  // The pane's cells with their colours (capture-pane -e).
  PaneScreen cells();
  // The text of one row (1 to 25) of cells(), trailing blanks kept to 80 columns.
  static std::string rowText(const PaneScreen& screen, int row);

  void sendKeys(const std::string& keys);

 private:
  std::string tmux(const std::string& arguments);

  std::string workDir_;
  std::string socket_;
};

// Parses the output of capture-pane -e -p into 25 rows of 80 cells.
PaneScreen parseCapture(const std::string& captured);

// Quotes a word for sh.
std::string shellQuote(const std::string& word);

}  // namespace testing_support
