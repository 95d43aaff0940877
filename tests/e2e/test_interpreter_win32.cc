// A command interpreter for the Windows tests to name in COMSPEC. Run as COMSPEC /C "line", it
// appends the command line it got, whole, and a CR LF to the file that TEST_COMSPEC_LOG names,
// then carries out the line, its second argument as Windows splits them: "copy SOURCE TARGET"
// copies the bytes and reports as cmd.exe does (on standard error when TEST_COMSPEC_REPORT is
// "stderr"), "type FILE" writes every byte of the file; with TEST_COMSPEC_IDLE set it does nothing.
// It always exits with status 3.
#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string variable(const wchar_t* name) {
  wchar_t value[MAX_PATH];
  DWORD size = GetEnvironmentVariableW(name, value, MAX_PATH);
  if (size == 0 || size >= MAX_PATH) return "";
  int bytes = WideCharToMultiByte(CP_ACP, 0, value, -1, nullptr, 0, nullptr, nullptr);
  std::string result(bytes > 0 ? bytes - 1 : 0, '\0');
  WideCharToMultiByte(CP_ACP, 0, value, -1, result.data(), bytes, nullptr, nullptr);
  return result;
}

void writeTo(DWORD handle, const std::string& bytes) {
  DWORD written = 0;
  WriteFile(GetStdHandle(handle), bytes.data(), static_cast<DWORD>(bytes.size()), &written,
            nullptr);
}

std::string bytesOf(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

}  // namespace

int main() {
  std::string commandLine = GetCommandLineA();
  std::string log = variable(L"TEST_COMSPEC_LOG");
  if (!log.empty()) std::ofstream(log, std::ios::binary | std::ios::app) << commandLine << "\r\n";
  if (!variable(L"TEST_COMSPEC_IDLE").empty()) return 3;
  // The words of the argument after "/C".
  int count = 0;
  wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &count);
  std::string text;
  if (arguments != nullptr && count == 3 && std::wstring(arguments[1]) == L"/C") {
    for (const wchar_t* c = arguments[2]; *c != L'\0'; ++c) text += static_cast<char>(*c);
  }
  LocalFree(arguments);
  std::istringstream line(text);
  std::vector<std::string> words{std::istream_iterator<std::string>(line),
                                 std::istream_iterator<std::string>()};
  if (words.size() == 3 && words[0] == "copy") {
    std::ofstream(words[2], std::ios::binary) << bytesOf(words[1]);
    writeTo(variable(L"TEST_COMSPEC_REPORT") == "stderr" ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE,
            "        1 file(s) copied\r\n");
  } else if (words.size() == 2 && words[0] == "type") {
    writeTo(STD_OUTPUT_HANDLE, bytesOf(words[1]));
  }
  return 3;
}
