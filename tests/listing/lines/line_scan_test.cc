/*
 * Checks scanLines, on each available path, against a plain model that cuts and judges one line at
 * a time. expectedScan works out the answer, scanned runs the real scan in a tightly sized buffer,
 * and expectSame compares the two. Random listings cover the broad run of input, a table covers
 * line ends and length limits, and another test takes a scan up again from where it stopped. A
 * scan may stop early for two reasons, a full event list or bytes that readLine must handle, and
 * the results have to tell these apart.
 */
#include "listing/lines/line_scan.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "listing/listing_scanner.h"
#include "support/random_listing.h"

namespace {

using listing::LineEvent;
using listing::LineScan;
using listing::LineScanPath;

// The events hold just those the scan gave, so their number equals scan.events; both functions
// below keep to that.
struct Scanned {
  LineScan scan;
  std::vector<LineEvent> events;
};

// What a scan must give, worked out a line at a time: lines as readLine cuts them while they end
// with a CR that another byte follows and hold no LF and no zero byte, up to 4,095 bytes long,
// with the meaning the entry and download tests give them, and how many.
Scanned expectedScan(std::string_view bytes, std::size_t capacity) {
  // The fields are the bytes taken, the number of events, whether the event list filled up, and
  // the lines taken.
  Scanned result{{0, 0, false, 0}, {}};
  std::size_t at = 0;
  while (at < bytes.size()) {
    // The length 3 keeps the zero byte in the set, which a bare literal would lose. Whichever of
    // the three comes first decides: an LF or a zero byte stops the scan before its line.
    std::size_t end = bytes.find_first_of(std::string_view("\r\n\0", 3), at);
    if (end == std::string_view::npos || bytes[end] != '\r' || end + 1 == bytes.size() ||
        end - at > 4095) {
      break;
    }
    std::string_view line = bytes.substr(at, end - at);
    // CR LF takes two bytes and a lone CR one, so CR CR LF gives an extra empty line. The byte
    // read here exists, as a CR at the very end has stopped the loop above.
    std::size_t next = bytes[end + 1] == '\n' ? end + 2 : end + 1;
    ++result.scan.lines;
    listing::LineMeaning meaning = listing::examineLine(line);
    if (meaning.entry || meaning.download) {
      // A line of blanks only would give npos, so its whole length is used. The number shares a
      // 16-bit field with the two flags, and the limit of 4,095 bytes keeps it within the low 12
      // bits.
      std::size_t blanks = line.find_first_not_of(' ');
      if (blanks == std::string_view::npos) blanks = line.size();
      result.events.push_back(
          LineEvent{static_cast<std::uint32_t>(at), static_cast<std::uint16_t>(line.size()),
                    static_cast<std::uint16_t>(blanks | (meaning.entry ? LineEvent::kEntry : 0) |
                                               (meaning.download ? LineEvent::kDownload : 0))});
      // A full list ends the scan at once, even when no bytes are left, and taken then points
      // behind the line just reported. The capacity has to be at least 1 for this to work.
      if (result.events.size() == capacity) {
        result.scan = LineScan{next, result.events.size(), true, result.scan.lines};
        return result;
      }
    }
    at = next;
  }
  result.scan = LineScan{at, result.events.size(), false, result.scan.lines};
  return result;
}

// A scan of `bytes` by `path` from a buffer that holds exactly them, placed `offset` bytes into
// an allocation, so that a read past either end shows (in the sanitizer build).
Scanned scanned(LineScanPath path, std::string_view bytes, std::size_t capacity,
                std::size_t offset) {
  // No spare bytes follow the copy, and the offset varies the address at which the scan begins.
  auto buffer = std::make_unique<char[]>(offset + bytes.size());
  char* begin = buffer.get() + offset;
  // An empty view may hold a null pointer, which memcpy must not be given even for 0 bytes.
  if (!bytes.empty()) std::memcpy(begin, bytes.data(), bytes.size());
  Scanned result{{0, 0, false, 0}, std::vector<LineEvent>(capacity)};
  result.scan =
      listing::scanLines(path, begin, begin + bytes.size(), result.events.data(), capacity);
  // Drops the slots that the scan left unused, so that the sizes can be compared.
  result.events.resize(result.scan.events);
  return result;
}

// Returns nothing because ASSERT_EQ needs a void function. A failed assertion leaves only this
// function, so the caller has to ask HasFailure itself.
void expectSame(const Scanned& actual, const Scanned& expected) {
  EXPECT_EQ(actual.scan.taken, expected.scan.taken);
  EXPECT_EQ(actual.scan.more, expected.scan.more);
  EXPECT_EQ(actual.scan.lines, expected.scan.lines);
  ASSERT_EQ(actual.events.size(), expected.events.size());
  for (std::size_t i = 0; i < expected.events.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(actual.events[i].start, expected.events[i].start);
    EXPECT_EQ(actual.events[i].length, expected.events[i].length);
    EXPECT_EQ(actual.events[i].kind, expected.events[i].kind);
  }
}

// kNone cannot be among these, since it takes no line and the tests that loop over them expect
// lines.
std::vector<LineScanPath> paths() { return listing::availableLineScanPaths(); }

using listing::nameOf;

TEST(LineScan, EveryPathFindsTheLinesThatReadingLineByLineFinds) {
  std::mt19937 random(1402);
  for (int round = 0; round < 300; ++round) {
    // Five rates against a flag set every seventh round: each pairing comes up within 35 rounds.
    int oddPercent = std::vector<int>{0, 2, 10, 40, 100}[round % 5];
    std::string listing =
        testing_support::randomListing(random, 50 + random() % 300, oddPercent, round % 7 == 0);
    // Cut anywhere, so that lines cross the end of the bytes and the blocks in every way.
    std::string_view bytes(listing);
    bytes = bytes.substr(0, bytes.size() - random() % (bytes.size() / 4 + 1));
    // A capacity of 1 stops after each event, while 100,000 is meant to leave the list unfilled.
    std::size_t capacity = std::vector<std::size_t>{1, 2, 5, 64, 256, 100000}[random() % 6];
    Scanned expected = expectedScan(bytes, capacity);
    for (LineScanPath path : paths()) {
      SCOPED_TRACE(testing::Message() << nameOf(path) << " round " << round);
      // The offset is drawn once for each path, so the listings of later rounds depend on how many
      // paths the machine offers.
      expectSame(scanned(path, bytes, capacity, random() % 64), expected);
      if (testing::Test::HasFailure()) return;
    }
  }
}

// Scans taken up where the last one stopped cover the bytes as one scan does.
TEST(LineScan, AScanTakenUpAgainGoesOnWhereTheLastStopped) {
  std::mt19937 random(7);
  std::string listing = testing_support::randomListing(random, 2000, 0, false);
  Scanned whole = expectedScan(listing, listing.size());
  for (LineScanPath path : paths()) {
    SCOPED_TRACE(nameOf(path));
    // Room for three events makes the scan stop again and again.
    std::vector<LineEvent> events(3);
    std::vector<std::size_t> starts;
    std::size_t at = 0;
    for (;;) {
      LineScan scan = listing::scanLines(path, listing.data() + at, listing.data() + listing.size(),
                                         events.data(), events.size());
      // Starts count from where each scan began, so at is added before it moves on. If the last
      // event just fills the list, more is still true and one further scan finds nothing.
      for (std::size_t i = 0; i < scan.events; ++i) starts.push_back(at + events[i].start);
      at += scan.taken;
      if (!scan.more) break;
    }
    EXPECT_EQ(at, whole.scan.taken);
    ASSERT_EQ(starts.size(), whole.events.size());
    for (std::size_t i = 0; i < starts.size(); ++i) EXPECT_EQ(starts[i], whole.events[i].start);
  }
}

struct Case {
  const char* what;
  std::string bytes;
  std::size_t taken;  // the bytes the scan takes
  std::vector<std::uint16_t> kinds;
};

TEST(LineScan, LineEndsAndTheBytesThatNeedReadLinesRules) {
  const std::string entry = "ROCKET.ZIP     12345  09-14-92  " + std::string(42, 'a');  // 74
  const std::string download = std::string(31, ' ') + "# Downloads: 37";
  const auto kEntry = LineEvent::kEntry;
  // A download line with 31 blanks before its text carries that number in the low bits beside the
  // flag.
  const auto kDownload = static_cast<std::uint16_t>(LineEvent::kDownload | 31);
  // With e = 74 and d = 46, the first case takes 74 + 2 + 46 + 2 = 124 bytes and leaves the x, a
  // line without its end. The 4,095-byte case is 4083 + 12 bytes and a CR LF, 4097 in all.
  const std::size_t e = entry.size(), d = download.size();
  const std::vector<Case> cases = {
      {"CR LF", entry + "\r\n" + download + "\r\nx", e + 2 + d + 2, {kEntry, kDownload}},
      {"a lone CR ends a line",
       entry + "\r" + download + "\rx",
       e + 1 + d + 1,
       {kEntry, kDownload}},
      {"CR CR LF is an empty line between",
       entry + "\r\r\n" + download + "\r\nx",
       e + 3 + d + 2,
       {kEntry, kDownload}},
      {"an LF in a line is left to readLine",
       entry + "\r\n" + download + "\n\r\n",
       e + 2,
       {kEntry}},
      {"LF CR is left to readLine", download + "\n\r" + entry + "\r\n", 0, {}},
      {"a zero byte is left to readLine",
       entry + "\r\n" + download + std::string(1, '\0') + "\r\n",
       e + 2,
       {kEntry}},
      {"the last CR needs a byte after it", entry + "\r\n" + download + "\r", e + 2, {kEntry}},
      {"a line without its end", entry + "\r\n" + download, e + 2, {kEntry}},
      {"Ctrl-Z is a byte like any other",
       entry + "\x1A\r\n" + download + "\r\nx",
       e + 3 + d + 2,
       {kEntry, kDownload}},
      {"4,095 bytes",
       std::string(4083, '-') + "# Downloads:" + "\r\n",
       4097,
       {LineEvent::kEntry | LineEvent::kDownload}},
      {"4,096 bytes are left to readLine", std::string(4096, 'a') + "\r\n", 0, {}},
      {"over 32,767 bytes are left to readLine", std::string(40000, '-') + "\r\n", 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (LineScanPath path : paths()) {
      SCOPED_TRACE(nameOf(path));
      // Room for 16 events is more than a case needs, so a full list does not end these scans.
      Scanned result = scanned(path, c.bytes, 16, 0);
      EXPECT_EQ(result.scan.taken, c.taken);
      std::vector<std::uint16_t> kinds;
      for (const LineEvent& event : result.events) kinds.push_back(event.kind);
      EXPECT_EQ(kinds, c.kinds);
    }
  }
}

// With kNone both lines, though well formed, are left for reading one at a time.
TEST(LineScan, TheLongWayTakesNoLine) {
  std::string listing = "# Downloads: 1\r\n# Downloads: 2\r\n";
  Scanned result = scanned(LineScanPath::kNone, listing, 16, 0);
  EXPECT_EQ(result.scan.taken, 0u);
  EXPECT_TRUE(result.events.empty());
}

}  // namespace
