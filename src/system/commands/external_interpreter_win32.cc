// The external command interpreter on Windows: COMSPEC run as COMSPEC /C "line", the line one
// argument as Windows programs split their command lines, its standard output and error read
// through a pipe into the console as they arrive. A batch file is run as Windows runs one, by
// the system's cmd.exe.
#include <windows.h>

#include <string>
#include <string_view>

#include "system/break_key/break_key.h"
#include "system/commands/external_interpreter.h"
#include "system/console/console.h"
#include "system/failure.h"
#include "system/windows_support.h"

namespace sys {
namespace {

// How often the pipe is looked at: a blocking read could not be ended by the break key.
constexpr DWORD kPollMilliseconds = 5;
// A command still there this long after a stop is ended, with every process it started.
constexpr ULONGLONG kEndAfterStop = 2000;

// The system's text for `error`, its place-holders filled in ("%1 is not a valid Win32
// application" is said of the program).
std::string reasonOf(DWORD error) { return systemMessage(error, "the program"); }

// True when `comspec` ends in .bat or .cmd, any case: a batch file, which cmd.exe runs.
bool isBatchFile(std::string_view comspec) {
  if (comspec.size() < 4) return false;
  std::string_view tail = comspec.substr(comspec.size() - 4);
  std::string lower;
  for (char c : tail) lower += static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
  return lower == ".bat" || lower == ".cmd";
}

// cmd.exe expands "%" even within double quotes, and a double quote ends them, so a batch file's
// name and the words it gets must hold neither (nor a line end); the program's own command lines
// never do.
bool safeForCmd(std::string_view text) {
  return text.find_first_of("%\"\r\n") == std::string_view::npos;
}

// The system's own cmd.exe, whatever COMSPEC says.
std::wstring systemCmdExe() {
  wchar_t folder[MAX_PATH];
  UINT size = GetSystemDirectoryW(folder, MAX_PATH);
  if (size == 0 || size >= MAX_PATH) return L"C:\\Windows\\System32\\cmd.exe";
  return std::wstring(folder, size) + L"\\cmd.exe";
}

// A job of its own for the suspended `process`, so that every process it starts can be ended
// with it after a stop (one started to break away from the job is the sysop's); null where the
// system gives none.
HANDLE jobOf(HANDLE process) {
  HANDLE job = CreateJobObjectW(nullptr, nullptr);
  if (job == nullptr) return nullptr;
  JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
  limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_BREAKAWAY_OK;
  if (!SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits, sizeof limits) ||
      !AssignProcessToJobObject(job, process)) {
    CloseHandle(job);
    return nullptr;
  }
  return job;
}

class ExternalInterpreter : public CommandInterpreter {
 public:
  ExternalInterpreter(std::string comspec, Console& console)
      : comspec_(std::move(comspec)), console_(console) {}

  bool builtIn() const override { return false; }
  std::string name() const override { return comspec_; }

  void checkRunnable() const override {
    DWORD attributes = GetFileAttributesW(wideOfUtf8(comspec_).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
      fail("COMSPEC " + quoted(comspec_) + " cannot be run: " + reasonOf(GetLastError()));
    }
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
      fail("COMSPEC " + quoted(comspec_) + " cannot be run: it is a folder");
    }
    if (isBatchFile(comspec_) && !safeForCmd(comspec_)) {
      fail("COMSPEC " + quoted(comspec_) +
           " cannot be run: the name of a batch file must not hold \"%\"");
    }
  }

  void run(std::string_view commandLine) override {
    std::string what = "cannot start command interpreter " + quoted(comspec_) + ": ";
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE readEnd = nullptr, writeEnd = nullptr;
    if (!CreatePipe(&readEnd, &writeEnd, &inherit, 0)) fail(what + reasonOf(GetLastError()));
    SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);

    // The command line reaches the interpreter whole, after "/C", as one argument.
    std::wstring application = wideOfUtf8(comspec_);
    std::wstring line = quotedArgument(application) + L" /C " + quotedArgument(wide(commandLine));
    if (isBatchFile(comspec_)) {
      // cmd.exe /S takes away the outer quotes and runs what is inside them as it stands; /D
      // leaves out the AutoRun commands of the registry and /V:OFF the expansion of "!".
      if (!safeForCmd(comspec_) || !safeForCmd(commandLine)) {
        fail(what + "the command line cannot be passed safely to a batch file");
      }
      line = L"\"" + application + L"\" /C \"" + wide(commandLine) + L"\"";
      application = systemCmdExe();
      line = L"\"" + application + L"\" /D /V:OFF /S /C \"" + line + L"\"";
    }
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = writeEnd;
    startup.hStdError = writeEnd;
    PROCESS_INFORMATION process{};
    BOOL started = CreateProcessW(application.c_str(), line.data(), nullptr, nullptr, TRUE,
                                  CREATE_SUSPENDED, nullptr, nullptr, &startup, &process);
    DWORD startError = GetLastError();
    CloseHandle(writeEnd);
    if (!started) {
      CloseHandle(readEnd);
      fail(what + reasonOf(startError));
    }
    HANDLE job = jobOf(process.hProcess);
    ResumeThread(process.hThread);
    CloseHandle(process.hThread);

    // The console gives a stop to the command itself. The run then waits for the command alone,
    // for at most kEndAfterStop, ends what is left of its job, and shows what the pipe holds.
    ULONGLONG stopSeen = 0;
    int partsAfterEnd = -1;  // parts of the output shown since then
    char buffer[4096];
    for (;;) {
      if (stopSeen == 0 && breakPending()) stopSeen = GetTickCount64();
      if (partsAfterEnd < 0 && stopSeen != 0 &&
          (WaitForSingleObject(process.hProcess, 0) == WAIT_OBJECT_0 ||
           GetTickCount64() - stopSeen >= kEndAfterStop)) {
        if (job == nullptr || !TerminateJobObject(job, 1)) TerminateProcess(process.hProcess, 1);
        partsAfterEnd = 0;
      }
      DWORD available = 0;
      bool open;
      {
        ConsoleWait wait(console_);
        open = PeekNamedPipe(readEnd, nullptr, 0, nullptr, &available, nullptr) != 0;
        if (open && available == 0 && partsAfterEnd < 0) Sleep(kPollMilliseconds);
      }
      if (!open) break;  // the command and all it started have ended
      if (available == 0 && partsAfterEnd >= 0) break;
      if (available == 0) continue;
      DWORD got = 0;
      DWORD wanted = available < sizeof buffer ? available : static_cast<DWORD>(sizeof buffer);
      if (!ReadFile(readEnd, buffer, wanted, &got, nullptr) || got == 0) break;
      console_.commandOutput(std::string_view(buffer, got));
      if (partsAfterEnd >= 0 && ++partsAfterEnd == 16) break;
    }
    CloseHandle(readEnd);
    {
      ConsoleWait wait(console_);
      WaitForSingleObject(process.hProcess, INFINITE);
    }
    CloseHandle(process.hProcess);
    if (job != nullptr) CloseHandle(job);
  }

 private:
  std::string comspec_;
  Console& console_;
};

}  // namespace

std::unique_ptr<CommandInterpreter> makeExternalInterpreter(std::string comspec, Console& console) {
  return std::make_unique<ExternalInterpreter>(std::move(comspec), console);
}

bool systemInterpreterIsCmdExe() { return true; }

}  // namespace sys
