// Runs the program on Windows: CreateProcessW, its standard output and error through pipes that a
// thread each reads, its standard input the null device or a pipe. Words and paths are code page
// 437, as the program's own names are, made UTF-16.
#include <windows.h>

#include <cwctype>
#include <map>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "support/program_run.h"
#include "system/windows_support.h"

namespace testing_support {

bool giveToUnprivilegedUser(const std::string&) { return false; }
namespace {

using sys::quotedArgument;
using sys::wide;

std::wstring upper(std::wstring name) {
  for (wchar_t& c : name) c = static_cast<wchar_t>(std::towupper(c));
  return name;
}

// This process's environment with the run's changes: names compared without regard to case, as
// Windows does. LANG=C as on POSIX, whatever the test process has.
std::wstring environmentBlock(const ProgramOptions& options) {
  // The key is only for comparing; the entry keeps its own spelling, so a run's "PATH" replaces an
  // inherited "Path". The map also gives the block sorted by name.
  std::map<std::wstring, std::wstring> variables;  // by the upper-cased name: NAME=VALUE
  wchar_t* block = GetEnvironmentStringsW();
  for (const wchar_t* entry = block; *entry != L'\0'; entry += wcslen(entry) + 1) {
    std::wstring text = entry;
    // For such an entry the search from 1 finds the second "=", at 3, which makes "=C:" the name.
    std::size_t equals = text.find(L'=', 1);  // "=C:=C:\..." entries start with "="
    if (equals != std::wstring::npos) variables[upper(text.substr(0, equals))] = text;
  }
  FreeEnvironmentStringsW(block);
  // Set after the inherited variables and before the run's own, so that a test can still choose
  // another LANG or leave it out.
  variables[L"LANG"] = L"LANG=C";
  for (const auto& [key, value] : options.environment) {
    variables[upper(wide(key))] = wide(key) + L"=" + wide(value);
  }
  for (const std::string& key : options.unset) variables.erase(upper(wide(key)));
  std::wstring result;
  for (const auto& [key, entry] : variables) result += entry + L'\0';
  return result + L'\0';
}

// CreatePipe without security attributes makes ends that no child inherits. Only the ends meant
// for the program pass through here; if it also inherited the write end of its input, that input
// would never end.
HANDLE inheritable(HANDLE handle) {
  SetHandleInformation(handle, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT);
  return handle;
}

// One process is started at a time, so that none inherits another's pipe ends.
std::mutex startMutex;

}  // namespace

// The threads append to `out` and `err` through references, so the strings may be read only after
// both have been joined. As the object is on the heap, their addresses hold for as long as the
// threads run.
struct RunningProgram::Host {
  HANDLE process = nullptr;
  HANDLE input = nullptr;  // the write end of standard input's pipe
  std::thread outReader, errReader;
  std::string out, err;
};

RunningProgram::RunningProgram(const std::string& binary, const ProgramOptions& options)
    : host_(std::make_unique<Host>()) {
  if (options.fileSizeLimit >= 0 || options.addressSpaceLimit >= 0 || options.unprivileged) {
    throw std::runtime_error("limits and other users are not available on Windows");
  }
  // Windows passes one command line, which the started program splits into words itself, so each
  // word is quoted on its own.
  std::wstring line;
  for (const std::string& word : options.wrapper) line += quotedArgument(wide(word)) + L" ";
  line += quotedArgument(wide(binary));
  for (const std::string& argument : options.arguments)
    line += L" " + quotedArgument(wide(argument));
  std::wstring environment = environmentBlock(options);

  // Held to the end of the constructor: CreateProcessW hands over every inheritable handle of this
  // process, so the program's ends must be closed again before another start.
  std::lock_guard<std::mutex> lock(startMutex);
  HANDLE outRead, outWrite, errRead, errWrite, inRead = nullptr;
  if (!CreatePipe(&outRead, &outWrite, nullptr, 0) ||
      !CreatePipe(&errRead, &errWrite, nullptr, 0)) {
    throw std::runtime_error("CreatePipe failed");
  }
  if (options.inputPipe) {
    if (!CreatePipe(&inRead, &host_->input, nullptr, 0)) {
      throw std::runtime_error("CreatePipe failed");
    }
  } else {
    inRead = CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                         OPEN_EXISTING, 0, nullptr);
  }
  // The output pipe exists even when a file takes its place. Its write end is then closed unused,
  // the reader ends at once and standardOutput stays empty.
  HANDLE outFile = nullptr;
  if (!options.outputFile.empty()) {
    outFile = CreateFileW(wide(options.outputFile).c_str(), GENERIC_WRITE,
                          FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                          CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (outFile == INVALID_HANDLE_VALUE)
      throw std::runtime_error("cannot create " + options.outputFile);
  }
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = inheritable(inRead);
  startup.hStdOutput = inheritable(outFile ? outFile : outWrite);
  // Standard error takes the handle already chosen for standard output, so this line must follow
  // the one above.
  startup.hStdError = options.errorsToOutputFile ? startup.hStdOutput : inheritable(errWrite);
  PROCESS_INFORMATION process{};
  std::wstring directory = wide(options.directory);
  // With no application name, Windows takes the first word of the line and searches for it, which
  // lets a wrapper be a bare name. Without a wrapper the given path is started and nothing is
  // searched for.
  std::wstring application = options.wrapper.empty() ? wide(binary) : std::wstring();
  BOOL started =
      CreateProcessW(application.empty() ? nullptr : application.c_str(), line.data(), nullptr,
                     nullptr, TRUE, CREATE_UNICODE_ENVIRONMENT, environment.data(),
                     directory.empty() ? nullptr : directory.c_str(), &startup, &process);
  // Read at once, since the CloseHandle calls that follow may replace the error.
  DWORD error = GetLastError();
  // The program has its own copies by now. Were the test's write ends left open, the readers would
  // wait for ever.
  for (HANDLE handle : {outWrite, errWrite, inRead, outFile}) {
    if (handle != nullptr) CloseHandle(handle);
  }
  if (!started) {
    CloseHandle(outRead);
    CloseHandle(errRead);
    throw std::runtime_error("cannot start " + binary + ": error " + std::to_string(error));
  }
  // The process handle is kept, as wait() needs it for the exit status.
  CloseHandle(process.hThread);
  host_->process = process.hProcess;
  pid_ = static_cast<int>(process.dwProcessId);
  // Each pipe is drained from the start by a thread of its own, so the program does not block on a
  // full pipe even if the test calls wait() late. ReadFile fails, and the loop ends, once the last
  // write end is closed.
  auto reader = [](HANDLE pipe, std::string& bytes) {
    char buffer[65536];
    DWORD got = 0;
    while (ReadFile(pipe, buffer, sizeof buffer, &got, nullptr) && got > 0)
      bytes.append(buffer, got);
    CloseHandle(pipe);
  };
  host_->outReader = std::thread(reader, outRead, std::ref(host_->out));
  host_->errReader = std::thread(reader, errRead, std::ref(host_->err));
}

RunningProgram::~RunningProgram() {
  if (!waited_) wait();
}

// Goes on after a partial write until all bytes are taken, and succeeds at once when there are
// none.
bool RunningProgram::writeInput(const std::string& bytes) {
  for (std::size_t done = 0; done < bytes.size();) {
    DWORD written = 0;
    if (!WriteFile(host_->input, bytes.data() + done, static_cast<DWORD>(bytes.size() - done),
                   &written, nullptr) ||
        written == 0) {
      return false;
    }
    done += written;
  }
  return true;
}

// The null handle makes a second call harmless, such as the one in wait() after a test has closed
// the input itself.
void RunningProgram::closeInput() {
  if (host_->input != nullptr) CloseHandle(host_->input);
  host_->input = nullptr;
}

// Closing the input lets a program that reads to its end finish. The joins then last until both
// pipes have ended, and only after that is the process waited for.
ProgramResult RunningProgram::wait() {
  waited_ = true;
  closeInput();
  ProgramResult result;
  host_->outReader.join();
  host_->errReader.join();
  WaitForSingleObject(host_->process, INFINITE);
  DWORD status = 0;
  GetExitCodeProcess(host_->process, &status);
  CloseHandle(host_->process);
  // Windows has no signals, so `signal` stays 0. A crash shows as its status code, which turns
  // negative as an int: 0xC0000005 becomes -1073741819.
  result.exitStatus = static_cast<int>(status);
  result.standardOutput = std::move(host_->out);
  result.standardError = std::move(host_->err);
  return result;
}

}  // namespace testing_support
