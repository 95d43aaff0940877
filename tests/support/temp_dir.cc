/*
 * Writes and reads files as raw bytes, turns a directory into a map that tests can compare, and
 * switches the current directory for a scope. directoryContents() gets its file bytes from
 * readFile(). Failures to open a file or enter a directory are thrown, while fileExists() and the
 * destructor ignore theirs.
 */
#include "support/temp_dir.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace testing_support {

void writeFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // A failed open shows here too, since writing to a failed stream does nothing.
  if (!out) throw std::runtime_error("cannot write " + path);
}

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  std::ostringstream out;
  // An empty file sets the failbit of `out`, but str() still gives an empty string.
  out << in.rdbuf();
  return out.str();
}

bool fileExists(const std::string& path) {
  std::error_code ignored;
  // Looks at the link itself, so a dangling link counts as existing.
  return std::filesystem::exists(std::filesystem::symlink_status(path, ignored));
}

// Nested objects must end in reverse order, or the wrong directory is restored.
ChangeDirectory::ChangeDirectory(const std::string& path)
    : previous_(std::filesystem::current_path().string()) {
  std::error_code error;
  std::filesystem::current_path(path, error);
  if (error) throw std::runtime_error("cannot change to " + path + ": " + error.message());
}

ChangeDirectory::~ChangeDirectory() {
  std::error_code ignored;  // nothing sensible is left to do in a destructor
  std::filesystem::current_path(previous_, ignored);
}

std::map<std::string, std::string> directoryContents(const std::string& path) {
  std::map<std::string, std::string> contents;
  for (const auto& entry : std::filesystem::directory_iterator(path)) {
    std::string name = entry.path().filename().string();
    // Tested first because the later checks follow links: a link to a directory would be listed as
    // one.
    if (entry.is_symlink()) {
      contents[name] = "-> " + std::filesystem::read_symlink(entry.path()).string();
    } else if (entry.is_directory()) {
      contents[name] = "(directory)";
    } else if (!entry.is_regular_file()) {
      contents[name] = "(not a file)";  // a named pipe, say, which reading would wait on
    } else {
      contents[name] = readFile(entry.path().string());
    }
  }
  return contents;
}

}  // namespace testing_support
