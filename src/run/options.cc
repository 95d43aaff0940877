/*
 * Checks the run's arguments against a table of options and builds the help text from the same
 * kind of table, so a new row is both accepted and shown. parseCommandLine files each value under
 * the option's long name and stops at the first argument that is not an option; what remains
 * becomes the configuration's name. Misuse goes to refuse(), which throws.
 */
#include "run/options.h"

#include <algorithm>
#include <optional>

#include "listing/board_formats.h"
#include "system/command_line/command_tail.h"
#include "system/failure.h"

namespace run {
namespace {

// The result points into the caller's vector, so that vector must outlive it; null means no such
// option.
const OptionSpec* find(const std::vector<OptionSpec>& options, std::string_view name) {
  for (const OptionSpec& option : options) {
    if (option.name == name) return &option;
  }
  return nullptr;
}

const OptionSpec* findShort(const std::vector<OptionSpec>& options, char name) {
  for (const OptionSpec& option : options) {
    // A short name of 0 marks an option that has only its long form.
    if (option.shortName != 0 && option.shortName == name) return &option;
  }
  return nullptr;
}

}  // namespace

// Never returns: parseCommandLine uses the option pointer right after refusing a null one.
void refuse(const std::string& message) { throw sys::Failure(message, sys::Failure::Kind::kUsage); }

const std::vector<OptionSpec>& programOptions() {
  // Static like the table below, so the text lives as long as the row that uses it.
  static const std::string fromHelp =
      "what line 1 names: " + listing::formatList(false, " (the default)");
  static const std::vector<OptionSpec> options = {
      {"--help", 'h', "", false, "show this help and end"},
      {"--version", 'V', "", false, "show the program's version and end"},
      {"--from", 0, "FORMAT", false, fromHelp},
      {"--exclude", 0, "PATTERN", true, "leave out the files whose names match (* and ?)"},
      {"--exclude-from", 0, "FILE", true, "leave out the files matching the patterns in FILE"},
      {"--exclude-area", 0, "PATTERN", true, "leave out the file areas whose names match"},
      {"--marks", 0, "WHICH", false, "paging marks: moreon (the default), more or none"},
      {"--sauce", 0, "", false, "end each bulletin with a SAUCE record"},
      {"--template", 0, "TEMPLATE=OUTPUT", true, "fill TEMPLATE in and write it to OUTPUT"},
      {"--html", 0, "FILE", false, "write the top as a web page to FILE"},
      {"--json", 0, "FILE", false, "write the top as JSON to FILE"},
      {"--state", 0, "FILE", false, "keep the counts from run to run in FILE"},
      {"--period", 0, "DAYS", false, "rank DAYS days' downloads (week, month), with --state"},
  };
  return options;
}

std::string CommandLine::value(std::string_view name, std::string_view otherwise) const {
  auto it = values.find(name);
  // For a repeated option the last value wins here; the full list stays in values.
  return it == values.end() || it->second.empty() ? std::string(otherwise) : it->second.back();
}

CommandLine parseCommandLine(const std::vector<std::string>& arguments,
                             const std::vector<OptionSpec>& options) {
  CommandLine line;
  std::size_t i = 0;
  for (; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (argument == "--") {
      ++i;
      break;
    }
    // "/?" asks for the help, as Windows programs take it.
    bool windowsHelp = argument == "/?";
    // A lone "-" is too short to be an option, so it ends the options and starts the name.
    if (!windowsHelp && (argument.size() < 2 || argument[0] != '-')) break;
    const OptionSpec* option = nullptr;
    std::string shown = argument;  // the option as messages name it
    std::optional<std::string> value;
    if (windowsHelp) {
      option = find(options, "--help");
    } else if (argument[1] == '-') {
      // Only the first equals sign splits: "--template=a=b" gives the name "--template" and the
      // value "a=b".
      std::size_t equals = argument.find('=');
      std::string name = argument.substr(0, equals);
      shown = name;
      option = find(options, name);
      if (equals != std::string::npos) value = argument.substr(equals + 1);
    } else if (argument.size() == 2) {
      // Short options cannot be joined: "-hV" has three characters, finds nothing and is refused.
      option = findShort(options, argument[1]);
    }
    if (option == nullptr) refuse("unknown option " + sys::quoted(shown));
    shown = std::string(option->name);
    if (option->valueName.empty()) {
      if (value) refuse("the option " + sys::quoted(shown) + " takes no value");
      // An empty value is still recorded, so that the option's presence shows in values.
      value = "";
    } else if (!value) {
      if (i + 1 >= arguments.size()) {
        refuse("the option " + sys::quoted(shown) + " needs a value (" +
               std::string(option->valueName) + ")");
      }
      // The next argument is taken whatever it looks like, even with a leading dash.
      value = arguments[++i];
    }
    std::vector<std::string>& given = line.values[std::string(option->name)];
    // Counted by long name, so "-h --help" is refused as given twice.
    if (!given.empty() && !option->repeatable) {
      refuse("the option " + sys::quoted(shown) + " is given twice");
    }
    given.push_back(*value);
  }
  std::vector<std::string> rest(arguments.begin() + static_cast<std::ptrdiff_t>(i),
                                arguments.end());
  line.configName = sys::commandTail(rest);
  for (std::size_t k = 0; k < rest.size(); ++k) {
    if (k > 0) line.typedName += ' ';
    line.typedName += rest[k];
  }
  // A name of blanks only gives npos, which the minimum turns into the full size, leaving the name
  // empty.
  line.typedName.erase(0, std::min(line.typedName.find_first_not_of(' '), line.typedName.size()));
  return line;
}

std::string helpText(const std::vector<OptionSpec>& options) {
  std::string text = std::string(kUsageLine) + "\n";
  for (const OptionSpec& option : options) {
    std::string names = "  ";
    if (option.shortName != 0) {
      names += std::string("-") + option.shortName + ", ";
    } else {
      names += "    ";
    }
    names += option.name;
    if (!option.valueName.empty()) names += " " + std::string(option.valueName);
    // Descriptions start at column 27 where they can: "  -h, --help" has 12 characters and gets 14
    // blanks, while a name of 26 or more gets two.
    if (names.size() < 26)
      names.resize(26, ' ');
    else
      names += "  ";
    text += names + std::string(option.help) + "\n";
  }
  return text;
}

}  // namespace run
