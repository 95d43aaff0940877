// Synchronet's JSON file list as jsexec writes it: names, counts and directories, code page 437
// and UTF-8 names, and every way a list can be wrong.
#include <gtest/gtest.h>

#include <string>

#include "listing/board_readers.h"
#include "support/fake_services.h"
#include "support/host.h"
#include "support/reader_run.h"
#include "support/temp_dir.h"

namespace {

using namespace testing_support;

// The list is written as "fl.json" but asked for as "FL.JSON", so the reader has to find it
// whatever the case of its letters. A default `exclusions` is a temporary that lives until the
// caller's whole expression ends, so the pointer handed to runReader stays good throughout the
// reading.
ReaderOutcome readList(FakeServices& run, const std::string& json,
                       const listing::Exclusions& exclusions = {}) {
  writeFile(run.path("fl.json"), json);
  return runReader(
      run,
      [&](listing::RecordSink& sink) { listing::readSynchronetList(run.files, "FL.JSON", sink); },
      &exclusions);
}

// One file's object with the keys jsexec -desc gives it, before `more`.
std::string file(const std::string& name, const std::string& more,
                 const std::string& dir = "main") {
  return "{\"name\": \"" + name +
         "\", \"desc\": \"A file\", \"size\": 1024, \"added\": 1650000000" + more +
         ", \"dir\": \"" + dir + "\"}";
}

TEST(SynchronetReaderTest, EachFileOfTheListIsARecordInItsOrder) {
  struct Case {
    const char* what;
    std::string list;
    // The expected records joined in the list's order. Large counts are in single precision with
    // seven digits, so 4294967295 appears as 4.294967E+09.
    std::string records;
  } cases[] = {
      {"the list as jsexec writes it (4-space indentation)",
       "[\n    {\n        \"name\": \"DOOM19S.ZIP\",\n        \"vpath\": "
       "\"main/games/DOOM19S.ZIP\",\n"
       "        \"desc\": \"DOOM v1.9 shareware\",\n        \"size\": 2394707,\n"
       "        \"time\": 749865600,\n        \"added\": 1650000000,\n"
       "        \"last_downloaded\": 1719000000,\n        \"times_downloaded\": 42,\n"
       "        \"crc32\": 305419896,\n        \"dir\": \"main_games\"\n    }\n]\n",
       recordLine("DOOM19S.ZIP", "42")},
      {"a file never downloaded has no times_downloaded",
       "[" + file("NEVER.ZIP", "") + "," + file("ONCE.ZIP", ", \"times_downloaded\": 1") + "]",
       recordLine("NEVER.ZIP", "0") + recordLine("ONCE.ZIP", "1")},
      {"a count of 0 written out (the MAX detail)",
       "[" + file("ZERO.ZIP", ", \"times_downloaded\": 0") + "]", recordLine("ZERO.ZIP", "0")},
      {"a name over 17 bytes keeps its first 8, \"~\" and its last 8",
       "[" + file("A-Very-Long-File-Name-From-2024.tar.gz", "") + "]",
       recordLine("A-Very-L~4.tar.gz", "0")},
      {"code page 437 bytes stay as they are", "[" + file("CAF\x82.ZIP", "") + "]",
       recordLine("CAF\x82.ZIP", "0")},
      {"UTF-8 (jsexec -utf8) is converted to code page 437",
       "[" + file("CAF\xC3\xA9.ZIP", "") + "]", recordLine("CAF\x82.ZIP", "0")},
      {"a character without a code page 437 form", "[" + file("\xE2\x82\xAC.ZIP", "") + "]",
       recordLine("?.ZIP", "0")},
      {"escapes up to U+00FF are bytes", "[" + file("\\u0082\\u00e9.ZIP", "") + "]",
       recordLine("\x82\xE9.ZIP", "0")},
      {"a zero byte (\\u0000) is dropped before the name is shortened",
       "[" + file("\\u0000LONG\\u0000NAME-2024.ZIP", "") + "]",
       recordLine("LONGNAME-2024.ZIP", "0")},
      {"a whole count written with a point",
       "[" + file("FLOAT.ZIP", ", \"times_downloaded\": 3.0") + "]", recordLine("FLOAT.ZIP", "3")},
      {"the largest count Synchronet keeps",
       "[" + file("MANY.ZIP", ", \"times_downloaded\": 4294967295") + "]",
       recordLine("MANY.ZIP", "4.294967E+09")},
      {"nested values and other keys are passed over",
       "[{\"name\": \"NEST.ZIP\", \"auxdata\": {\"a\": [1, {\"name\": 5}]}, \"tags\": [\"x\"],"
       " \"desc\": \"d\", \"times_downloaded\": 7}]",
       recordLine("NEST.ZIP", "7")},
      {"compact output (-json=0) and a byte-order mark",
       "\xEF\xBB\xBF[{\"name\":\"A.ZIP\",\"desc\":\"d\",\"times_downloaded\":2},{\"name\":\"B."
       "ZIP\","
       "\"added\":1}]",
       recordLine("A.ZIP", "2") + recordLine("B.ZIP", "0")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Fresh services for each case, so that no list or record of one case is left for the next.
    FakeServices run;
    ReaderOutcome outcome = readList(run, c.list);
    EXPECT_EQ(outcome.failure, "");
    EXPECT_EQ(outcome.records, c.records);
  }
}

// Both patterns differ in case from what they match: "MAIN_*" drops the directory main_games and
// "*.nfo" drops INFO.NFO, though its directory utils is kept. That leaves TOOL.ZIP.
TEST(SynchronetReaderTest, DirectoriesAreLeftOutByTheirCode) {
  FakeServices run;
  listing::Exclusions exclusions;
  exclusions.addArea("MAIN_*");
  exclusions.addName("*.nfo");
  std::string list = "[" + file("GAME.ZIP", ", \"times_downloaded\": 5", "main_games") + "," +
                     file("TOOL.ZIP", ", \"times_downloaded\": 4", "utils") + "," +
                     file("INFO.NFO", ", \"times_downloaded\": 9", "utils") + "]";
  ReaderOutcome outcome = runReader(
      run,
      [&](listing::RecordSink& sink) {
        // The list is written inside the callback, just before the read that needs it, as this
        // test does not go through readList.
        writeFile(run.path("fl.json"), list);
        listing::readSynchronetList(run.files, "fl.json", sink);
      },
      &exclusions);
  EXPECT_EQ(outcome.failure, "");
  EXPECT_EQ(outcome.records, recordLine("TOOL.ZIP", "4"));
  // Files left out are not counted either: one is found, not three.
  EXPECT_EQ(outcome.row7, "Downloaded files found =  1");
}

TEST(SynchronetReaderTest, AListThatIsWrongFailsNamingIt) {
  const std::string list = "the file list \"FL.JSON\"" + foundAs("fl.json") + " ";
  // A file without times_downloaded does not bring this message by itself: NEVER.ZIP in the test
  // above has none and is read as 0.
  const std::string noCounts =
      list + "has no download counts; make it with jsexec filelist -all -desc -json";
  // Ends after the comma, where another file must follow. A.ZIP is complete by then, so its record
  // is expected along with the failure.
  const std::string truncated = "[" + file("A.ZIP", ", \"times_downloaded\": 2") + ",";
  // The cases add the value refused, in brackets: -1, 2.5 or a string. A count of 3.0 is whole and
  // passes, as the test above shows.
  const std::string notACount =
      list + "has a times_downloaded that is not a whole number of 0 or more";
  // The list's own name in a message that says what is wrong with something in it.
  const std::string in = "in \"FL.JSON\"" + foundAs("fl.json") + " ";
  // 1e400 is beyond double precision, while the 1e39 of the last case fits a double but not a
  // float, and so gets another message. The two \x82 before the number take one byte each in the
  // file but two each in UTF-8, so an offset counted in converted text would miss the place that
  // huge.find gives.
  const std::string huge = "[" + file("\x82\x82.ZIP", ", \"times_downloaded\": 1e400") + "]";
  // The size is not used for the record, yet a value no double can hold still fails the list. The
  // message says "a number" here, since it is not the count, and its offset is that of the minus
  // sign.
  const std::string hugeSize =
      "[{\"name\": \"A.ZIP\", \"desc\": \"d\", \"size\": -1" + std::string(400, '0') + "}]";
  struct Case {
    const char* what;
    std::string list;
    std::string failure;  // the message, or how it begins where it ends in "..."
    // What was written before the fault was met. Records go out as the list is read, so a fault
    // late in the list leaves the earlier files' records behind; by default none are expected.
    std::string records = "";
  } cases[] = {
      {"a list of plain strings (no detail option)", "[\"DOOM19S.ZIP\", \"OTHER.ZIP\"]", noCounts},
      {"objects made with -v alone", "[{\"name\": \"A.ZIP\", \"size\": 1, \"time\": 2}]", noCounts,
       recordLine("A.ZIP", "0")},
      // The JSON library's own words are not the sysop's.
      {"not JSON", "DOOM19S.ZIP 42\r\n", list + "is not valid JSON at byte offset 0"},
      {"a byte that no JSON holds", "[\x82]", list + "is not valid JSON at byte offset 1"},
      {"a syntax error after code page 437 names (offset 28: the last brace)",
       "[{\"name\": \"\x82\x82\", \"desc\": 1}, }", list + "is not valid JSON at byte offset 28",
       recordLine("\x82\x82", "0")},
      {"truncated JSON", truncated,
       list + "ends at byte " + std::to_string(truncated.size()) +
           " before its JSON is complete (was it cut short?)",
       recordLine("A.ZIP", "2")},
      {"truncated after a byte-order mark, counted from the file's first byte",
       "\xEF\xBB\xBF" + truncated,
       list + "ends at byte " + std::to_string(truncated.size() + 3) +
           " before its JSON is complete (was it cut short?)",
       recordLine("A.ZIP", "2")},
      // jsexec opens its list before it finds the board without files: a board of no file.
      {"an empty list", "", ""},
      {"blanks and line ends only", "  \r\n\t\n", ""},
      {"a byte-order mark alone", "\xEF\xBB\xBF", ""},
      {"a count too large for any number, after code page 437 names", huge,
       "a count " + in + "at byte " + std::to_string(huge.find("1e400")) + " is too large"},
      {"another number too large", hugeSize,
       "a number " + in + "at byte " + std::to_string(hugeSize.find("-1")) + " is too large"},
      {"an object, not an array", "{\"name\": \"A.ZIP\"}", list + "is not a JSON array of files"},
      {"a number among the files", "[1]",
       list + "is not a JSON array of files: it holds a number..."},
      {"a name that is not a string", "[{\"name\": 17, \"desc\": \"d\"}]",
       list + "has a file whose name is not a string near byte offset ..."},
      {"a file without a name", "[{\"desc\": \"d\"}]", list + "has a file without a name..."},
      {"a negative count", "[" + file("A.ZIP", ", \"times_downloaded\": -1") + "]",
       notACount + " (-1)..."},
      {"a fractional count", "[" + file("A.ZIP", ", \"times_downloaded\": 2.5") + "]",
       notACount + " (2.5)..."},
      {"a count that is a string", "[" + file("A.ZIP", ", \"times_downloaded\": \"3\"") + "]",
       notACount + " (a string)..."},
      {"a count beyond single precision", "[" + file("A.ZIP", ", \"times_downloaded\": 1e39") + "]",
       "number out of range in the file list \"FL.JSON\"" + foundAs("fl.json") + ": 1e39"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FakeServices run;
    ReaderOutcome outcome = readList(run, c.list);
    // These messages run on with details the case does not spell out, so the comparison stops
    // where the "..." stood. A failure shorter than that is compared whole and does not match.
    if (c.failure.ends_with("...")) {
      std::string begins = c.failure.substr(0, c.failure.size() - 3);
      EXPECT_EQ(outcome.failure.substr(0, begins.size()), begins) << outcome.failure;
    } else {
      EXPECT_EQ(outcome.failure, c.failure);
    }
    // Checked on failures too, to pin down how far the reading got.
    EXPECT_EQ(outcome.records, c.records);
  }
}

}  // namespace
