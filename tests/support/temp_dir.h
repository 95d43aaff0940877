// A fresh temporary directory for one test, removed with everything in it afterwards, and
// helpers to put bytes into files and read them back.
#pragma once

#include <map>
#include <string>

namespace testing_support {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  // The path of `name` inside the directory.
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

void writeFile(const std::string& path, const std::string& bytes);
std::string readFile(const std::string& path);
bool fileExists(const std::string& path);

// Every entry of the directory `path` by name: a file's bytes, "-> TARGET" for a symbolic link,
// "(directory)" for a directory, "(not a file)" for anything else.
std::map<std::string, std::string> directoryContents(const std::string& path);

// Makes the current directory `path` for the lifetime of the object.
class ChangeDirectory {
 public:
  explicit ChangeDirectory(const std::string& path);
  ~ChangeDirectory();

 private:
  std::string previous_;
};

}  // namespace testing_support
