/*
 * Checks the gains of a top over a period, and the state file that carries the counts from one run
 * to the next. A run parses the state left by the run before, or starts with an empty one, builds
 * a PeriodTally for its time and period, takes the board's files in order, and then asks for the
 * next state. That order matters, because a file not taken by then is recorded as gone. A gain is
 * the count less the lowest count since the period's baseline, with absence as 0. A fixed
 * fortnight gives results worked out by hand; random boards are compared with a plain model, and
 * the two ways of making the next state with each other.
 */
#include "period/period_tally.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <iterator>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "support/failure_of.h"

namespace period {
namespace {

using testing_support::failureOf;

// The name with its quotes already on, as the messages expected below hold it.
const std::string kShown = "\"TOPDL.STA\"";
constexpr Count kNo = kAbsent;  // not on the board at that run

// A board through a fortnight of nightly runs: one night without a run (the 4th), one run at
// another minute (the 5th at 03:41) and a second run on the 7th at 22:10. DOOM rises; KEEN's
// count is reset on the 8th; QUAKE.ZIP is renamed QUAKE1.ZIP on the 6th; DUKE3D is added on
// the 5th; OLD.ARJ is deleted on the 9th; both areas have a README.TXT.
const std::array<LocalTime, 14> kRuns = {{{{2027, 1, 1}, 3, 30, 0},
                                          {{2027, 1, 2}, 3, 30, 0},
                                          {{2027, 1, 3}, 3, 30, 0},
                                          {{2027, 1, 5}, 3, 41, 0},
                                          {{2027, 1, 6}, 3, 30, 0},
                                          {{2027, 1, 7}, 3, 30, 0},
                                          {{2027, 1, 7}, 22, 10, 0},
                                          {{2027, 1, 8}, 3, 30, 0},
                                          {{2027, 1, 9}, 3, 30, 0},
                                          {{2027, 1, 10}, 3, 30, 0},
                                          {{2027, 1, 11}, 3, 30, 0},
                                          {{2027, 1, 12}, 3, 30, 0},
                                          {{2027, 1, 13}, 3, 30, 0},
                                          {{2027, 1, 14}, 3, 30, 0}}};

// One row of the board. The index into `counts` is the run's index in kRuns, not the day of the
// month: index 6 is the second run of the 7th. The tally knows a file by area and name, so a
// rename takes two rows, QUAKE.ZIP ending where QUAKE1.ZIP begins.
struct BoardFile {
  const char* area;
  const char* name;
  std::array<Count, 14> counts;  // at each run of kRuns
};

// In the board's order.
// clang-format off
const BoardFile kBoard[] = {
  //                        1    2    3    5    6    7   7b    8    9   10   11   12   13   14
  {"GAMES", "DOOM.ZIP",   {  10,  12,  15,  20,  22,  25,  27,  30,  31,  35,  38,  40,  41,  45}},
  {"GAMES", "KEEN.ZIP",   {  50,  51,  52,  55,  56,  57,  57,   0,   2,   3,   4,   5,   6,   8}},
  {"GAMES", "QUAKE.ZIP",  {  30,  31,  33,  36, kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo}},
  {"GAMES", "QUAKE1.ZIP", { kNo, kNo, kNo, kNo,  36,  38,  38,  39,  40,  41,  42,  43,  44,  46}},
  {"GAMES", "README.TXT", {   5,   5,   5,   5,   5,   5,   5,   6,   6,   6,   6,   6,   7,   7}},
  {"GAMES", "OLD.ARJ",    {   3,   3,   4,   4,   4,   4,   4,   4, kNo, kNo, kNo, kNo, kNo, kNo}},
  {"GAMES", "DUKE3D.ZIP", { kNo, kNo, kNo,   2,   4,   7,   8,   9,  12,  15,  17,  20,  22,  25}},
  {"UTILS", "README.TXT", { 100, 101, 103, 104, 106, 107, 107, 108, 110, 111, 112, 114, 115, 120}},
  {"UTILS", "PKZIP.EXE",  {  60,  60,  61,  62,  63,  63,  63,  64,  64,  65,  66,  67,  68,  70}},
};
// clang-format on

using Gains = std::vector<std::pair<std::string, Count>>;

// What one run's tally answered, kept so that the tests can look at a night after the whole
// fortnight has been played. `next` is the state text that the following run parses.
struct Night {
  bool starts = false;
  std::string started;
  std::string warning;
  Gains gains;  // "AREA/NAME" and its gain, in the board's order
  std::string next;
};

// Night `run` of kRuns over the state `before` (empty: no state file yet).
Night runAt(const std::string& before, int run, std::optional<int> days) {
  // With no state yet, an empty StateFile stands in for a parsed one; that is what makes the tally
  // start its state.
  PeriodTally tally(before.empty() ? StateFile(kShown) : parseState(before, kShown), kRuns[run],
                    days);
  // The messages are read before any file is taken: they depend on the state, the time and the
  // period, not on the board.
  Night result{tally.starts(), tally.startedMessage(), tally.warning(), {}, {}};
  for (const BoardFile& file : kBoard) {
    Count count = file.counts[run];
    // A file absent at this run is skipped rather than taken with some count. Not being taken is
    // how the tally learns that it is gone.
    if (count == kNo) continue;
    result.gains.emplace_back(std::string(file.area) + "/" + file.name,
                              tally.take(file.area, file.name, count));
  }
  // Asked for after the last take, since it records the counts taken and marks the files that were
  // not.
  result.next = tally.nextStateBytes();
  return result;
}

// Plays the whole fortnight before each test, with every run reading the state the run before it
// made, as nightly runs would.
class FortnightTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string state;
    for (int run = 0; run < 14; ++run) {
      // Kept before the run replaces it, so states_[i] is what run i read: states_[0] is empty,
      // and states_[i + 1] equals weekly_[i].next. A test can so repeat one night with another
      // period.
      states_.push_back(state);
      weekly_.push_back(runAt(state, run, 7));
      state = weekly_.back().next;
    }
  }

