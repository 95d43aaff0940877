// What the tests meet differently on the host they run on, POSIX or Windows.
#pragma once

#include <string>

namespace testing_support {

// True on Windows, for the tests that need what only POSIX has; they say why when they skip.
bool hostIsWindows();

// The line end of what the program writes to standard error: LF, and CR LF on Windows.
std::string errorLineEnd();
// `text` as a line of the program's standard error on this host.
inline std::string errorLine(const std::string& text) { return text + errorLineEnd(); }

// `text`, whose lines end with LF, with the line ends of the program's plain standard output on
// this host: those of standard error (CR LF on Windows).
inline std::string outputLines(const std::string& text) {
  std::string lines;
  for (char c : text) {
    if (c == '\n') {
      lines += errorLineEnd();
    } else {
      lines += c;
    }
  }
  return lines;
}

// How a message shows the host path a name was found as when they differ: " (PATH)" on POSIX,
// where the name is looked up without regard to case; nothing on Windows, whose system ignores
// case itself, so that a name is its own host path.
std::string foundAs(const std::string& hostPath);

// How a message shows the host path of a relative name whose file or folder is missing: the full
// path it was looked for at, `relative` below the folder `folder` (the working folder of the run),
// as " (PATH)", with "/" between its parts on POSIX and "\" on Windows (shownHost).
std::string lookedFor(const std::string& folder, const std::string& relative);

// The system's reason for the errno value `error` as the program's messages give it: its errno
// text on POSIX, Windows' own message text for the Win32 error that stands for it on Windows.
std::string reasonText(int error);

// Forgets the system's last error, so that the next message about an errno value the tests make
// up says it in the words that stand for that value (Windows keeps the error a call met).
void forgetSystemError();

// The host path `path` (absolute, "/" between its parts, as temporary folders are named) as the
// program's messages show it: as it is on POSIX, with "\" between its parts on Windows.
std::string shownHost(const std::string& path);

// An argument of the command line as the sysop types it, given as UTF-8 text: as it is on POSIX,
// whose command line is bytes; in code page 437 on Windows, whose command line is UTF-16 and where
// the tests run the program with code page 437 made UTF-16 (program_run_win32.cc).
std::string typedArgument(const std::string& utf8);

// The number of SIGHUP, which the program's failures carry. Windows has no SIGHUP; its program
// uses the POSIX number for it too.
extern const int kSighup;

// Presses the break key: SIGINT on POSIX. On Windows the key is a console control event, which
// cannot be sent under Wine (GenerateConsoleCtrlEvent fails there): the break is noted as its
// handler notes it.
void pressBreak();

// Sets the environment variable `name` to `value`, or removes it when `value` is null.
void setVariable(const std::string& name, const char* value);

}  // namespace testing_support
