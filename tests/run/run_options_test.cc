// What the options ask of a run, and the values each refuses before anything is shown or touched.
#include "run/run_options.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "support/failure_of.h"

namespace {

// Options are read as part of a whole command line, so a configuration name is put after them; no
// test here creates that file. A Failure from either parseCommandLine or runOptionsOf passes
// through to the caller, so the refusal cases need not know which of the two turns a value down.
run::RunOptions optionsOf(const std::vector<std::string>& arguments) {
  std::vector<std::string> line = arguments;
  line.push_back("topdl.cfg");
  return run::runOptionsOf(run::parseCommandLine(line));
}

TEST(RunOptionsTest, WithoutOptionsARunIsAsItAlwaysWas) {
  run::RunOptions options = optionsOf({});
  EXPECT_EQ(options.from->name, "listing");
  EXPECT_EQ(options.style.marks, bulletin::PagingMarks::kMoreOn);
  EXPECT_FALSE(options.style.sauce);
  // Names and areas are asked about apart because different options fill them: --exclude and
  // --exclude-area.
  EXPECT_FALSE(options.exclusions.leavesOutNames());
  EXPECT_FALSE(options.exclusions.leavesOutAreas());
  EXPECT_TRUE(options.patternFiles.empty());
}

TEST(RunOptionsTest, EachOptionSaysWhatItAsks) {
  EXPECT_EQ(optionsOf({"--from", "files-bbs"}).from->name, "files-bbs");
  // A value may be the next argument or follow an equals sign; --from and --marks are each tried
  // in both forms.
  EXPECT_EQ(optionsOf({"--from=synchronet"}).from->name, "synchronet");
  EXPECT_EQ(optionsOf({"--from", "enigma"}).from->name, "enigma");
  EXPECT_EQ(optionsOf({"--from", "listing"}).from->name, "listing");
  EXPECT_EQ(optionsOf({"--marks", "more"}).style.marks, bulletin::PagingMarks::kMore);
  EXPECT_EQ(optionsOf({"--marks=none"}).style.marks, bulletin::PagingMarks::kNone);
  EXPECT_TRUE(optionsOf({"--sauce"}).style.sauce);
  // Values are taken in any case.
  EXPECT_EQ(optionsOf({"--from", "Synchronet"}).from->name, "synchronet");
  // The name that comes back is the one the program lists, not the one typed: FILES-BBS gives
  // files-bbs.
  EXPECT_EQ(optionsOf({"--from=FILES-BBS"}).from->name, "files-bbs");
  EXPECT_EQ(optionsOf({"--marks", "MORE"}).style.marks, bulletin::PagingMarks::kMore);
  EXPECT_EQ(optionsOf({"--marks=None"}).style.marks, bulletin::PagingMarks::kNone);
  // Repeated --exclude and --exclude-from options add up instead of the last one winning, whereas
  // a repeated --sauce is refused.
  run::RunOptions options =
      optionsOf({"--from", "enigma", "--exclude", "*.NFO", "--exclude", "ADS.*", "--exclude-area",
                 "sysop*", "--exclude-from", "NOTOPS.CTL", "--exclude-from", "more.ctl"});
  // Patterns ignore case as well: ADS.* leaves out ads.zip. DOOM.ZIP fits neither pattern and
  // stays in.
  EXPECT_TRUE(options.exclusions.excludesName("README.NFO"));
  EXPECT_TRUE(options.exclusions.excludesName("ads.zip"));
  EXPECT_FALSE(options.exclusions.excludesName("DOOM.ZIP"));
  EXPECT_TRUE(options.exclusions.excludesArea("SYSOP_UPLOADS"));
  // Pattern files keep the order and the spelling they were given in. Neither file is created
  // here, so at this stage the options carry only their names.
  EXPECT_EQ(options.patternFiles, (std::vector<std::string>{"NOTOPS.CTL", "more.ctl"}));
}

TEST(RunOptionsTest, ThePeriodIsADayCountAWeekOrAMonth) {
  EXPECT_EQ(optionsOf({}).periodDays, std::nullopt);
  EXPECT_EQ(optionsOf({"--state", "TOPDL.STA"}).stateFile, "TOPDL.STA");
  // A state file alone asks for no period: the value stays empty, which is different from a count
  // of 0.
  EXPECT_EQ(optionsOf({"--state", "TOPDL.STA"}).periodDays, std::nullopt);
  EXPECT_EQ(optionsOf({"--state", "TOPDL.STA", "--period", "week"}).periodDays, 7);
  // A month is a fixed 30 days, whatever the calendar month.
  EXPECT_EQ(optionsOf({"--state", "TOPDL.STA", "--period=Month"}).periodDays, 30);
  // The period may come before the state file it needs, so that need has to be judged over the
  // whole line and not as each option is met.
  EXPECT_EQ(optionsOf({"--period", "14", "--state", "TOPDL.STA"}).periodDays, 14);
}

TEST(RunOptionsTest, AValueTheOptionDoesNotTakeIsAUsageFailure) {
  // Messages are compared whole, so a new value for --from or --marks changes the expected texts
  // here too. A refused value is quoted as typed, which is why wildcat and WildCat both appear.
  // --exclude-area is refused both when the listing is the default source and when it is named
  // outright.
  struct Case {
    std::vector<std::string> arguments;
    std::string message;
  } cases[] = {
      {{"--from", "wildcat"},
       "the option \"--from\" takes listing, files-bbs, synchronet, enigma, mystic, wwiv, talisman "
       "or ra2, not \"wildcat\""},
      {{"--from", "WildCat"},
       "the option \"--from\" takes listing, files-bbs, synchronet, enigma, mystic, wwiv, talisman "
       "or ra2, not \"WildCat\""},
      {{"--marks", "pause"}, "the option \"--marks\" takes moreon, more or none, not \"pause\""},
      {{"--marks", "PAUSE"}, "the option \"--marks\" takes moreon, more or none, not \"PAUSE\""},
      {{"--exclude-area", "games"},
       "the option \"--exclude-area\" needs --from files-bbs, synchronet, enigma, mystic, wwiv, "
       "talisman or ra2: the listing has no file areas"},
      {{"--from", "listing", "--exclude-area", "games"},
       "the option \"--exclude-area\" needs --from files-bbs, synchronet, enigma, mystic, wwiv, "
       "talisman or ra2: the listing has no file areas"},
      {{"--sauce", "--sauce"}, "the option \"--sauce\" is given twice"},
      {{"--sauce=yes"}, "the option \"--sauce\" takes no value"},
      {{"--period", "week"},
       "the option \"--period\" needs --state FILE, where the runs keep the counts that the "
       "period's downloads are counted from"},
      {{"--state", "TOPDL.STA", "--period", "fortnight"},
       "the option \"--period\" takes a number of days from 1 to 36525, week or month, not "
       "\"fortnight\""},
      {{"--state", "TOPDL.STA", "--period", "0"},
       "the option \"--period\" takes a number of days from 1 to 36525, week or month, not "
       "\"0\""},
      {{"--state", ""}, "the option \"--state\" needs a file's name"},
  };
  for (const auto& c : cases) {
    // failureOf gives only the message, so the action runs a second time to get at the kind. If
    // nothing were thrown, the catch below would check nothing, but this comparison would already
    // have failed with "(no failure)".
    EXPECT_EQ(testing_support::failureOf([&] { optionsOf(c.arguments); }), c.message);
    try {
      optionsOf(c.arguments);
    } catch (const sys::Failure& failure) {
      EXPECT_EQ(failure.kind(), sys::Failure::Kind::kUsage) << c.message;
    }
  }
}

}  // namespace