  std::vector<std::string> states_;  // before each run
  std::vector<Night> weekly_;        // each run asking for the week
};

// Run 0 has no earlier snapshot to count from, so it reports a start. Run 1 finds the snapshot of
// run 0 and no longer does.
TEST_F(FortnightTest, TheFirstRunOnlyStartsTheState) {
  EXPECT_TRUE(weekly_[0].starts);
  EXPECT_EQ(weekly_[0].started,
            "started the state file \"TOPDL.STA\"; the top of the period begins with the next run");
  EXPECT_FALSE(weekly_[1].starts);
}

// The baseline is the last run dated at least seven days back, by day and not by minute. DOOM on
// the 12th gains 40 - 20 = 20 from the 5th; comparing minutes would go back to the 3rd and give
// 25. On the 14th it gains 45 - 27 = 18 from the later run of the 7th, where the earlier would
// give 20. KEEN on the 9th gains 2 - 0 = 2, because the lowest count since the baseline is the 0
// of its reset, not the 51 it had on the 2nd.
TEST_F(FortnightTest, WeeklyTopsCountFromTheLastRunAWeekOrMoreBefore) {
  // On the 8th: from the 1st. KEEN fell below its count then (reset): 0. QUAKE1 and DUKE3D were
  // not on the board then: their whole counts.
  EXPECT_EQ(weekly_[7].gains, (Gains{{"GAMES/DOOM.ZIP", 20},
                                     {"GAMES/KEEN.ZIP", 0},
                                     {"GAMES/QUAKE1.ZIP", 39},
                                     {"GAMES/README.TXT", 1},
                                     {"GAMES/OLD.ARJ", 1},
                                     {"GAMES/DUKE3D.ZIP", 9},
                                     {"UTILS/README.TXT", 8},
                                     {"UTILS/PKZIP.EXE", 4}}));
  // On the 9th: from the 2nd; KEEN counts on from its reset (0 on the 8th); OLD.ARJ is gone.
  EXPECT_EQ(weekly_[8].gains, (Gains{{"GAMES/DOOM.ZIP", 19},
                                     {"GAMES/KEEN.ZIP", 2},
                                     {"GAMES/QUAKE1.ZIP", 40},
                                     {"GAMES/README.TXT", 1},
                                     {"GAMES/DUKE3D.ZIP", 12},
                                     {"UTILS/README.TXT", 9},
                                     {"UTILS/PKZIP.EXE", 4}}));
  // On the 11th: no run on the 4th, so from the 3rd.
  EXPECT_EQ(weekly_[10].gains, (Gains{{"GAMES/DOOM.ZIP", 23},
                                      {"GAMES/KEEN.ZIP", 4},
                                      {"GAMES/QUAKE1.ZIP", 42},
                                      {"GAMES/README.TXT", 1},
                                      {"GAMES/DUKE3D.ZIP", 17},
                                      {"UTILS/README.TXT", 9},
                                      {"UTILS/PKZIP.EXE", 5}}));
  // On the 12th at 03:30: from the 5th, though that run was at 03:41.
  EXPECT_EQ(weekly_[11].gains, (Gains{{"GAMES/DOOM.ZIP", 20},
                                      {"GAMES/KEEN.ZIP", 5},
                                      {"GAMES/QUAKE1.ZIP", 43},
                                      {"GAMES/README.TXT", 1},
                                      {"GAMES/DUKE3D.ZIP", 18},
                                      {"UTILS/README.TXT", 10},
                                      {"UTILS/PKZIP.EXE", 5}}));
  // On the 14th: from the later of the two runs of the 7th.
  EXPECT_EQ(weekly_[13].gains, (Gains{{"GAMES/DOOM.ZIP", 18},
                                      {"GAMES/KEEN.ZIP", 8},
                                      {"GAMES/QUAKE1.ZIP", 8},
                                      {"GAMES/README.TXT", 2},
                                      {"GAMES/DUKE3D.ZIP", 17},
                                      {"UTILS/README.TXT", 13},
                                      {"UTILS/PKZIP.EXE", 7}}));
  // The nights checked above all have a run seven or more days back; the 8th, with the 1st exactly
  // seven days before it, is the earliest that does.
  for (int run : {7, 8, 10, 11, 13}) EXPECT_EQ(weekly_[run].warning, "") << run;
}

