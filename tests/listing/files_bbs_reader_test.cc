// FILES.BBS with download counters: the counter styles of the counter tools and Maximus, the kind
// of counter each FILES.BBS takes by its entries' majority, entry lines and the lines that are
// not, a folder of file areas, and what the shortcuts (whole lines taken from the buffer, an
// area's entries held to its end, a file read whole, a line looked at without taking its words
// apart) leave, against the long ways (every line read in turn, the area read twice, each area
// read by itself, every word taken apart).
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "listing/board_readers.h"
#include "support/failure_of.h"
#include "support/fake_services.h"
#include "support/host.h"
#include "support/reader_run.h"
#include "support/temp_dir.h"

namespace {

using namespace testing_support;

// Runs the search and the reading together under runReader, so a failure in either reaches the
// caller as text in the outcome, beside the records made before it. The name may be that of a
// FILES.BBS or of a folder of areas. The defaults, 65,536 bytes of buffer and 4,194,304 bytes for
// entries waiting on their area's end, are what some tests shrink to force the slower routes.
ReaderOutcome readAreas(FakeServices& run, const std::string& name,
                        const listing::Exclusions& exclusions = {},
                        std::size_t bufferSize = 1 << 16, std::size_t pendingBytes = 1 << 22) {
  return runReader(
      run,
      [&](listing::RecordSink& sink) {
        listing::readFilesBbs(run.files, listing::findAreaFiles(run.files, name), sink, bufferSize,
                              pendingBytes);
      },
      &exclusions);
}

// Each line is read as a file of its own, so its bracket is the only vote and wins. An empty
// record means no entry, which differs from an entry whose counter is 0. In the Maximus line the
// size 301525 and the date 06-11-91 are stepped over and ( 3) gives 3; in "LATE.ZIP A game [12]"
// the word A already begins the description, so the count is 0. The 20 bytes of
// A-VERY-LONG-NAME.ZIP become 8 + 1 + 8 = 17.
TEST(FilesBbsReaderTest, EachCounterStyleAndEachKindOfLine) {
  struct Case {
    const char* what;
    std::string line;
    std::string record;  // "" when the line is no entry
  } cases[] = {
      {"ProBoard's counter", "PB_220.ZIP  [809]  Superb BBS program from Belgium !!!!",
       recordLine("PB_220.ZIP", "809")},
      {"ProBoard's two digits", "GAME.ZIP  [04]  A game", recordLine("GAME.ZIP", "4")},
      {"MPF after the size", "MPF11.ZIP 3417 [11] Most popular files v1.1",
       recordLine("MPF11.ZIP", "11")},
      {"MPF's cap", "BIG.ZIP 3417 [9999+] Most popular", recordLine("BIG.ZIP", "9999")},
      {"Maximus's default", "MAX200-1.LZH 301525 06-11-91 ( 3) 1/4 << Maximus CBCS 2.00",
       recordLine("MAX200-1.LZH", "3")},
      {"leading zeros", "ZERO.ZIP 1024 [0001] Counted once", recordLine("ZERO.ZIP", "1")},
      {"braces", "BRACE.ZIP {12} Text", recordLine("BRACE.ZIP", "12")},
      {"angle brackets", "ANGLE.ZIP <7> Text", recordLine("ANGLE.ZIP", "7")},
      {"blanks inside", "BLANK.ZIP [  42 ] Text", recordLine("BLANK.ZIP", "42")},
      {"Maximus's free-download flags", "FREE.ZIP /tb [5] Free", recordLine("FREE.ZIP", "5")},
      {"a size in K", "SIZE.ZIP 120K [6] Text", recordLine("SIZE.ZIP", "6")},
      {"a size in M", "MEGA.ZIP 1.2M (8) Text", recordLine("MEGA.ZIP", "8")},
      {"a date with slashes", "DATE.ZIP 05/01/24 [9] Text", recordLine("DATE.ZIP", "9")},
      {"a tab between the words", "TAB.ZIP\t[10]\tText", recordLine("TAB.ZIP", "10")},
      {"Night Owl's [0]", "NAME.ZIP      [0]  desc", recordLine("NAME.ZIP", "0")},
      {"no counter", "TESTFILE.ZIP This is a test file.", recordLine("TESTFILE.ZIP", "0")},
      {"only a name", "LONELY.ZIP", recordLine("LONELY.ZIP", "0")},
      {"a counter in the description is not read", "LATE.ZIP A game [12]",
       recordLine("LATE.ZIP", "0")},
      {"a counter without brackets is not read", "DLC.ZIP 0012 A game", recordLine("DLC.ZIP", "0")},
      {"other brackets are not read", "ODD.ZIP >5< A game", recordLine("ODD.ZIP", "0")},
      {"a bracket left open", "OPEN.ZIP [12 A game", recordLine("OPEN.ZIP", "0")},
      {"empty brackets", "EMPTY.ZIP [] A game", recordLine("EMPTY.ZIP", "0")},
      {"a name over 17 bytes keeps its first 8, \"~\" and its last 8",
       "A-VERY-LONG-NAME.ZIP [3] Text", recordLine("A-VERY-L~NAME.ZIP", "3")},
      {"a name of 17 bytes stays whole", "SEVENTEEN-BYTES.Z [3] Text",
       recordLine("SEVENTEEN-BYTES.Z", "3")},
      {"code page 437 bytes stay", "CAF\x82.ZIP [2] Text", recordLine("CAF\x82.ZIP", "2")},
      {"a name after !", "!BANG.ZIP [4] Text", recordLine("!BANG.ZIP", "4")},
      {"a name that begins with _", "_UNDER.ZIP [1]", recordLine("_UNDER.ZIP", "1")},
      {"a name that begins with #", "#HASH.ZIP [1]", recordLine("#HASH.ZIP", "1")},
      {"a name that begins with $", "$DOLLAR.ZIP [1]", recordLine("$DOLLAR.ZIP", "1")},
      {"a name that begins with a digit", "4DOS.ZIP [1]", recordLine("4DOS.ZIP", "1")},
      {"a continuation line", "                               continued [9]", ""},
      {"an extended description", "+ more text [9]", ""},
      {"a bar line", "| more text [9]", ""},
      {"a comment", "- Uploads of the week [9]", ""},
      {"a semicolon line", "; text [9]", ""},
      {"an indented entry", "  INDENT.ZIP [9]", ""},
      {"a tab first", "\tTABBED.ZIP [9]", ""},
      {"! before something else", "!;COMMENT [9]", ""},
      {"a letter above ASCII", "\x82T\x82.ZIP [9]", ""},
      {"an empty line", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FakeServices run;
    writeFile(run.path("FILES.BBS"), c.line + "\r\n");
    ReaderOutcome outcome = readAreas(run, "FILES.BBS");
    EXPECT_EQ(outcome.failure, "");
    EXPECT_EQ(outcome.records, c.record);
    // An entry counts as found even without a counter, so TESTFILE.ZIP gives 1 here though its
    // record says 0.
    EXPECT_EQ(outcome.found, c.record.empty() ? 0 : 1);
    // Row 7 stays empty when nothing was found; it does not show a 0.
    EXPECT_EQ(outcome.row7, c.record.empty() ? "" : "Downloaded files found =  1");
  }
}

// Each entry votes with the kind of its own counter, the kind with the most votes is read for the
// whole area, and counters of other kinds become 0 while their files stay in the records. In the
// first case square brackets get two votes and round ones one, so FX2000.ZIP gets 0 and not 1995.
// In the tie, angle brackets and braces have two votes each, and the angle bracket of A.ZIP came
// first.
TEST(FilesBbsReaderTest, TheCounterIsTheBracketMostEntriesCarry) {
  struct Case {
    const char* what;
    std::string bytes;
    std::string records;
  } cases[] = {
      {"a year in brackets in an area counted with [N]",
       "DOOM.ZIP [12] Doom\r\nFX2000.ZIP (1995) FastTracker 2\r\nQUAKE.ZIP [07] Quake\r\n",
       recordLine("DOOM.ZIP", "12") + recordLine("FX2000.ZIP", "0") + recordLine("QUAKE.ZIP", "7")},
      {"Maximus's ( N) against a [N] in a description's place",
       "MAX.LZH 301525 06-11-91 ( 3) Maximus\r\nFBBS.ZIP 1234 ( 12) FBBS\r\n"
       "REMIX.ZIP [2024] A remix\r\n",
       recordLine("MAX.LZH", "3") + recordLine("FBBS.ZIP", "12") + recordLine("REMIX.ZIP", "0")},
      {"as many of two kinds: the one met first",
       "A.ZIP <4> a\r\nB.ZIP {5} b\r\nC.ZIP {6} c\r\nD.ZIP <7> d\r\n",
       recordLine("A.ZIP", "4") + recordLine("B.ZIP", "0") + recordLine("C.ZIP", "0") +
           recordLine("D.ZIP", "7")},
      {"entries without any counter do not vote",
       "A.ZIP (1) a\r\nB.ZIP b\r\nC.ZIP c\r\nD.ZIP [2] d\r\nE.ZIP (3) e\r\n",
       recordLine("A.ZIP", "1") + recordLine("B.ZIP", "0") + recordLine("C.ZIP", "0") +
           recordLine("D.ZIP", "0") + recordLine("E.ZIP", "3")},
      {"a counter only in descriptions is none", "A.ZIP a [1]\r\nB.ZIP b (2)\r\n",
       recordLine("A.ZIP", "0") + recordLine("B.ZIP", "0")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FakeServices run;
    writeFile(run.path("FILES.BBS"), c.bytes);
    EXPECT_EQ(readAreas(run, "FILES.BBS").records, c.records);
  }
  // Each FILES.BBS has its own kind: an area counted with ( N) beside one counted with [N].
  FakeServices run;
  // MAX sorts before PB, which fixes the order of the records expected below.
  std::filesystem::create_directories(run.path("pb/MAX"));
  std::filesystem::create_directories(run.path("pb/PB"));
  // The [9] stands in ONE.ZIP's description and casts no vote, so round brackets win here by two
  // to one and TWO.ZIP gets 0.
  writeFile(run.path("pb/MAX/FILES.BBS"),
            "ONE.ZIP ( 3) one [9]\r\nTWO.ZIP [8] two\r\n"
            "SIX.ZIP ( 6) six\r\n");
  // Square brackets win here by two to one. Were the votes of both areas added up, there would be
  // three of each with a round bracket met first, and TEN.ZIP and ELEVEN.ZIP would get 0 and
  // SEVEN.ZIP 7.
  writeFile(run.path("pb/PB/FILES.BBS"),
            "TEN.ZIP [10] ten\r\nSEVEN.ZIP (7) seven\r\n"
            "ELEVEN.ZIP [11] eleven\r\n");
  EXPECT_EQ(readAreas(run, "pb").records,
            recordLine("ONE.ZIP", "3") + recordLine("TWO.ZIP", "0") + recordLine("SIX.ZIP", "6") +
                recordLine("TEN.ZIP", "10") + recordLine("SEVEN.ZIP", "0") +
                recordLine("ELEVEN.ZIP", "11"));
}

// The length 16 in the zero-byte case is needed because a string built from the bare literal would
// stop at its first zero. It takes in the 15 bytes written and the literal's own closing zero, so
// a zero byte stands after the last line end too. Ctrl-Z cuts off what follows: TWO.ZIP gives no
// record though its line is whole.
TEST(FilesBbsReaderTest, LineEndsAndTheFilesRules) {
  struct Case {
    const char* what;
    std::string bytes;
    std::string records;
  } cases[] = {
      {"CR LF", "ONE.ZIP [1]\r\nTWO.ZIP [2]\r\n",
       recordLine("ONE.ZIP", "1") + recordLine("TWO.ZIP", "2")},
      {"LF alone, as a Linux editor saves it", "ONE.ZIP [1]\nTWO.ZIP [2]\n",
       recordLine("ONE.ZIP", "1") + recordLine("TWO.ZIP", "2")},
      {"no line end at the end", "ONE.ZIP [1]\r\nTWO.ZIP [2]",
       recordLine("ONE.ZIP", "1") + recordLine("TWO.ZIP", "2")},
      {"a byte-order mark", "\xEF\xBB\xBFONE.ZIP [1]\r\n", recordLine("ONE.ZIP", "1")},
      {"zero bytes are dropped", std::string("ON\0E.ZIP [1\0]\r\n", 16),
       recordLine("ONE.ZIP", "1")},
      {"a Ctrl-Z ends the file", "ONE.ZIP [1]\r\n\x1ATWO.ZIP [2]\r\n", recordLine("ONE.ZIP", "1")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FakeServices run;
    // The file is made in lower case and asked for in capitals, so each case also needs the name
    // to be found whatever its case.
    writeFile(run.path("files.bbs"), c.bytes);
    EXPECT_EQ(readAreas(run, "FILES.BBS").records, c.records);
  }
}

// The order is that of the bytes in the path below the folder, so a nested area can come before
// the one that holds it: the A of ARCADE is 0x41, the f of files.bbs 0x66. A folder without files,
// as EMPTY is, adds nothing and is no failure.
TEST(FilesBbsReaderTest, AFolderIsReadAreaByAreaInTheOrderOfTheirPaths) {
  FakeServices run;
  namespace fs = std::filesystem;
  fs::create_directories(run.path("pb/GAMES/ARCADE"));
  fs::create_directories(run.path("pb/UTILS"));
  fs::create_directories(run.path("pb/EMPTY"));
  fs::create_directories(run.path("elsewhere"));
  writeFile(run.path("pb/FILES.BBS"), "TOP.ZIP [1]\r\n");
  writeFile(run.path("pb/GAMES/files.bbs"), "DOOM.ZIP [2]\r\n");
  writeFile(run.path("pb/GAMES/ARCADE/Files.Bbs"), "PACMAN.ZIP [3]\r\n");
  writeFile(run.path("pb/UTILS/FILES.BBS"), "PKZIP.EXE [4]\r\nARJ.EXE [5]\r\n");
  writeFile(run.path("pb/UTILS/FILES.TXT"), "OTHER.ZIP [6]\r\n");  // not an area's FILES.BBS
  // This list lies outside "pb" and can be reached only through the link, so a LINKED.ZIP among
  // the records would show that the link was followed.
  writeFile(run.path("elsewhere/FILES.BBS"), "LINKED.ZIP [7]\r\n");
  // Windows (and Wine) makes no symbolic links for every user.
  if (!hostIsWindows()) fs::create_directory_symlink(run.path("elsewhere"), run.path("pb/LINK"));

  // "GAMES/ARCADE/Files.Bbs" sorts before "GAMES/files.bbs"; the link to a folder is not followed.
  ReaderOutcome outcome = readAreas(run, "pb");
  EXPECT_EQ(outcome.failure, "");
  EXPECT_EQ(outcome.records, recordLine("TOP.ZIP", "1") + recordLine("PACMAN.ZIP", "3") +
                                 recordLine("DOOM.ZIP", "2") + recordLine("PKZIP.EXE", "4") +
                                 recordLine("ARJ.EXE", "5"));
  // The count runs over all the areas: 1 + 1 + 1 + 2 = 5.
  EXPECT_EQ(outcome.row7, "Downloaded files found =  5");

  // Areas are left out by the name of their folder; the top one is named as the folder is.
  listing::Exclusions exclusions;
  // Case does not matter, and only the area's own folder name is tested: GAMES goes, but ARCADE
  // inside it stays.
  exclusions.addArea("games");
  // The pattern fits the two letters of the top folder, which takes out TOP.ZIP but not the areas
  // below it.
  exclusions.addArea("P?");
  EXPECT_EQ(
      readAreas(run, "PB", exclusions).records,
      recordLine("PACMAN.ZIP", "3") + recordLine("PKZIP.EXE", "4") + recordLine("ARJ.EXE", "5"));

  std::vector<listing::AreaFile> areas = listing::findAreaFiles(run.files, "pb");
  // The top folder, ARCADE, GAMES and UTILS; EMPTY and the link are no areas. The size is asserted
  // because the lines below index the list.
  ASSERT_EQ(areas.size(), 4u);
  // The path shown keeps the spelling on the disk, Files.Bbs, and starts at the folder asked for,
  // while the area is the name of the last folder alone.
  EXPECT_EQ(areas[1].shown, "FILES.BBS \"pb/GAMES/ARCADE/Files.Bbs\"");
  EXPECT_EQ(areas[1].area, "ARCADE");
  EXPECT_EQ(areas[0].area, "pb");
}

TEST(FilesBbsReaderTest, WhatCannotBeReadFails) {
  FakeServices run;
  std::filesystem::create_directories(run.path("nothing/here"));
  // The line would be a proper entry, so it is only the file's name that keeps this folder from
  // being an area.
  writeFile(run.path("nothing/here/README.TXT"), "TEXT.ZIP [1]\r\n");
  EXPECT_EQ(failureOf([&] { listing::findAreaFiles(run.files, "nothing"); }),
            "no FILES.BBS in folder \"nothing\"");
  // The system's reason is taken from ENOENT and not written out, since its wording can differ
  // between hosts.
  EXPECT_EQ(failureOf([&] { listing::findAreaFiles(run.files, "MISSING.BBS"); }),
            "cannot open FILES.BBS \"MISSING.BBS\"" +
                testing_support::lookedFor(run.dir.path(), "MISSING.BBS") + ": " +
                testing_support::reasonText(ENOENT));

  // A count beyond single precision ends the reading there: row 7 counts the file, "file1.dat"
  // holds the records before it.
  writeFile(run.path("FILES.BBS"), "ONE.ZIP [1]\r\nHUGE.ZIP [" + std::string(40, '9') + "]\r\n");
  // Forty nines are close to 1e40, while single precision ends near 3.4e38.
  ReaderOutcome outcome = readAreas(run, "FILES.BBS");
  EXPECT_EQ(outcome.failure,
            "number out of range in FILES.BBS \"FILES.BBS\": " + std::string(40, '9'));
  EXPECT_EQ(outcome.records, recordLine("ONE.ZIP", "1"));
  EXPECT_EQ(outcome.row7, "Downloaded files found =  2");
}

// A random FILES.BBS of counter lines, descriptions, comments and odd bytes.
std::string randomFilesBbs(std::mt19937& random, int lines) {
  // The pieces are joined with nothing between them, so blanks come only from pieces that hold
  // some, and names, counters and signs run into each other. The lone \r puts a CR in the midst of
  // a line now and then.
  static const std::vector<std::string> pieces = {
      "PB_220.ZIP", "  [809] ", "[0042]", " 12345 ", "06-11-91", "( 3)",    "{7}",    "<12>",
      "/tb",        "(1995)",   "[8]",    "[9]",     "120K",     " desc ",  "+ more", "| bar",
      "-",          " ",        "\t",     "\x82",    "!",        "[9999+]", "[",      "]",
      "\r",         "9",        "_X",     "#",       "$"};
  std::string bytes;
  for (int i = 0; i < lines; ++i) {
    int words = 1 + static_cast<int>(random() % 6);
    for (int w = 0; w < words; ++w) bytes += pieces[random() % pieces.size()];
    // About one line in 40 grows by up to 299 bytes, far more than the smallest buffers of the
    // tests hold at once.
    if (random() % 40 == 0) bytes += std::string(random() % 300, 'x');
    // Added as a char, since a "\0" literal would append nothing.
    if (random() % 30 == 0) bytes += '\0';
    // About one line in five ends with a bare LF. As each line gets an end, text that a caller
    // appends starts a line of its own.
    bytes += random() % 5 == 0 ? "\n" : "\r\n";
  }
  return bytes;
}

// The winning kind of counter is known only at an area's end, so the entries either wait in memory
// or the area is read again once the kind is known. Both routes run on the same bytes and must
// leave the same failure, records, count and screen.
TEST(FilesBbsReaderTest, AnAreaReadTwiceLeavesWhatItsEntriesHeldUntilItsEndLeave) {
  // A fixed seed gives the same files on each run, so the round number in a failure message is
  // enough to find its bytes again.
  std::mt19937 random(2626);
  for (int round = 0; round < 60; ++round) {
    std::string bytes = randomFilesBbs(random, 20 + static_cast<int>(random() % 300));
    // Nine of the 60 rounds, 0, 7 and so on up to 56, end with a count beyond single precision.
    // Where square brackets win the vote, both routes have to stop at HUGE.ZIP, and AFTER.ZIP
    // would show up in the records if one of them read on.
    if (round % 7 == 0) bytes += "HUGE.ZIP [" + std::string(45, '9') + "]\r\nAFTER.ZIP [1]\r\n";
    SCOPED_TRACE(testing::Message() << "round " << round);
    FakeServices heldRun;
    writeFile(heldRun.path("FILES.BBS"), bytes);
    // With the default room of 4 MiB, the entries of so small a file can all wait for its end.
    ReaderOutcome held = readAreas(heldRun, "FILES.BBS");
    // Too little room to hold the entries: the area is read a second time for its records.
    for (std::size_t room : {0, 40, 700}) {
      FakeServices run;
      writeFile(run.path("FILES.BBS"), bytes);
      // The buffer shrinks too: at 61 bytes many lines run over its end, so lines have to be
      // pieced together in both readings.
      ReaderOutcome twice = readAreas(run, "FILES.BBS", {}, 61, room);
      EXPECT_EQ(twice.failure, held.failure) << room;
      EXPECT_EQ(twice.records, held.records) << room;
      EXPECT_EQ(twice.found, held.found) << room;
      // The consoles are compared as well, so reading an area a second time must not show on the
      // screen.
      EXPECT_TRUE(run.console.screen() == heldRun.console.screen()) << room;
    }
    // Stops after the first round that differs, so the messages are all about one file.
    if (testing::Test::HasFailure()) return;
  }
}

// Only the buffer size changes here; the room for waiting entries keeps its default. The 4-byte
// run is the yardstick, and each larger size must agree with it.
TEST(FilesBbsReaderTest, WholeLinesFromTheBufferLeaveWhatReadingEachLineLeaves) {
  std::mt19937 random(2020);
  for (int round = 0; round < 60; ++round) {
    std::string bytes = randomFilesBbs(random, 20 + static_cast<int>(random() % 400));
    if (round % 7 == 0) bytes += "HUGE.ZIP [" + std::string(45, '9') + "]\r\nAFTER.ZIP [1]\r\n";
    SCOPED_TRACE(testing::Message() << "round " << round);
    // A buffer of 4 bytes takes almost every line the long way, through the stream's runs.
    FakeServices longRun;
    writeFile(longRun.path("FILES.BBS"), bytes);
    ReaderOutcome longWay = readAreas(longRun, "FILES.BBS", {}, 4);
    // From one byte more than the yardstick up to the default of 65,536, so that a line may span
    // many fillings, cross from one to the next, or lie whole in the buffer.
    for (std::size_t bufferSize : {5, 61, 512, 4096, 1 << 16}) {
      FakeServices run;
      writeFile(run.path("FILES.BBS"), bytes);
      ReaderOutcome outcome = readAreas(run, "FILES.BBS", {}, bufferSize);
      EXPECT_EQ(outcome.failure, longWay.failure) << bufferSize;
      EXPECT_EQ(outcome.records, longWay.records) << bufferSize;
      EXPECT_EQ(outcome.found, longWay.found) << bufferSize;
      EXPECT_TRUE(run.console.screen() == longRun.console.screen()) << bufferSize;
    }
    if (testing::Test::HasFailure()) return;
  }
}

// Random lines of the kinds an entry's words may be: names, sizes, dates, flags, counters of each
// kind whole or broken, and descriptions.
std::string randomLine(std::mt19937& random) {
  // Beside whole words stand near misses that test where a counter may begin and end: [1+ is not
  // closed, [] has no digits, 12[5] has its bracket inside a word, [3]x goes on after it, and K is
  // a size without a number.
  static const std::vector<std::string> words = {
      "PB_220.ZIP", "!BANG.ZIP", "4DOS.ZIP", "12345", "06-11-91", "1/4", "120K",  "1.2M",
      ",5K",        "K",         "/b",       "/T",    "/tb",      "/x",  "[809]", "[04]",
      "( 3)",       "(  12 )",   "{7}",      "<12>",  "[9999+]",  "[1+", "[]",    "(1995)",
      "1991[",      "12[5]",     "-[3]",     "[3]x",  "desc",     "+",   "|",     ";",
      "\x82",       "_",         "#",        "$",     "[",        "(",   "9",     ":"};
  std::string line;
  // Zero to six words; zero gives the empty line.
  int count = static_cast<int>(random() % 7);
  for (int w = 0; w < count; ++w) {
    // The first word gets blanks or a tab before it in about one line of four, since a line that
    // begins so is no entry.
    if (w > 0 || random() % 4 == 0)
      line += random() % 5 == 0 ? "\t" : std::string(1 + random() % 3, ' ');
    line += words[random() % words.size()];
  }
  return line;
}

// Both functions look at the same string, and the name and counter they give are views into it.
// Their places are compared beside their text: in a line with [809] twice, the text alone would
// not tell which of the two was taken.
TEST(FilesBbsReaderTest, AQuickLookAtALineFindsWhatTakingItsWordsApartFinds) {
  std::mt19937 random(3131);
  for (int round = 0; round < 20000; ++round) {
    // Has to stay unchanged until the comparisons are done, since both results point into it.
    std::string line = randomLine(random);
    listing::FilesBbsLine general = listing::examineFilesBbsLine(line);
    listing::FilesBbsLine quick = listing::examineFilesBbsLineQuickly(line);
    EXPECT_EQ(quick.entry, general.entry) << line;
    EXPECT_EQ(quick.name, general.name) << line;
    EXPECT_EQ(quick.name.data(), general.name.data()) << line;
    EXPECT_EQ(quick.counter, general.counter) << line;
    // This holds for lines without a counter too: the two empty views must have the same data
    // pointer.
    EXPECT_EQ(quick.counter.data() == general.counter.data(), true) << line;
    EXPECT_EQ(quick.bracket, general.bracket) << line;
    if (testing::Test::HasFailure()) return;
  }
}

// A random FILES.BBS as a folder of areas may hold one: empty, or lines of every kind, with a
// byte-order mark, zero bytes or a Ctrl-Z here and there.
std::string randomAreaFile(std::mt19937& random) {
  // Five special shapes come up about once in eight times each; the other three times in eight
  // give a plain random list. No count made here goes beyond single precision, so the caller can
  // expect each reading to succeed.
  switch (random() % 8) {
    case 0:
      return "";
    case 1:
      // With 0 lines the file is the mark alone.
      return "\xEF\xBB\xBF" + randomFilesBbs(random, static_cast<int>(random() % 40));
    case 2:
      // A zero byte within the mark. The length 4 keeps it, as a string made from the bare literal
      // would end after one byte.
      return std::string("\xEF\0\xBB\xBF", 4) + randomFilesBbs(random, 5);
    case 3: {
      std::string bytes = randomFilesBbs(random, 30);
      // The + 1 lets the Ctrl-Z also fall behind the last byte; at offset 0 it leaves the area
      // without entries.
      bytes.insert(random() % (bytes.size() + 1), "\x1A");
      return bytes;
    }
    case 4: {
      std::string bytes;
      for (int i = static_cast<int>(random() % 60); i > 0; --i) {
        bytes += randomLine(random) + (random() % 3 == 0 ? "\n" : "\r\n");
      }
      return bytes;
    }
    default:
      return randomFilesBbs(random, static_cast<int>(random() % 200));
  }
}

// The folder is checked against an answer worked out here with std::filesystem: which lists there
// are, in what order and with what area names. The records and counts are then had in ways that
// must agree: each list read by itself, the folder read with the default sizes, and the folder
// read through a small buffer.
TEST(FilesBbsReaderTest, AFolderOfAreasReadFileByFileWholeLeavesWhatTheLongWaysLeave) {
  namespace fs = std::filesystem;
  // The bytes - and . sort before /, so "A-B/FILES.BBS" and "A.B/FILES.BBS" come before
  // "A/FILES.BBS". A walk that only sorted the folder names would put A first and give another
  // order.
  static const std::vector<std::string> folderNames = {"A", "A-B", "A.B", "B", "Z_1", "x y"};
  static const std::vector<std::string> listNames = {"FILES.BBS", "files.bbs", "Files.Bbs"};
  std::mt19937 random(3232);
  for (int round = 0; round < 40; ++round) {
    SCOPED_TRACE(testing::Message() << "round " << round);
    FakeServices run;
    // A tree of up to three levels below "board": each folder holds a FILES.BBS, another file, or
    // nothing but its folders.
    std::vector<std::string> folders = {"board"};
    // The list grows while it is walked, which is why it is indexed: push_back may move its
    // elements. The bound is tested only before each folder, so 13 folders can still grow to 19.
    for (std::size_t i = 0; i < folders.size() && folders.size() < 14; ++i) {
      // A folder such as "board/A/B/Z_1" has three slashes and gets no folders of its own.
      if (std::count(folders[i].begin(), folders[i].end(), '/') >= 3) continue;
      for (const std::string& name : folderNames) {
        if (random() % 4 == 0) folders.push_back(folders[i] + "/" + name);
      }
    }
    // Symbolic links (where the host makes them for every user): to a FILES.BBS elsewhere, which
    // stands for it, to nothing, and to another file, which is not one of the folder's files.
    fs::create_directories(run.path("elsewhere"));
    writeFile(run.path("elsewhere/LINKED.BBS"), randomAreaFile(random));
    bool links = !hostIsWindows();
    bool listed = false;
    for (const std::string& folder : folders) {
      fs::create_directories(run.path(folder));
      // Cases 4 to 6 make links and are drawn only where links can be made. The default takes 2
      // and 3, so a real list is written in about two folders of seven, or two of four without
      // links.
      switch (random() % (links ? 7 : 4)) {
        case 0:
          // A file but no list: below the top, such a folder has to turn up among the unlisted
          // ones, and NOT.ZIP must not turn up in the records.
          writeFile(run.path(folder + "/README.TXT"), "NOT.ZIP [1]\r\n");
          break;
        case 1:
          break;
        case 4:
          fs::create_symlink(run.path("elsewhere/LINKED.BBS"), run.path(folder + "/FILES.BBS"));
          listed = true;
          break;
        case 5:
          // The target does not exist, so the right name alone must not make this folder an area.
          fs::create_symlink(run.path("nowhere"), run.path(folder + "/files.bbs"));
          break;
        case 6:
          fs::create_symlink(run.path("elsewhere/LINKED.BBS"), run.path(folder + "/LINK.ZIP"));
          break;
        default:
          writeFile(run.path(folder + "/" + listNames[random() % listNames.size()]),
                    randomAreaFile(random));
          listed = true;
      }
    }
    // findAreaFiles fails for a folder without a single FILES.BBS, so one is put at the top when
    // the draw gave none.
    if (!listed) writeFile(run.path("board/FILES.BBS"), randomAreaFile(random));

    // Each FILES.BBS by itself, in the order of their paths below the folder.
    std::vector<std::pair<std::string, std::string>> lists;  // relative path, area
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(run.path("board"))) {
      std::string name = entry.path().filename().string();
      // is_regular_file looks through a link, so a linked list counts and a link to nothing does
      // not.
      if (!entry.is_regular_file() ||
          (name != "FILES.BBS" && name != "files.bbs" && name != "Files.Bbs")) {
        continue;
      }
      // generic_string puts / between folders on each host, so the sorting below does not depend
      // on the host's separator.
      std::string relative = entry.path().lexically_relative(run.path("board")).generic_string();
      std::string parent = fs::path(relative).parent_path().generic_string();
      // "A/B/FILES.BBS" gives the area B; a list at the top has no parent in its relative path and
      // takes the name "board".
      lists.emplace_back(relative, parent.empty() ? "board" : fs::path(parent).filename().string());
    }
    // A directory iterator gives its entries in no set order. Pairs sort by path first, and no
    // path comes twice.
    std::sort(lists.begin(), lists.end());
    // The folders below it that hold files (not links) but no FILES.BBS.
    std::vector<std::string> unlisted;
    for (const std::string& folder : folders) {
      if (folder == "board") continue;
      bool holdsList = false, holdsFiles = false;
      for (const fs::directory_entry& entry : fs::directory_iterator(run.path(folder))) {
        std::string name = entry.path().filename().string();
        if (name == "FILES.BBS" || name == "files.bbs" || name == "Files.Bbs") {
          // A link to nothing under a list's name sets neither flag: it is no list, and no file
          // either.
          holdsList = holdsList || entry.is_regular_file();
        } else {
          holdsFiles = holdsFiles || (entry.is_regular_file() && !entry.is_symlink());
        }
      }
      // "board/A/B" becomes "A/B", the form in which findAreaFiles shows it.
      if (holdsFiles && !holdsList) unlisted.push_back(folder.substr(std::string("board/").size()));
    }
    std::sort(unlisted.begin(), unlisted.end());
    std::vector<listing::UnlistedFolder> unlistedFound;
    std::vector<listing::AreaFile> areas =
        listing::findAreaFiles(run.files, "board", &unlistedFound);
    // Asserted, as the size of areas is further down, because the loops index one list by the
    // other's length.
    ASSERT_EQ(unlistedFound.size(), unlisted.size());
    for (std::size_t i = 0; i < unlisted.size(); ++i) {
      EXPECT_EQ(unlistedFound[i].shown, unlisted[i]);
    }
    ASSERT_EQ(areas.size(), lists.size());
    ReaderOutcome byItself;
    for (std::size_t i = 0; i < lists.size(); ++i) {
      EXPECT_EQ(areas[i].relative, lists[i].first);
      EXPECT_EQ(areas[i].area, lists[i].second);
      // Room 0 and a 61-byte buffer send each list down the long way. These runs share one
      // console, so only their records and counts are used.
      ReaderOutcome one = readAreas(run, "board/" + lists[i].first, {}, 61, 0);
      EXPECT_EQ(one.failure, "");
      byItself.records += one.records;
      byItself.found += one.found;
    }

    // A run of its own, whose console holds this one reading and can be compared below.
    FakeServices wholeRun;
    // Links are copied as links; following them would fail at a link to nothing. The copies still
    // point into the first run's folder, so that run has to outlive these.
    fs::copy(run.path("board"), wholeRun.path("board"),
             fs::copy_options::recursive | fs::copy_options::copy_symlinks);
    ReaderOutcome whole = readAreas(wholeRun, "board");
    EXPECT_EQ(whole.failure, "");
    EXPECT_EQ(whole.records, byItself.records);
    EXPECT_EQ(whole.found, byItself.found);
    // Through a buffer of a few bytes, the entries held to each area's end or each area read twice.
    for (std::size_t room : {std::size_t{1} << 22, std::size_t{0}}) {
      FakeServices longRun;
      fs::copy(run.path("board"), longRun.path("board"),
               fs::copy_options::recursive | fs::copy_options::copy_symlinks);
      ReaderOutcome longWay = readAreas(longRun, "board", {}, 61, room);
      EXPECT_EQ(longWay.failure, "") << room;
      EXPECT_EQ(longWay.records, whole.records) << room;
      EXPECT_EQ(longWay.found, whole.found) << room;
      // The screens can be compared because both runs read the folder in one go and under the same
      // name.
      EXPECT_TRUE(longRun.console.screen() == wholeRun.console.screen()) << room;
    }
    if (testing::Test::HasFailure()) return;
  }
}

}  // namespace
