// Temporary directories on Windows: a new folder below the user's temporary folder, named with
// "/" between its parts as the program's host paths are.
#include <windows.h>

#include <atomic>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "support/temp_dir.h"

namespace testing_support {

TempDir::TempDir() {
  std::string base = std::filesystem::temp_directory_path().string();
  for (char& c : base) {
    if (c == '\\') c = '/';
  }
  if (!base.empty() && base.back() == '/') base.pop_back();
  // A name no other test process has taken: the process id and a counter, tried until one is new.
  static std::atomic<unsigned> counter = 0;
  for (int attempt = 0; attempt < 1000; ++attempt) {
    std::string path = base + "/zelvorin-test-" + std::to_string(GetCurrentProcessId()) + "-" +
                       std::to_string(++counter);
    if (CreateDirectoryA(path.c_str(), nullptr)) {
      path_ = path;
      return;
    }
    if (GetLastError() != ERROR_ALREADY_EXISTS) break;
  }
  throw std::runtime_error("cannot make a temporary folder in " + base);
}

TempDir::~TempDir() {
  std::error_code ignored;
  // Read-only files cannot be deleted: the attribute a test gave them goes first.
  for (auto it = std::filesystem::recursive_directory_iterator(path_, ignored);
       it != std::filesystem::recursive_directory_iterator(); it.increment(ignored)) {
    SetFileAttributesW(it->path().c_str(), FILE_ATTRIBUTE_NORMAL);
  }
  std::filesystem::remove_all(path_, ignored);
}

}  // namespace testing_support