// With no run old enough, the oldest snapshot becomes the baseline and a warning says how many
// days are really covered.
TEST_F(FortnightTest, WhileTheStateIsYoungerThanThePeriodTheTopCoversWhatItHolds) {
  // One day back has a wording of its own, "1 day" and "that day".
  EXPECT_EQ(weekly_[1].warning, "the state file goes back 1 day, not 7; this top covers that day");
  EXPECT_EQ(weekly_[1].gains, (Gains{{"GAMES/DOOM.ZIP", 2},
                                     {"GAMES/KEEN.ZIP", 1},
                                     {"GAMES/QUAKE.ZIP", 1},
                                     {"GAMES/README.TXT", 0},
                                     {"GAMES/OLD.ARJ", 0},
                                     {"UTILS/README.TXT", 1},
                                     {"UTILS/PKZIP.EXE", 0}}));
  // The second run of the 7th, at 22:10: the days are counted by date, so it is 6 days from the
  // 1st although nearly 7 times 24 hours have passed.
  EXPECT_EQ(weekly_[6].warning,
            "the state file goes back 6 days, not 7; this top covers those 6 days");

  // The last night over again from the state it read, now asking for 30 days. The state reaches
  // back to the 1st, 13 days, so DOOM gains 45 - 10 = 35.
  Night monthly = runAt(states_[13], 13, 30);
  EXPECT_EQ(monthly.warning,
            "the state file goes back 13 days, not 30; this top covers those 13 days");
  // QUAKE1.ZIP was absent on the 1st, so its whole count of 46 is its gain, though nearly all of
  // that came over from its old name.
  EXPECT_EQ(monthly.gains, (Gains{{"GAMES/DOOM.ZIP", 35},
                                  {"GAMES/KEEN.ZIP", 8},
                                  {"GAMES/QUAKE1.ZIP", 46},
                                  {"GAMES/README.TXT", 2},
                                  {"GAMES/DUKE3D.ZIP", 25},
                                  {"UTILS/README.TXT", 20},
                                  {"UTILS/PKZIP.EXE", 10}}));
  // The longest period asked for so far rises from 7 to 30 in the state, because later runs use it
  // to decide how old a snapshot must be before it may be folded.
  EXPECT_NE(monthly.next.find("\nlongest-period 30\n"), std::string::npos);
}

