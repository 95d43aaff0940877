#include "system/commands/built_in_interpreter.h"

#include <cerrno>
#include <vector>

#include "system/ascii_case.h"
#include "system/console/console.h"
#include "system/failure.h"
#include "system/file_system/file_name.h"
#include "system/file_system/file_system.h"
#include "system/files/files.h"
#include "system/output_set/output_set.h"

namespace sys {
namespace {

std::vector<std::string> words(std::string_view line) {
  std::vector<std::string> result;
  std::string word;
  for (char c : line) {
    if (c == ' ' || c == '\t') {
      if (!word.empty()) result.push_back(word);
      word.clear();
    } else {
      word += c;
    }
  }
  if (!word.empty()) result.push_back(word);
  return result;
}

class BuiltInInterpreter : public CommandInterpreter {
 public:
  BuiltInInterpreter(Files& files, Console& console) : files_(files), console_(console) {}

  bool builtIn() const override { return true; }
  std::string name() const override { return "the built-in interpreter"; }

  void run(std::string_view commandLine) override {
    std::vector<std::string> args = words(commandLine);
    if (args.size() == 3 && equalIgnoringCase(args[0], "COPY")) {
      copy(args[1], args[2]);
    } else if (args.size() == 2 && equalIgnoringCase(args[0], "TYPE")) {
      type(args[1]);
    } else {
      report("Bad command or file name");
    }
  }

 private:
  void report(std::string_view line) {
    console_.commandOutput(line);
    console_.commandOutput("\r\n");
  }

  // The host path of a command argument, or empty when the name breaks the name rules.
  std::string hostPath(const std::string& name) {
    try {
      return files_.resolve(name);
    } catch (const Failure&) {
      return "";
    }
  }

  // Opens an existing regular file for reading; -1 when there is none.
  int openSource(const std::string& path) {
    if (path.empty()) return -1;
    FileSystem& fs = files_.fileSystem();
    FileStatus status;
    if (fs.status(path, status) < 0 || !status.exists || !status.regular) return -1;
    int fd = fs.open(path, FileSystem::OpenMode::kRead);
    return fd < 0 ? -1 : fd;
  }

  void copy(const std::string& source, const std::string& target) {
    FileSystem& fs = files_.fileSystem();
    int in = openSource(hostPath(source));
    if (in < 0) {
      report("File not found - " + source);
      report("        0 file(s) copied");
      return;
    }
    std::string targetPath = hostPath(target);
    FileStatus status;
    int out = -1;
    // The copy is a new file at the target's name, never one reached through a link there.
    if (!targetPath.empty() && fs.linkStatus(targetPath, status) == 0 &&
        !(status.exists && status.regular && (status.mode & 0222) == 0)) {
      out = openOwnFile(fs, targetPath, &status);
    }
    bool copied = out >= 0;
    std::vector<char> buffer(1 << 16);
    while (copied) {
      ssize_t n = fs.read(in, buffer.data(), buffer.size());
      if (n == 0) break;
      if (n < 0 || fs.write(out, buffer.data(), static_cast<std::size_t>(n)) < 0) copied = false;
    }
    fs.close(in);
    if (out >= 0 && fs.close(out) < 0) copied = false;
    if (!copied) {
      report("File creation error - " + target);
      report("        0 file(s) copied");
      return;
    }
    report("        1 file(s) copied");
  }

  void type(const std::string& name) {
    FileSystem& fs = files_.fileSystem();
    std::string path = hostPath(name);
    // One of the run's own outputs is typed from the very file the run put in place.
    int shown = path.empty() ? -1 : files_.outputs().takeShownOutput(path);
    int in = shown >= 0 ? shown : openSource(path);
    if (in < 0) {
      report("File not found - " + name);
      return;
    }
    std::vector<char> buffer(1 << 16);
    std::uint64_t offset = 0;
    for (;;) {
      ssize_t n = shown >= 0 ? fs.readAt(in, offset, buffer.data(), buffer.size())
                             : fs.read(in, buffer.data(), buffer.size());
      if (n <= 0) break;
      offset += static_cast<std::uint64_t>(n);
      std::string_view chunk(buffer.data(), static_cast<std::size_t>(n));
      std::size_t ctrlZ = chunk.find('\x1A');
      console_.commandOutput(chunk.substr(0, ctrlZ));
      if (ctrlZ != std::string_view::npos) break;
    }
    fs.close(in);
  }

  Files& files_;
  Console& console_;
};

}  // namespace

std::unique_ptr<CommandInterpreter> makeBuiltInInterpreter(Files& files, Console& console) {
  return std::make_unique<BuiltInInterpreter>(files, console);
}

}  // namespace sys
