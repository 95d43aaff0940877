// The external command interpreter on Windows: COMSPEC run as "COMSPEC /C line", its standard
// output and error read through a pipe into the console as they arrive.
#include <windows.h>

#include <string>

#include "system/break_key/break_key.h"
#include "system/commands/external_interpreter.h"
#include "system/console/console.h"
#include "system/cp437.h"
#include "system/failure.h"

namespace sys {
namespace {

// How often the pipe is looked at: a blocking read could not be ended by the break key.
constexpr DWORD kPollMilliseconds = 5;

std::wstring wide(std::string_view text) {
  std::u16string converted = cp437ToUtf16(text);
  return std::wstring(converted.begin(), converted.end());
}

std::string reasonOf(DWORD error) {
  char buffer[512];
  DWORD size =
      FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error,
                     MAKELANGID(LANG_ENGLISH, SUBLANG_DEFAULT), buffer, sizeof buffer, nullptr);
  std::string text(buffer, size);
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == '.')) {
    text.pop_back();
  }
  return text.empty() ? "error " + std::to_string(error) : text;
}

class ExternalInterpreter : public CommandInterpreter {
 public:
  ExternalInterpreter(std::string comspec, Console& console)
      : comspec_(std::move(comspec)), console_(console) {}

  bool builtIn() const override { return false; }
  std::string name() const override { return comspec_; }

  void checkRunnable() const override {
    DWORD attributes = GetFileAttributesW(wide(comspec_).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
      fail("COMSPEC " + quoted(comspec_) + " cannot be run: " + reasonOf(GetLastError()));
    }
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
      fail("COMSPEC " + quoted(comspec_) + " cannot be run: it is a folder");
    }
  }

  void run(std::string_view commandLine) override {
    std::string what = "cannot start command interpreter " + quoted(comspec_) + ": ";
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE readEnd = nullptr, writeEnd = nullptr;
    if (!CreatePipe(&readEnd, &writeEnd, &inherit, 0)) fail(what + reasonOf(GetLastError()));
    SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);

    // The command line reaches the interpreter whole, after "/C", as a DOS one would get it.
    std::wstring line = L"\"" + wide(comspec_) + L"\" /C " + wide(commandLine);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = writeEnd;
    startup.hStdError = writeEnd;
    PROCESS_INFORMATION process{};
    BOOL started = CreateProcessW(wide(comspec_).c_str(), line.data(), nullptr, nullptr, TRUE, 0,
                                  nullptr, nullptr, &startup, &process);
    DWORD startError = GetLastError();
    CloseHandle(writeEnd);
    if (!started) {
      CloseHandle(readEnd);
      fail(what + reasonOf(startError));
    }
    CloseHandle(process.hThread);

    char buffer[4096];
    for (;;) {
      DWORD available = 0;
      bool open;
      {
        ConsoleWait wait(console_);
        open = PeekNamedPipe(readEnd, nullptr, 0, nullptr, &available, nullptr) != 0;
        if (open && available == 0) Sleep(kPollMilliseconds);
      }
      if (!open) break;  // the command and all it started have ended
      if (available == 0) continue;
      DWORD got = 0;
      DWORD wanted = available < sizeof buffer ? available : static_cast<DWORD>(sizeof buffer);
      if (!ReadFile(readEnd, buffer, wanted, &got, nullptr) || got == 0) break;
      console_.commandOutput(std::string_view(buffer, got));
    }
    CloseHandle(readEnd);
    {
      ConsoleWait wait(console_);
      WaitForSingleObject(process.hProcess, INFINITE);
    }
    CloseHandle(process.hProcess);
  }

 private:
  std::string comspec_;
  Console& console_;
};

}  // namespace

std::unique_ptr<CommandInterpreter> makeExternalInterpreter(std::string comspec, Console& console) {
  return std::make_unique<ExternalInterpreter>(std::move(comspec), console);
}

}  // namespace sys
