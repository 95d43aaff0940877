#include <io.h>
#include <windows.h>

#include <string>

#include "system/console/standard_output.h"

namespace sys {
namespace {

// A console's own cells, from the top left corner of its window as the run found it.
class WindowsCells : public CellConsole {
 public:
  WindowsCells(HANDLE handle, COORD origin) : handle_(handle), origin_(origin) {}

  void writeCells(int row, int column, const std::vector<ConsoleCell>& cells) override {
    std::vector<CHAR_INFO> buffer(cells.size());
    for (std::size_t i = 0; i < cells.size(); ++i) {
      buffer[i].Char.UnicodeChar = static_cast<WCHAR>(cells[i].character);
      buffer[i].Attributes = cells[i].attribute;
    }
    COORD size{static_cast<SHORT>(cells.size()), 1};
    SHORT left = static_cast<SHORT>(origin_.X + column - 1);
    SHORT top = static_cast<SHORT>(origin_.Y + row - 1);
    SMALL_RECT area{left, top, static_cast<SHORT>(left + cells.size() - 1), top};
    WriteConsoleOutputW(handle_, buffer.data(), size, COORD{0, 0}, &area);
  }

  void moveCursor(int row, int column) override {
    SetConsoleCursorPosition(handle_, COORD{static_cast<SHORT>(origin_.X + column - 1),
                                            static_cast<SHORT>(origin_.Y + row - 1)});
  }

 private:
  HANDLE handle_;
  COORD origin_;
};

}  // namespace

// A console gets virtual-terminal processing and the UTF-8 code page for the run; both are put
// back as they were at its end. A console that cannot have virtual-terminal processing (a legacy
// one) is drawn on through its cells. Anything else gets the plain text, in UTF-8, with the CR LF
// line ends of Windows text.
struct StandardOutput::Host {
  HANDLE handle = INVALID_HANDLE_VALUE;
  bool broken = false;
  bool console = false;
  DWORD savedMode = 0;
  UINT savedCodePage = 0;
  std::unique_ptr<WindowsCells> cells;  // for a legacy console
};

StandardOutput::StandardOutput(int descriptor) : host_(std::make_unique<Host>()) {
  host_->handle = descriptor == 1 ? GetStdHandle(STD_OUTPUT_HANDLE)
                                  : reinterpret_cast<HANDLE>(_get_osfhandle(descriptor));
  DWORD mode = 0;
  if (host_->handle != INVALID_HANDLE_VALUE && GetConsoleMode(host_->handle, &mode)) {
    host_->console = true;
    host_->savedMode = mode;
    host_->savedCodePage = GetConsoleOutputCP();
    if (SetConsoleMode(host_->handle,
                       mode | ENABLE_PROCESSED_OUTPUT | ENABLE_VIRTUAL_TERMINAL_PROCESSING)) {
      SetConsoleOutputCP(CP_UTF8);
    } else {
      CONSOLE_SCREEN_BUFFER_INFO information;
      COORD origin{0, 0};
      if (GetConsoleScreenBufferInfo(host_->handle, &information)) {
        origin = COORD{information.srWindow.Left, information.srWindow.Top};
      }
      host_->cells = std::make_unique<WindowsCells>(host_->handle, origin);
    }
  }
}

StandardOutput::~StandardOutput() {
  if (host_->console) {
    SetConsoleMode(host_->handle, host_->savedMode);
    SetConsoleOutputCP(host_->savedCodePage);
  }
}

void StandardOutput::write(std::string_view bytes) {
  std::string withCr;
  if (!host_->console) {
    // Plain text (a log, a pipe) gets Windows' line ends, as standard error has.
    for (char c : bytes) {
      if (c == '\n') withCr += '\r';
      withCr += c;
    }
    bytes = withCr;
  }
  while (!host_->broken && !bytes.empty()) {
    DWORD part = bytes.size() > 0x100000 ? 0x100000 : static_cast<DWORD>(bytes.size());
    DWORD written = 0;
    if (!WriteFile(host_->handle, bytes.data(), part, &written, nullptr) || written == 0) {
      host_->broken = true;
    } else {
      bytes.remove_prefix(written);
    }
  }
}

bool StandardOutput::tookAll() const { return true; }
CellConsole* StandardOutput::cells() { return host_->cells.get(); }

Console::Output StandardOutput::output() const {
  if (!host_->console) return Console::Output::kPlainText;
  return host_->cells ? Console::Output::kCells : Console::Output::kTerminal;
}

Glyphs StandardOutput::glyphs() const { return Glyphs::kUtf8; }

// A Windows console has no XOFF; a write to it waits only while the operator holds a selection in
// it, and that wait is not given up here.
void limitTerminalWrites(std::chrono::milliseconds) {}

namespace {

// Writes all of `bytes` to `handle`; false once a write fails.
bool writeWhole(HANDLE handle, std::string_view bytes) {
  while (!bytes.empty()) {
    DWORD written = 0;
    if (!WriteFile(handle, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) ||
        written == 0) {
      return false;
    }
    bytes.remove_prefix(written);
  }
  return true;
}

}  // namespace

void writeOutputText(std::string_view text) {
  HANDLE handle = GetStdHandle(STD_OUTPUT_HANDLE);
  std::string bytes;
  for (char c : text) {
    if (c == '\n') bytes += '\r';
    bytes += c;
  }
  writeWhole(handle, bytes);
}

void writeErrorLine(std::string_view first, std::string_view second, std::string_view third) {
  HANDLE handle = GetStdHandle(STD_ERROR_HANDLE);
  for (std::string_view part : {first, second, third, std::string_view("\r\n")}) {
    if (!writeWhole(handle, part)) return;
  }
}

}  // namespace sys
