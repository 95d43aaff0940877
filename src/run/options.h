// The program's command line: the options before the configuration file's name, and that name as
// the sysop typed it and as the command tail gives it.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace run {

// One option the program knows.
struct OptionSpec {
  std::string_view name;       // "--marks"
  char shortName;              // 'h' for -h, or 0
  std::string_view valueName;  // "WORD" for an option with a value, empty for a flag
  bool repeatable;             // may be given any number of times; else at most once
  std::string_view help;       // the rest of its line in --help
};

// The options of the program, in the order --help lists them.
const std::vector<OptionSpec>& programOptions();

inline constexpr std::string_view kUsageLine = "usage: zelvorin [OPTION]... CONFIG-FILE";
inline constexpr std::string_view kVersionLine = "zelvorin 1.2";

struct CommandLine {
  // The values given, by option name ("--marks"); a flag given has one empty value.
  std::map<std::string, std::vector<std::string>, std::less<>> values;
  // The configuration file's name: the arguments after the options joined with one blank each,
  // leading blanks removed, as typed and as the command tail (letters a to z upper-cased).
  std::string typedName;
  std::string configName;

  bool has(std::string_view name) const { return values.find(name) != values.end(); }
  // The value of an option given at most once, or `otherwise`.
  std::string value(std::string_view name, std::string_view otherwise = "") const;
};

// Ends the run with `message`, then the usage line: a Failure of kind kUsage.
[[noreturn]] void refuse(const std::string& message);

// Reads `arguments` (those after the program's name) against `options`: each option is
// `--name`, `--name VALUE` or `--name=VALUE` (or its short name), before the configuration file's
// name; `--` ends the options, and so does the first argument that does not begin with "-". An
// unknown option, a missing or unexpected value, or an option given twice that counts once is a
// Failure of kind kUsage.
CommandLine parseCommandLine(const std::vector<std::string>& arguments,
                             const std::vector<OptionSpec>& options = programOptions());

// The text of --help: the usage line, then one line per option, each ended by LF.
std::string helpText(const std::vector<OptionSpec>& options = programOptions());

}  // namespace run
