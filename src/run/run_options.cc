/*
 * Turns the parsed command line into the run's options and checks what the parser cannot: the
 * words a value may be, the shape of a value, and options that need one another. The first value
 * that does not fit ends the run through refuse(). The order of the steps matters: --from is
 * settled before --exclude-area asks about the format, and --state before --period asks for the
 * state file.
 */
#include "run/run_options.h"

#include "period/period_tally.h"
#include "period/state_lines.h"
#include "system/ascii_case.h"
#include "system/failure.h"

namespace run {
namespace {

const std::vector<std::string>& valuesOf(const CommandLine& commandLine, std::string_view name) {
  // An option not given yields this shared empty list, so callers can loop without asking has()
  // first. The reference otherwise points into `commandLine` and is good only as long as that is.
  static const std::vector<std::string> none;
  auto it = commandLine.values.find(name);
  return it == commandLine.values.end() ? none : it->second;
}

}  // namespace

RunOptions runOptionsOf(const CommandLine& commandLine) {
  RunOptions options;
  if (commandLine.has("--from")) {
    std::string from = commandLine.value("--from");
    // Values are taken in any case: --from Synchronet.
    options.from = listing::boardFormatNamed(sys::lowerAscii(from));
    // The message shows the value as typed, not in lower case.
    if (options.from == nullptr) {
      refuse("the option \"--from\" takes " + listing::formatList() + ", not " + sys::quoted(from));
    }
  }
  // Without the option, the marks stay as RunOptions sets them.
  if (commandLine.has("--marks")) {
    std::string given = commandLine.value("--marks");
    std::string marks = sys::lowerAscii(given);
    if (marks == "moreon") {
      options.style.marks = bulletin::PagingMarks::kMoreOn;
    } else if (marks == "more") {
      options.style.marks = bulletin::PagingMarks::kMore;
    } else if (marks == "none") {
      options.style.marks = bulletin::PagingMarks::kNone;
    } else {
      refuse("the option \"--marks\" takes moreon, more or none, not " + sys::quoted(given));
    }
  }
  options.style.sauce = commandLine.has("--sauce");
  for (const std::string& pattern : valuesOf(commandLine, "--exclude")) {
    options.exclusions.addName(pattern);
  }
  for (const std::string& pattern : valuesOf(commandLine, "--exclude-area")) {
    // Asked for each pattern, so a format without areas is refused only when an area is to be left
    // out.
    if (!options.from->hasAreas) {
      refuse("the option \"--exclude-area\" needs --from " + listing::formatList(true) + ": the " +
             std::string(options.from->name) + " has no file areas");
    }
    options.exclusions.addArea(pattern);
  }
  // Only the names are taken here; no pattern file is opened yet.
  options.patternFiles = valuesOf(commandLine, "--exclude-from");
  for (const std::string& value : valuesOf(commandLine, "--template")) {
    // "=" is none of a name's bytes, so the first one parts the two names.
    std::size_t equals = value.find('=');
    // Both sides must hold something: "=out", "top" and "top=" are refused, while "top=a=b" gives
    // the template "top" and the output "a=b".
    if (equals == 0 || equals == std::string::npos || equals + 1 == value.size()) {
      refuse(
          "the option \"--template\" takes TEMPLATE=OUTPUT, the template's name and its "
          "output's, not " +
          sys::quoted(value));
    }
    options.topOutputs.drawn.push_back({value.substr(0, equals), value.substr(equals + 1)});
  }
  // Each option is paired with the field it fills, so both go through the same checks.
  for (const auto& [option, name] : {std::pair{"--html", &options.topOutputs.htmlPage},
                                     std::pair{"--json", &options.topOutputs.jsonFile}}) {
    // has() tells an option not given, which leaves the field alone, from one given with an empty
    // value ("--html="), which is refused.
    if (!commandLine.has(option)) continue;
    *name = commandLine.value(option);
    if (name->empty()) refuse("the option " + sys::quoted(option) + " needs a file's name");
  }
  if (commandLine.has("--state")) {
    options.stateFile = commandLine.value("--state");
    // With an empty name refused, an empty `stateFile` from here on means that no state is kept.
    if (options.stateFile.empty()) refuse("the option \"--state\" needs a file's name");
  }
  if (commandLine.has("--period")) {
    std::string given = commandLine.value("--period");
    options.periodDays = period::periodDays(given);
    // The value is checked before the need for --state, so a wrong period is reported first when
    // both are at fault.
    if (!options.periodDays) {
      refuse("the option \"--period\" takes a number of days from 1 to " +
             std::to_string(period::kLongestPeriodDays) + ", week or month, not " +
             sys::quoted(given));
    }
    // The downloads of a period are what the counts gained since a run of that many days ago.
    if (options.stateFile.empty()) {
      refuse(
          "the option \"--period\" needs --state FILE, where the runs keep the counts that "
          "the period's downloads are counted from");
    }
  }
  return options;
}

}  // namespace run
