/*
 * Drives a tmux server through separate tmux command lines, each run by popen and read to its end.
 * The constructor writes a configuration and a shell script into the work folder and starts the
 * server on that script. The script leaves the command's exit status in a file that waitForExit
 * polls, while the screen is captured afresh at each call, as plain rows or, through parseCapture,
 * as coloured cells.
 */
#include "support/tmux_pane.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "support/temp_dir.h"

namespace testing_support {
namespace {

// The exit status from pclose is dropped: a command that fails shows only as empty or short
// output.
std::string capture(const std::string& command) {
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) throw std::runtime_error("popen failed: " + command);
  std::string out;
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
  pclose(pipe);
  return out;
}

}  // namespace

std::string shellQuote(const std::string& word) {
  std::string out = "'";
  for (char c : word) {
    if (c == '\'') {
      // Nothing can be escaped inside single quotes, so the quote is closed, an escaped one added
      // and a new one opened: it's becomes 'it'\''s'.
      out += "'\\''";
    } else {
      out += c;
    }
  }
  return out + "'";
}

TmuxPane::TmuxPane(const std::string& workDir, const std::string& directory,
                   const std::string& command)
    : workDir_(workDir), socket_(workDir + "/tmux.sock") {
  // With its status line on, tmux would take one of the 25 rows from the pane.
  writeFile(workDir_ + "/tmux.conf", "set -g status off\nset -g history-limit 0\n");
  // The shell catches the break key so that it outlives the program and can record its status,
  // and then stays, since a pane that ends would print its own line at the bottom. (A signal the
  // shell ignored would be ignored by the program it starts too; one it catches is not.)
  std::string script = "trap : INT\ncd " + shellQuote(directory) + " && " + command +
                       "; echo $? > " + shellQuote(workDir_ + "/exit-status") + "\nexec sleep 3600";
  writeFile(workDir_ + "/pane.sh", script + "\n");
  // Quoted twice because two shells read it: popen's shell strips the outer quotes, the shell tmux
  // starts strips those around the path.
  tmux("-f " + shellQuote(workDir_ + "/tmux.conf") + " new-session -d -x 80 -y 25 " +
       shellQuote("sh " + shellQuote(workDir_ + "/pane.sh")));
}

// The server runs on its own and would outlive the test, with the script's sleep in it.
TmuxPane::~TmuxPane() { tmux("kill-server"); }

std::string TmuxPane::tmux(const std::string& arguments) {
  return capture("env -u TMUX TERM=xterm LANG=C.UTF-8 LC_ALL=C.UTF-8 tmux -S " +
                 shellQuote(socket_) + " " + arguments + " 2>/dev/null");
}

int TmuxPane::waitForExit(double seconds) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  std::string statusFile = workDir_ + "/exit-status";
  while (std::chrono::steady_clock::now() < deadline) {
    if (fileExists(statusFile)) {
      std::string text = readFile(statusFile);
      // The shell creates the file before echo fills it, so only the final newline shows that the
      // number is complete.
      if (!text.empty() && text.back() == '\n') {
        // Give tmux a moment to draw the last bytes the program wrote.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        return std::stoi(text);
      }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return -1;
}

int TmuxPane::exitStatusNow() {
  std::string statusFile = workDir_ + "/exit-status";
  if (!fileExists(statusFile)) return -1;
  std::string text = readFile(statusFile);
  return !text.empty() && text.back() == '\n' ? std::stoi(text) : -1;
}

bool TmuxPane::waitForText(const std::string& text, double seconds) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < deadline) {
    // Rows are searched one by one, so a text that wraps onto the next row is not found.
    for (const std::string& row : rows()) {
      if (row.find(text) != std::string::npos) return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

std::vector<std::string> TmuxPane::rows() {
  std::istringstream in(tmux("capture-pane -p"));
  std::vector<std::string> result;
  std::string line;
  while (std::getline(in, line)) result.push_back(line);
  // Callers can index 25 rows whatever came back, even after a failed capture.
  result.resize(25);
  return result;
}

PaneScreen TmuxPane::cells() { return parseCapture(tmux("capture-pane -e -p")); }

std::string TmuxPane::rowText(const PaneScreen& screen, int row) {
  std::string text;
  for (const PaneCell& cell : screen[row - 1]) text += cell.glyph;
  return text;
}

// The keys reach the shell unquoted: blanks separate several keys, and a literal text with blanks
// needs shellQuote.
void TmuxPane::sendKeys(const std::string& keys) { tmux("send-keys " + keys); }

PaneScreen parseCapture(const std::string& captured) {
  PaneScreen screen(25, std::vector<PaneCell>(80));
  // Colours and bold carry over from cell to cell and across newlines until a sequence changes
  // them.
  PaneCell pen;
  int row = 0, column = 0;
  for (std::size_t i = 0; i < captured.size();) {
    unsigned char c = captured[i];
    if (c == '\n') {
      ++row;
      column = 0;
      ++i;
      continue;
    }
    if (c == 0x1B && i + 1 < captured.size() && captured[i + 1] == '[') {
      std::size_t end = i + 2;
      while (end < captured.size() && !(captured[end] >= 0x40 && captured[end] <= 0x7E)) ++end;
      if (end < captured.size() && captured[end] == 'm') {
        std::vector<int> params;
        std::string number;
        for (std::size_t k = i + 2; k <= end; ++k) {
          if (captured[k] == ';' || captured[k] == 'm') {
            // An empty parameter counts as 0, so a bare "ESC[m" resets the pen.
            params.push_back(number.empty() ? 0 : std::stoi(number));
            number.clear();
          } else {
            number += captured[k];
          }
        }
        for (std::size_t k = 0; k < params.size(); ++k) {
          int p = params[k];
          if (p == 0) {
            pen = PaneCell{};
          } else if (p == 1) {
            pen.bold = true;
          } else if (p == 22) {
            pen.bold = false;
          } else if (p >= 30 && p <= 37) {
            pen.foreground = p - 30;
          } else if (p == 39) {
            pen.foreground = -1;
          } else if (p >= 40 && p <= 47) {
            pen.background = p - 40;
          } else if (p == 49) {
            pen.background = -1;
          } else if (p >= 90 && p <= 97) {
            // Bright colours follow the eight normal ones: 92 gives 10.
            pen.foreground = p - 90 + 8;
          } else if (p >= 100 && p <= 107) {
            pen.background = p - 100 + 8;
          } else if ((p == 38 || p == 48) && k + 2 < params.size() && params[k + 1] == 5) {
            (p == 38 ? pen.foreground : pen.background) = params[k + 2];
            // Skips the 5 and the colour index; otherwise the 1 in "38;5;1" would be taken for
            // bold.
            k += 2;
          }
        }
      }
      // Sequences other than colours are dropped whole; one cut off at the end of the text ends
      // the loop.
      i = end + 1;
      continue;
    }
    // The lead byte tells the UTF-8 length: 0xE2 starts 3 bytes. Each character fills one cell.
    std::size_t length = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    if (row < 25 && column < 80) {
      PaneCell cell = pen;
      cell.glyph = captured.substr(i, length);
      screen[row][column] = cell;
    }
    ++column;
    i += length;
  }
  return screen;
}

}  // namespace testing_support
