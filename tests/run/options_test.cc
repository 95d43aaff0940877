// The command line: options before the configuration file's name, and the name itself.
#include "run/options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/failure_of.h"

namespace {

using run::CommandLine;
using run::OptionSpec;

// A table with every kind of option, as the program's own may have them.
const std::vector<OptionSpec>& testOptions() {
  // Built once, on the first call, so the returned reference stays valid for the whole run. A 0
  // means no short letter, an empty third field means the option takes no value, and true lets it
  // be given more than once. The rows' order is also the order helpText is expected to print them
  // in.
  static const std::vector<OptionSpec> options = {
      {"--help", 'h', "", false, "show this help and end"},
      {"--from", 0, "FORMAT", false, "where the counts come from"},
      {"--exclude", 0, "PATTERN", true, "leave out files"},
  };
  return options;
}

CommandLine parse(const std::vector<std::string>& arguments) {
  return run::parseCommandLine(arguments, testOptions());
}

TEST(OptionsTest, OptionsComeBeforeTheConfigurationFilesName) {
  struct Case {
    std::vector<std::string> arguments;
    std::string from;                  // --from's value, or empty
    std::vector<std::string> exclude;  // --exclude's values
    bool help;
    // The typed name keeps its case while the other is in capitals; both lose leading blanks, so "
    // my" and "board.cfg" give "my board.cfg" and "MY BOARD.CFG".
    std::string typedName, configName;
  } cases[] = {
      {{"topdl.cfg"}, "", {}, false, "topdl.cfg", "TOPDL.CFG"},
      {{"--from", "enigma", "a.cfg"}, "enigma", {}, false, "a.cfg", "A.CFG"},
      {{"--from=enigma", "a.cfg"}, "enigma", {}, false, "a.cfg", "A.CFG"},
      {{"--from="}, "", {}, false, "", ""},
      {{"--exclude", "*.NFO", "--exclude=FILES.*", "a.cfg"},
       "",
       {"*.NFO", "FILES.*"},
       false,
       "a.cfg",
       "A.CFG"},
      {{"-h"}, "", {}, true, "", ""},
      // "--" ends the options, and so does the first argument without "-".
      {{"--", "--help"}, "", {}, false, "--help", "--HELP"},
      {{"a.cfg", "--help"}, "", {}, false, "a.cfg --help", "A.CFG --HELP"},
      {{"-"}, "", {}, false, "-", "-"},
      // The arguments after the options are one name, as the command tail joins them.
      {{"  my", "board.cfg"}, "", {}, false, "my board.cfg", "MY BOARD.CFG"},
  };
  for (const auto& c : cases) {
    CommandLine line = parse(c.arguments);
    // front() on an empty vector is undefined, hence the test for a row without arguments.
    std::string what = c.arguments.empty() ? "" : c.arguments.front();
    // An absent --from and "--from=" both read as empty here.
    EXPECT_EQ(line.value("--from"), c.from) << what;
    // An option that was not given may have no entry, and end() must not be dereferenced, so an
    // empty list stands in for it.
    auto exclude = line.values.find("--exclude");
    EXPECT_EQ(exclude == line.values.end() ? std::vector<std::string>{} : exclude->second,
              c.exclude)
        << what;
    EXPECT_EQ(line.has("--help"), c.help) << what;
    EXPECT_EQ(line.typedName, c.typedName) << what;
    EXPECT_EQ(line.configName, c.configName) << what;
  }
}

TEST(OptionsTest, WhatIsWrongWithAnOptionIsAUsageFailure) {
  struct Case {
    std::vector<std::string> arguments;
    // The name is quoted without its "=value", "-hh" is not split into two letters, and "-h"
    // counts as "--help" when repeats are looked for.
    std::string message;
  } cases[] = {
      {{"--frob", "a.cfg"}, "unknown option \"--frob\""},
      {{"--frob=1", "a.cfg"}, "unknown option \"--frob\""},
      {{"-x", "a.cfg"}, "unknown option \"-x\""},
      {{"-hh"}, "unknown option \"-hh\""},
      {{"--help=yes"}, "the option \"--help\" takes no value"},
      {{"--from"}, "the option \"--from\" needs a value (FORMAT)"},
      {{"--from", "a", "--from", "b", "a.cfg"}, "the option \"--from\" is given twice"},
      {{"-h", "--help"}, "the option \"--help\" is given twice"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(testing_support::failureOf([&] { parse(c.arguments); }), c.message);
    // The comparison above sees just the message, so the arguments are parsed again to get at the
    // failure's kind.
    try {
      parse(c.arguments);
    } catch (const sys::Failure& failure) {
      EXPECT_EQ(failure.kind(), sys::Failure::Kind::kUsage) << c.message;
    }
  }
}

TEST(OptionsTest, HelpIsTheUsageLineAndALinePerOption) {
  // An option without a letter gets four blanks in place of "-h, ", so the long names line up.
  EXPECT_EQ(run::helpText(testOptions()),
            "usage: zelvorin [OPTION]... CONFIG-FILE\n"
            "  -h, --help              show this help and end\n"
            "      --from FORMAT       where the counts come from\n"
            "      --exclude PATTERN   leave out files\n");
}

}  // namespace
