#include <io.h>
#include <windows.h>

#include <string>

#include "system/console/standard_output.h"

namespace sys {

// A console gets virtual-terminal processing and the UTF-8 code page for the run; both are put
// back as they were at its end. Anything else gets the plain text, in UTF-8 too.
struct StandardOutput::Host {
  HANDLE handle = INVALID_HANDLE_VALUE;
  bool broken = false;
  bool console = false;
  DWORD savedMode = 0;
  UINT savedCodePage = 0;
};

StandardOutput::StandardOutput(int descriptor) : host_(std::make_unique<Host>()) {
  host_->handle = descriptor == 1 ? GetStdHandle(STD_OUTPUT_HANDLE)
                                  : reinterpret_cast<HANDLE>(_get_osfhandle(descriptor));
  DWORD mode = 0;
  if (host_->handle != INVALID_HANDLE_VALUE && GetConsoleMode(host_->handle, &mode)) {
    host_->console = true;
    host_->savedMode = mode;
    host_->savedCodePage = GetConsoleOutputCP();
    SetConsoleMode(host_->handle,
                   mode | ENABLE_PROCESSED_OUTPUT | ENABLE_VIRTUAL_TERMINAL_PROCESSING);
    SetConsoleOutputCP(CP_UTF8);
  }
}

StandardOutput::~StandardOutput() {
  if (host_->console) {
    SetConsoleMode(host_->handle, host_->savedMode);
    SetConsoleOutputCP(host_->savedCodePage);
  }
}

void StandardOutput::write(std::string_view bytes) {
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

Console::Output StandardOutput::output() const {
  return host_->console ? Console::Output::kTerminal : Console::Output::kPlainText;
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