// PKZIP.EXE stays at 64 on the 9th and so has no line there, while KEEN.ZIP on the 8th has a 0,
// which is a count and differs from "gone". The files gone are written after the files taken;
// OLD.ARJ therefore needs a second "area" line for GAMES, since UTILS was the last area named.
TEST_F(FortnightTest, EachRunRecordsOnlyWhatChangedSinceTheRunBefore) {
  const std::string& state = weekly_[8].next;
  EXPECT_EQ(state.substr(state.find("snapshot 2027-01-08 03:30")),
            "snapshot 2027-01-08 03:30\n"
            "area \"GAMES\"\n"
            "\"DOOM.ZIP\" 30\n"
            "\"KEEN.ZIP\" 0\n"
            "\"QUAKE1.ZIP\" 39\n"
            "\"README.TXT\" 6\n"
            "\"DUKE3D.ZIP\" 9\n"
            "area \"UTILS\"\n"
            "\"README.TXT\" 108\n"
            "\"PKZIP.EXE\" 64\n"
            "snapshot 2027-01-09 03:30\n"
            "area \"GAMES\"\n"
            "\"DOOM.ZIP\" 31\n"
            "\"KEEN.ZIP\" 2\n"
            "\"QUAKE1.ZIP\" 40\n"
            "\"DUKE3D.ZIP\" 12\n"
            "area \"UTILS\"\n"
            "\"README.TXT\" 110\n"
            "area \"GAMES\"\n"
            "\"OLD.ARJ\" gone\n"
            "end\n");
}

// Snapshots must stay in order of time, as the search for a baseline relies on it. The check goes
// to the minute: 03:29 on the newest snapshot's day is refused, and 03:30, the same minute, is
// accepted. The refusal comes when the tally is built, before any file is taken.
TEST_F(FortnightTest, ARunDatedBeforeTheNewestSnapshotIsRefused) {
  const std::string& state = weekly_[8].next;  // newest snapshot: 2027-01-09 03:30
  for (LocalTime now : {LocalTime{{2027, 1, 8}, 3, 30, 0}, LocalTime{{2027, 1, 9}, 3, 29, 0}}) {
    EXPECT_EQ(failureOf([&] { PeriodTally(parseState(state, kShown), now, 7); }),
              "the state file \"TOPDL.STA\" holds a snapshot of 2027-01-09 03:30, after this "
              "run's time");
  }
  EXPECT_EQ(failureOf([&] {
              PeriodTally(parseState(state, kShown), {{2027, 1, 9}, 3, 30, 0}, 7);
            }),
            "(no failure)");
}

// Three snapshots over a year and more; OLD.ARJ went in the second.
const std::string kLongState =
    "zelvorin state 1\n"
    "longest-period 7\n"
    "snapshot 2025-01-01 03:30\n"
    "area \"GAMES\"\n"
    "\"DOOM.ZIP\" 10\n"
    "\"OLD.ARJ\" 4\n"
    "snapshot 2025-03-01 03:30\n"
    "area \"GAMES\"\n"
    "\"DOOM.ZIP\" 20\n"
    "\"OLD.ARJ\" gone\n"
    "\"NEW.ZIP\" 1\n"
    "snapshot 2025-12-01 03:30\n"
    "area \"GAMES\"\n"
    "\"DOOM.ZIP\" 30\n"
    "end\n";

// Runs once on 2026-04-15 over `state`, with a week asked for, and hands back the next state.
// OLD.ARJ is not taken, being already gone in the state.
std::string afterLongState(const std::string& state, std::vector<Count>& gains) {
  PeriodTally tally(parseState(state, kShown), {{2026, 4, 15}, 3, 30, 0}, 7);
  // A braced list is evaluated from left to right, so the two files are taken in the board's
  // order.
  gains = {tally.take("GAMES", "DOOM.ZIP", 35), tally.take("GAMES", "NEW.ZIP", 2)};
  return tally.nextStateBytes();
}

TEST(PeriodTallyTest, SnapshotsOlderThan400DaysFoldIntoTheFirst) {
  // 400 days before 2026-04-15 is 2025-03-11: the first two snapshots become one, dated as the
  // later of them.
  std::vector<Count> gains;
  // The folded snapshot holds the board as it stood at the later of the two: DOOM.ZIP has 20
  // rather than 10, and OLD.ARJ vanishes altogether, as a first snapshot has no earlier count for
  // "gone" to end.
  EXPECT_EQ(afterLongState(kLongState, gains),
            "zelvorin state 1\n"
            "longest-period 7\n"
            "snapshot 2025-03-01 03:30\n"
            "area \"GAMES\"\n"
            "\"DOOM.ZIP\" 20\n"
            "\"NEW.ZIP\" 1\n"
            "snapshot 2025-12-01 03:30\n"
            "area \"GAMES\"\n"
            "\"DOOM.ZIP\" 30\n"
            "snapshot 2026-04-15 03:30\n"
            "area \"GAMES\"\n"
            "\"DOOM.ZIP\" 35\n"
            "\"NEW.ZIP\" 2\n"
            "end\n");
  // The baseline is the snapshot of 2025-12-01: 35 - 30 = 5 for DOOM.ZIP. NEW.ZIP has no line in
  // that snapshot, so its count then is the 1 of the March snapshot, and 2 - 1 = 1.
  EXPECT_EQ(gains, (std::vector<Count>{5, 1}));
}

