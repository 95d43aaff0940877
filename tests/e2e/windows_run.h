// What the Windows end-to-end tests share: a working folder with a small listing and its
// configuration, old outputs to find again, a node of the board holding a file open, and the
// last screen read back from a run's plain output.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/host.h"
#include "support/listing_builder.h"
#include "support/program_run.h"
#include "support/temp_dir.h"

namespace testing_support {

using Clock = std::chrono::steady_clock;

inline const std::string kOldPlain = "OLD PLAIN BULLETIN\r\n";
inline const std::string kOldAnsi = "OLD COLOUR BULLETIN\r\n";
inline const std::string kOldPreview = "OLD PREVIEW\r\n";
inline const std::string kTestComspec = ZELVORIN_TEST_COMSPEC;

inline double secondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

inline int lines(const std::string& bytes) {
  return static_cast<int>(std::count(bytes.begin(), bytes.end(), '\n'));
}

inline std::string smallListing() {
  return listingOf({{"ROCKET.ZIP", "37"}, {"TILES.ARC", "12345"}, {"DEMO.ZIP", "9"}});
}

// `path` with "\" between its parts, as a sysop writes it on Windows.
inline std::string backslashed(std::string path) {
  std::replace(path.begin(), path.end(), '/', '\\');
  return path;
}

// Rows 1 to 25 of the last screen that a run wrote to standard output as plain text.
inline std::vector<std::string> screenRows(const std::string& output) {
  std::vector<std::string> rows;
  std::istringstream in(output);
  for (std::string row; std::getline(in, row);) {
    if (!row.empty() && row.back() == '\r') row.pop_back();  // lines end with CR LF
    rows.push_back(row);
  }
  rows.resize(25);
  return rows;
}

inline bool readOnly(const std::string& path) {
  DWORD attributes = GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0;
}

// A node of the board showing a bulletin to a caller: the file held open for reading, without
// leave to delete or replace it (nor, with less `sharing`, to write or read it), until `release`.
class NodeHolding {
 public:
  explicit NodeHolding(const std::string& path, DWORD sharing = FILE_SHARE_READ | FILE_SHARE_WRITE)
      : handle_(CreateFileA(path.c_str(), GENERIC_READ, sharing, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr)) {}
  ~NodeHolding() { release(); }
  bool holds() const { return handle_ != INVALID_HANDLE_VALUE; }
  void release() {
    if (holds()) CloseHandle(handle_);
    handle_ = INVALID_HANDLE_VALUE;
  }

 private:
  HANDLE handle_;
};

class WindowsRunTest : public ::testing::Test {
 protected:
  TempDir dir;

  void SetUp() override {
    writeFile(dir / "files.lst", smallListing());
    writeConfig("files.lst", "ansi.bbs", "plain.bbs");
  }
  void writeConfig(const std::string& listing, const std::string& ansi, const std::string& plain) {
    writeFile(dir / "cfg.txt", configText(listing, "Top downloads", ansi, plain));
  }
  void writeOldOutput() {
    writeFile(dir / "ansi.bbs", kOldAnsi);
    writeFile(dir / "plain.bbs", kOldPlain);
    writeFile(dir / "zelvorin.dat", kOldPreview);
  }
  void expectOldOutput() {
    EXPECT_EQ(readFile(dir / "ansi.bbs"), kOldAnsi);
    EXPECT_EQ(readFile(dir / "plain.bbs"), kOldPlain);
    EXPECT_EQ(readFile(dir / "zelvorin.dat"), kOldPreview);
  }
  void expectNewOutput() {
    EXPECT_EQ(lines(readFile(dir / "plain.bbs")), 19);
    EXPECT_EQ(lines(readFile(dir / "ansi.bbs")), 20);
    EXPECT_EQ(lines(readFile(dir / "zelvorin.dat")), 19);
  }
  // The temporary files of replacements left in the working folder.
  std::vector<std::string> temporaryFiles() {
    std::vector<std::string> found;
    for (const auto& [name, bytes] : directoryContents(dir.path())) {
      if (name.starts_with(".zelvorin-")) found.push_back(name);
    }
    return found;
  }
  ProgramResult run(const std::map<std::string, std::string>& environment = {}) {
    return runZelvorin(dir.path(), {"cfg.txt"}, environment);
  }
  // A run while `node` holds its file, which it lets go 2 seconds after the start; `seconds` is
  // how long the run took.
  ProgramResult runReleasingAfterTwoSeconds(NodeHolding& node, double& seconds) {
    ProgramOptions options;
    options.directory = dir.path();
    options.arguments = {"cfg.txt"};
    auto start = Clock::now();
    RunningProgram program(zelvorinBinary(), options);
    std::this_thread::sleep_for(std::chrono::seconds(2));
    node.release();
    ProgramResult result = program.wait();
    seconds = secondsSince(start);
    return result;
  }
};

}  // namespace testing_support