// The period kept in the state counts, not just the 7 days this run asks for. 500 days before
// 2026-04-15 is 2024-12-01, earlier than all three snapshots, so they are expected back unchanged.
TEST(PeriodTallyTest, NothingFoldsThatALongerPeriodAskedBeforeStillNeeds) {
  std::string state = kLongState;
  // 16 is the length of "longest-period 7", so the number is replaced along with its key.
  state.replace(state.find("longest-period 7"), 16, "longest-period 500");
  std::vector<Count> gains;
  std::string next = afterLongState(state, gains);
  EXPECT_EQ(next.substr(0, next.find("snapshot 2026-04-15")), state.substr(0, state.find("end\n")));
}

// A board of a few files through a hundred runs of random periods, some days to weeks apart:
// counts rise, fall and are reset, files come, go, are renamed and move, names repeat in an
// area. The gains of each run are reckoned again from every run's whole board (dropping whole
// snapshots where the state folds), which the state file's deltas must match.
TEST(PeriodTallyTest, GainsAgreeWithTheRunsKeptWhole) {
  using Key = std::tuple<std::string, std::string, int>;  // area, name, copy
  // A run as the model keeps it: the full board, not just the changes, so that any past count can
  // be looked up directly.
  struct Whole {
    int day;
    std::map<Key, Count> counts;
  };
  struct File {
    std::string area;
    std::string name;
    Count count;
  };
  // Few names and areas, so that twelve files soon repeat a name within an area. An empty area
  // name is among them.
  const char* const names[] = {"A.ZIP", "B.ZIP", "C.ZIP", "README.TXT", "D.ZIP", "E.ARJ"};
  const char* const areas[] = {"", "GAMES", "UTILS"};
  // nullopt asks for no period, and the takes then return whole counts. 450 exceeds the 400 days
  // after which snapshots fold, so once it is asked for they have to be kept longer.
  const std::optional<int> periods[] = {std::nullopt, 1, 7, 7, 30, 100, 450};
  // A fixed seed, so that a failure comes back in the next run of the test.
  std::mt19937 random(28);
  auto anyFile = [&] {
    return File{areas[random() % 3], names[random() % 6], static_cast<Count>(random() % 20)};
  };
  for (int board = 0; board < 20; ++board) {
    std::vector<File> files;
    for (int i = 0; i < 12; ++i) files.push_back(anyFile());
    std::vector<Whole> runs;
    std::string state;
    int longest = 0;
    auto date = std::chrono::sys_days{std::chrono::year{2027} / 1 / 1};
    int minute = 0;
    for (int run = 0; run < 100; ++run) {
      // No days in 2 runs of 10, otherwise mostly 1 to 7 days and at times 8 to 47. That is nearly
      // 9 days on average, which takes a hundred runs well past the fold.
      int gap = random() % 10 < 2 ? 0 : random() % 10 < 7 ? 1 + random() % 7 : 8 + random() % 40;
      date += std::chrono::days{gap};
      // On the same day the minute may stay or move on but not go back, because the tally refuses
      // a run dated before its newest snapshot.
      minute =
          gap == 0 ? minute + static_cast<int>(random() % 60) : static_cast<int>(random() % 1440);
      // Keeps a same-day run within its day: 1439 is 23:59.
      minute = std::min(minute, 1439);
      std::chrono::year_month_day ymd{date};
      LocalTime now{{static_cast<int>(ymd.year()), static_cast<int>(unsigned(ymd.month())),
                     static_cast<int>(unsigned(ymd.day()))},
                    minute / 60,
                    minute % 60,
                    0};
      int today = dayNumber(now);
      for (File& file : files) {
        if (random() % 2) file.count += random() % 5;
        // Falls to any value from 0 to the present count. The + 1 lets the count stay as it is and
        // keeps the divisor from being 0.
        if (random() % 30 == 0) file.count = random() % (file.count + 1);
      }
      if (random() % 8 == 0 && !files.empty()) files.erase(files.begin() + random() % files.size());
      if (random() % 4 == 0) files.insert(files.begin() + random() % (files.size() + 1), anyFile());
      if (random() % 15 == 0 && !files.empty())
        files[random() % files.size()].name = names[random() % 6];
      if (random() % 15 == 0 && files.size() > 1)
        std::swap(files[0], files[random() % files.size()]);
      std::optional<int> days = periods[random() % std::size(periods)];

      // Numbers the files that share an area and a name by their order on the board, from 1. If
      // the first of two goes, the second becomes copy 1 and inherits its history, as the tally
      // has nothing else to tell them apart by.
      std::map<std::pair<std::string, std::string>, int> copies;
      std::vector<Key> keys;
      std::map<Key, Count> counts;
      for (const File& file : files) {
        keys.emplace_back(file.area, file.name, ++copies[{file.area, file.name}]);
        counts[keys.back()] = file.count;
      }
      std::vector<Count> expected;
      std::string back;
      if (days && !runs.empty()) {
        int baseline = -1;
        for (std::size_t i = 0; i < runs.size(); ++i) {
          // The runs are in order of time, so the last match wins: the latest run old enough, and
          // of two on one day the later.
          if (runs[i].day <= today - *days) baseline = static_cast<int>(i);
        }
        if (baseline < 0) {
          baseline = 0;
          // Stops at " day" so that it fits both "1 day" and "6 days" in the warning.
          back = "goes back " + std::to_string(today - runs[0].day) + " day";
        }
        for (const Key& key : keys) {
          // Starting from the present count keeps the gain from falling below 0. Counts of 50, 0
          // and 5 give 5 - 0 = 5, and a run where the file was absent counts as 0.
          Count from = counts[key];
          for (std::size_t i = baseline; i < runs.size(); ++i) {
            auto at = runs[i].counts.find(key);
            from = std::min(from, at == runs[i].counts.end() ? 0 : at->second);
          }
          expected.push_back(counts[key] - from);
        }
      } else {
        for (const Key& key : keys) expected.push_back(counts[key]);
      }

      PeriodTally tally(state.empty() ? StateFile(kShown) : parseState(state, kShown), now, days);
      std::vector<Count> gains;
      for (const File& file : files) gains.push_back(tally.take(file.area, file.name, file.count));
      // Stops at the first difference, since each state is built on the one before and later runs
      // would only repeat the fault.
      ASSERT_EQ(gains, expected) << "board " << board << ", run " << run;
      ASSERT_EQ(tally.starts(), runs.empty());
      // An empty `back` is found in any text, so the next check is the one that requires no
      // warning when the period is covered.
      ASSERT_NE(tally.warning().find(back), std::string::npos) << tally.warning();
      ASSERT_EQ(tally.warning().empty(), back.empty()) << tally.warning();
      state = tally.nextStateBytes();

      // Mirrors the state's "longest-period"; a run without a period leaves it as it was.
      longest = std::max(longest, days.value_or(0));
      int fold = -1;
      for (std::size_t i = 0; i < runs.size(); ++i) {
        // Finds the last run old enough to fold. Both the 400 days and the longest period must
        // have passed, so that no period asked for so far loses its baseline.
        if (runs[i].day <= today - std::max(longest, kFoldDays)) fold = static_cast<int>(i);
      }
      // Run `fold` itself stays, as it already holds the whole board of its day; dropping those
      // before it is what folding the deltas comes to. At 0 there is nothing to merge.
      if (fold > 0) runs.erase(runs.begin(), runs.begin() + fold);
      runs.push_back({today, counts});
    }
    // More than 500 days exceeds even the period of 450, so the boards do reach the fold and the
    // test cannot pass without trying it.
    EXPECT_GT(runs.back().day - dayNumber({{2027, 1, 1}, 0, 0, 0}), 500) << "no fold came";
  }
}

// nextStateBytes and nextStateIn must give the same bytes for the same takes, whether or not the
// string handed over has room to grow.
TEST(PeriodTallyTest, TheNextStateMadeInTheOldOnesBytesIsTheOneJoined) {
  // Boards that change at random over runs that reach past the fold, each run's next state made
  // both ways: joined from its pieces, and in the bytes read, with and without room to spare.
  struct File {
    std::string area;
    std::string name;
    Count count;
  };
  // A quote and a tab inside names test that the quoted names of the state file are written alike
  // both ways and read back as the same file.
  const char* const names[] = {"A.ZIP", "B.ZIP", "SAY \"HI\".ZIP", "TAB\tNAME", "README.TXT"};
  const char* const areas[] = {"", "GAMES", "UTILS"};
  // After a 9999 nothing folds any more on that board, since 80 runs at most 59 days apart cannot
  // span it. Boards thus try both shrinking and steadily growing states.
  const std::optional<int> periods[] = {std::nullopt, 1, 7, 30, 450, 9999};
  std::mt19937 random(2801);
  auto anyFile = [&] {
    return File{areas[random() % 3], names[random() % 5], static_cast<Count>(random() % 50)};
  };
  int madeInPlace = 0;
  for (int board = 0; board < 10; ++board) {
    std::vector<File> files;
    for (int i = 0; i < 10; ++i) files.push_back(anyFile());
    std::string state;
    auto date = std::chrono::sys_days{std::chrono::year{2027} / 1 / 1};
    for (int run = 0; run < 80; ++run) {
      // Mostly 0 to 2 days, with a gap of 30 to 59 in one run of four. The time stays 03:30, so a
      // run on the same day has the newest snapshot's own minute, which is accepted.
      date += std::chrono::days{random() % 4 == 0 ? 30 + random() % 30 : random() % 3};
      std::chrono::year_month_day ymd{date};
      LocalTime now{{static_cast<int>(ymd.year()), static_cast<int>(unsigned(ymd.month())),
                     static_cast<int>(unsigned(ymd.day()))},
                    3,
                    30,
                    0};
      for (File& file : files) {
        if (random() % 2) file.count += random() % 5;
        if (random() % 20 == 0) file.count = random() % (file.count + 1);
      }
      if (random() % 6 == 0 && !files.empty()) files.erase(files.begin() + random() % files.size());
      if (random() % 3 == 0) files.insert(files.begin() + random() % (files.size() + 1), anyFile());
      std::optional<int> days = periods[random() % std::size(periods)];
      for (std::size_t room : {std::size_t{0}, std::size_t{1} << 12}) {
        std::string own = state;
        // Room is made before the address is noted and the text parsed, because reserve may move
        // the bytes.
        own.reserve(own.size() + room);
        const char* read = own.data();
        PeriodTally joined(state.empty() ? StateFile(kShown) : parseState(state, kShown), now,
                           days);
        // Parsed from `own` itself, the string that nextStateIn is given afterwards, whereas
        // `joined` reads `state` and leaves it untouched.
        PeriodTally inPlace(own.empty() ? StateFile(kShown) : parseState(own, kShown), now, days);
        for (const File& file : files) {
          ASSERT_EQ(joined.take(file.area, file.name, file.count),
                    inPlace.take(file.area, file.name, file.count));
        }
        std::string expected = joined.nextStateBytes();
        std::string made = inPlace.nextStateIn(std::move(own));
        ASSERT_EQ(made, expected) << "board " << board << ", run " << run << ", room " << room;
        // Adds 1 when the result still lies at the address of the bytes read. The old pointer is
        // compared but not read through, as its bytes may be gone.
        madeInPlace += made.data() == read;
        // Moves on after the second round, so that both rounds start from the same state and
        // `joined` is finished with the text it was parsed from.
        if (room != 0) state = expected;
      }
    }
  }
  // There are 10 * 80 * 2 = 1600 states made, half of them with 4096 bytes to spare. Equal bytes
  // alone would also pass if the state were copied each time; this requires many to be made in
  // place.
  EXPECT_GT(madeInPlace, 500) << "the bytes read were seldom the ones made";
}

// The words are taken in either case, and numbers from 1 to 36525, with 0 and 36526 just outside.
// A sign, a trailing letter, an empty text or an unknown word gives nullopt rather than a partly
// read number.
TEST(PeriodTallyTest, PeriodValues) {
  const std::pair<const char*, std::optional<int>> cases[] = {
      {"week", 7},          {"WEEK", 7},          {"Month", 30},       {"1", 1},
      {"14", 14},           {"36525", 36525},     {"0", std::nullopt}, {"36526", std::nullopt},
      {"-7", std::nullopt}, {"7d", std::nullopt}, {"", std::nullopt},  {"fortnight", std::nullopt}};
  for (const auto& [value, days] : cases) EXPECT_EQ(periodDays(value), days) << value;
}

}  // namespace
}  // namespace period
