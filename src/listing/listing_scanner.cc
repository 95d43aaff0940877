#include "listing/listing_scanner.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "listing/board_formats.h"
#include "listing/board_readers.h"
#include "listing/lines/line_scan.h"
#include "system/break_key/break_key.h"
#include "system/cp437.h"
#include "system/failure.h"
#include "system/file_system/file_name.h"
#include "system/file_system/file_system.h"
#include "system/files/files.h"
#include "system/files/line_reader.h"
#include "system/word_at_a_time.h"
#include "text/parse_number.h"
#include "text/thousands.h"

namespace listing {
namespace {

std::size_t leadingBlanks(std::string_view line) {
  const char* end = line.data() + line.size();
  return static_cast<std::size_t>(sys::firstOtherThan(line.data(), end, ' ') - line.data());
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The count text of a download line without its leading blanks: characters 13 to 17, fewer
// where the line ends earlier. When the marker begins the line and the count's digits run on past
// the 17th character, the count is read to the end of its digits ("# Downloads: 12345").
std::string_view countTextOf(std::string_view trimmed) {
  if (trimmed.size() < kCountStart) return {};
  constexpr std::size_t kFrom = kCountStart - 1;
  std::size_t end = kFrom + kCountWidth;
  if (trimmed.size() > end && isDigit(trimmed[end - 1]) && isDigit(trimmed[end]) &&
      trimmed.starts_with(kDownloadMarker)) {
    while (end < trimmed.size() && isDigit(trimmed[end])) ++end;
  }
  return trimmed.substr(kFrom, end - kFrom);
}

// The entry and download tests, told where the line's first "#" stands (npos: nowhere).
LineMeaning examine(std::string_view line, std::size_t hash) {
  LineMeaning meaning;
  bool download = false;
  for (; hash != std::string_view::npos && hash + kDownloadMarker.size() <= line.size();
       hash = line.find('#', hash + 1)) {
    if (line.compare(hash, kDownloadMarker.size(), kDownloadMarker) == 0) {
      download = true;
      break;
    }
  }
  // The cheap tests first: most lines are neither kind.
  if (!download && line.size() <= kEntryLineThreshold) return meaning;
  std::string_view trimmed = line.substr(leadingBlanks(line));
  if (trimmed.size() > kEntryLineThreshold && line.find('-') != std::string_view::npos) {
    meaning.entry = true;
    std::string_view columns = line.substr(0, kNameWidth);
    meaning.name = columns.substr(leadingBlanks(columns));
  }
  if (download) {
    meaning.download = true;
    meaning.countText = countTextOf(trimmed);
  }
  return meaning;
}

// Blanks, then digits only (perhaps none) for a whole number below 10,000,000: the value
// parseSingle gives, which cannot fail, and its record form, the digits without leading zeros.
bool plainCount(std::string_view countText, float& count, std::string_view& form) {
  std::size_t i = 0;
  while (i < countText.size() && countText[i] == ' ') ++i;
  while (i < countText.size() && countText[i] == '0') ++i;
  std::size_t first = i;
  if (countText.size() - first > 7) return false;
  std::uint32_t value = 0;
  for (; i < countText.size(); ++i) {
    unsigned digit = static_cast<unsigned char>(countText[i]) - unsigned{'0'};
    if (digit > 9) return false;
    value = value * 10 + digit;
  }
  count = static_cast<float>(value);
  form = first < countText.size() ? countText.substr(first) : std::string_view("0");
  return true;
}

// One scan of a listing: the scanner's state from line to line, and the records it hands on.
//
// Lines come two ways. The fast path (take) takes the lines of the stream's buffer that the line
// scan finds whole and plain (see line_scan.h) straight from the buffer; what shows the records
// may fall behind meanwhile and catches up before anything could tell: before the break key is
// honoured and before it returns (the stream may then wait or fail); the sink catches up itself
// before a step of its own that could tell. Any other line is read by the full line rules and
// taken by takeLine, after which it is up to date. So the screen, the files and the messages are
// those of reading line by line.
class ListingScan {
 public:
  // `source` names the listing in messages.
  ListingScan(RecordSink& sink, std::string_view source) : sink_(sink), source_(source) {}

  // The fast path: gives true when it took a line (each ends with a CR).
  bool take(sys::ReadStream& in) {
    const char* begin = in.data();
    const char* end = begin + in.available();
    const char* at = begin;
    LineEvent events[kEvents];
    for (;;) {
      LineScan scan = scanLines(at, end, events, kEvents);
      for (std::size_t i = 0; i < scan.events; ++i) takeEvent(at, events[i]);
      at += scan.taken;
      lines_ += scan.lines;
      if (!scan.more) break;
    }
    sink_.catchUp();
    in.advance(static_cast<std::size_t>(at - begin));
    return at != begin;
  }

  // Counts the lines of `line`, one read by the full line rules, as an editor numbers them: each
  // LF in it (which readLine keeps in the line) ends one; so does the CR that ended it
  // (`endedByCr`). The first of those LFs is remembered: an LF alone ends that line.
  void countLines(std::string_view line, bool endedByCr) {
    std::size_t lineFeeds = static_cast<std::size_t>(std::count(line.begin(), line.end(), '\n'));
    if (lineFeeds > 0 && firstLoneLineFeed_ == 0) firstLoneLineFeed_ = lines_ + 1;
    lines_ += lineFeeds + (endedByCr ? 1 : 0);
  }

  // One line read by the full line rules; `hash` is where its first "#" stands (npos: nowhere).
  void takeLine(std::string_view line, std::size_t hash) {
    LineMeaning meaning = examine(line, hash);
    if (meaning.entry) setCurrentName(meaning.name);
    if (!meaning.download) return;
    sys::checkBreak();
    ++downloads_;
    taken_ += sink_.take(name(), Count::toRead(meaning.countText, source_), {}) ? 1 : 0;
  }

  // The download lines met, and of them those whose records the sink took.
  std::uint64_t downloads() const { return downloads_; }
  std::uint64_t taken() const { return taken_; }
  // The lines ended so far.
  std::uint64_t lines() const { return lines_; }
  // The number of the first line that ends with an LF alone, or 0.
  std::uint64_t firstLoneLineFeed() const { return firstLoneLineFeed_; }

 private:
  static constexpr std::size_t kEvents = 256;

  void setCurrentName(std::string_view name) {
    currentNameLength_ = name.size() < kNameWidth ? name.size() : kNameWidth;
    std::memcpy(currentName_, name.data(), currentNameLength_);
  }
  std::string_view name() const { return std::string_view(currentName_, currentNameLength_); }

  void takeEvent(const char* base, const LineEvent& event) {
    if (sys::breakPending()) {
      sink_.catchUp();
      sys::checkBreak();
    }
    const char* line = base + event.start;
    if (event.entry()) {
      // An entry line is longer than the 12 columns of its name, whatever its leading blanks.
      std::size_t blanks = event.blanks() < kNameWidth ? event.blanks() : kNameWidth;
      std::memcpy(currentName_, line + blanks, kNameWidth);
      currentNameLength_ = kNameWidth - blanks;
    }
    if (!event.download()) return;
    ++downloads_;
    std::string_view countText =
        countTextOf(std::string_view(line + event.blanks(), event.length - event.blanks()));
    float count;
    std::string_view form;
    bool taken = plainCount(countText, count, form)
                     ? sink_.take(name(), Count(count, form), {})
                     : sink_.take(name(), Count::toRead(countText, source_), {});
    taken_ += taken ? 1 : 0;
  }

  RecordSink& sink_;
  std::string_view source_;
  std::uint64_t downloads_ = 0;
  std::uint64_t taken_ = 0;
  std::uint64_t lines_ = 0;
  std::uint64_t firstLoneLineFeed_ = 0;
  // The name from the last file-entry line: at most 12 bytes, kept without a heap string.
  char currentName_[kNameWidth] = {};
  std::size_t currentNameLength_ = 0;
};

// Whether the listing `path`, a file that can be read again, begins with lines that a FILES.BBS
// with download counters has: an entry with a number in brackets in the counter's place.
bool looksLikeFilesBbs(sys::Files& files, const std::string& path) {
  constexpr int kLinesLookedAt = 1000;
  if (files.deviceNamed(path) != sys::Device::kNone) return false;
  files.openForReading(1, path, "listing");
  bool found = false;
  if (files.readsRegularFile(1)) {
    sys::ReadStream& in = files.reader(1);
    in.skipUtf8Mark();
    static constexpr sys::RunStops kLineEnd("\n");
    std::string line;
    for (int lines = 0; lines < kLinesLookedAt && !found && !in.atEnd(); ++lines) {
      line.clear();
      if (in.readRun(line, kLineEnd, sys::kMaxTextLength) == sys::ReadStream::kLong) break;
      if (!line.empty() && line.back() == '\r') line.pop_back();
      found = examineFilesBbsLine(line).bracket != 0;
    }
  }
  files.closeFile(1);
  return found;
}

// The listing as the board's store.
class ListingStore final : public BoardStore {
 public:
  explicit ListingStore(std::string path) : path_(std::move(path)) {}
  void read(sys::Files& files, RecordSink& sink, std::vector<std::string>* warnings) override {
    std::uint64_t downloads = scanListing(files, path_, sink, warnings);
    if (downloads == 0 && looksLikeFilesBbs(files, path_)) {
      sys::fail("no download lines in " + files.describe("listing", path_) +
                " (a FILES.BBS? read it with --from files-bbs)");
    }
  }

 private:
  std::string path_;
};

// The first bytes of an SQLite database.
constexpr std::string_view kSqliteHeader("SQLite format 3\0", 16);
// The most bytes looked at for the first one other than blanks and line ends.
constexpr std::size_t kBytesLookedAt = 1 << 16;

// What another board's store begins with, where `bytes` are the first of a listing: "an SQLite
// database", "JSON", or nothing.
std::string_view storeKindOf(std::string_view bytes, bool& more) {
  more = false;
  if (bytes.starts_with(kSqliteHeader)) return "an SQLite database";
  if (bytes.starts_with(sys::ReadStream::kUtf8Mark)) bytes.remove_prefix(3);
  std::size_t first = bytes.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) {
    more = true;
    return {};
  }
  return bytes[first] == '[' || bytes[first] == '{' ? "JSON" : "";
}

}  // namespace

LineMeaning examineLine(std::string_view line) { return examine(line, line.find('#')); }

// A listing that is another board's store was given without its --from. Anything else about the
// listing is checked only when it is read, as it always was: one that cannot be opened here fails
// there.
std::unique_ptr<BoardStore> checkListing(sys::Files& files, const std::string& path) {
  sys::ResolvedName listing = files.resolveName(path);
  sys::FileSystem& fileSystem = files.fileSystem();
  sys::FileStatus status;
  // Only a regular file is looked into: a pipe's bytes are read once, by the scan. A file that
  // cannot be opened or read here is left for the scan to report.
  if (listing.device != sys::Device::kNone || fileSystem.status(listing.hostPath, status) < 0 ||
      !status.regular) {
    return std::make_unique<ListingStore>(path);
  }
  int fd = fileSystem.open(listing.hostPath, sys::FileSystem::OpenMode::kRead);
  if (fd < 0) return std::make_unique<ListingStore>(path);
  std::string bytes;
  std::string_view kind;
  for (bool more = true; more && bytes.size() < kBytesLookedAt;) {
    char buffer[4096];
    ssize_t got = fileSystem.read(fd, buffer, sizeof buffer);
    if (got <= 0) break;
    bytes.append(buffer, static_cast<std::size_t>(got));
    kind = storeKindOf(bytes, more);
    // A header of 16 bytes may come in more than one read.
    more = more || (bytes.size() < kSqliteHeader.size() && kind.empty());
  }
  fileSystem.close(fd);
  if (kind == "JSON") {
    sys::fail(listing.described("listing") + " is JSON; read a file list with --from synchronet");
  }
  if (!kind.empty()) {
    sys::fail(listing.described("listing") + " is " + std::string(kind) +
              "; read a board's database with --from enigma");
  }
  return std::make_unique<ListingStore>(path);
}

// The byte-order marks of UTF-16 text, which a Windows editor may write ("Unicode").
constexpr std::string_view kUtf16LittleEndianMark = "\xFF\xFE";
constexpr std::string_view kUtf16BigEndianMark = "\xFE\xFF";

std::uint64_t scanListing(sys::Files& files, const std::string& listingPath, RecordSink& sink,
                          std::vector<std::string>* warnings) {
  files.openForReading(1, listingPath, "listing");
  std::string listing = files.describe("listing", listingPath);
  sys::ReadStream& in = files.reader(1);
  // A listing saved as "Unicode" would read as a listing of nothing.
  if (in.startsWith(kUtf16LittleEndianMark) || in.startsWith(kUtf16BigEndianMark)) {
    sys::fail(listing + " is UTF-16 text; save it as code page 437 (ANSI or OEM)");
  }
  // A listing saved as UTF-8 (with its byte-order mark) is read line by line in code page 437.
  bool utf8 = in.startsWith(sys::ReadStream::kUtf8Mark);
  in.skipUtf8Mark();
  sink.begin(listing);
  ListingScan scan(sink, listing);
  // Whether the listing holds a CR or an LF anywhere: one with LF bytes and not one CR was
  // written with LF line ends; one with both has lines that a Linux tool added.
  bool crSeen = false, lfSeen = false;
  auto failLineEnds = [&] {
    if (!crSeen) sys::fail(listing + " has LF line ends; lines must end with CR LF");
    sys::fail("line " + std::to_string(scan.firstLoneLineFeed()) + " of " + listing +
              " ends with LF alone; lines must end with CR LF");
  };
  std::string line;
  for (;;) {
    sys::checkBreak();
    if (in.atEnd()) break;
    if (!utf8) {
      if (scan.take(in)) crSeen = true;
      if (in.atEnd()) break;
    }
    // The line the fast path left, read by the full line rules.
    bool endedByCr = false;
    bool whole = sys::readLineWithin(in, line, crSeen, &endedByCr);
    scan.countLines(line, endedByCr);
    if (line.find('\n') != std::string::npos) lfSeen = true;
    if (!whole) {
      if (lfSeen) failLineEnds();
      sys::fail("line longer than 32767 bytes in " + listing);
    }
    if (utf8 && std::any_of(line.begin(), line.end(),
                            [](char c) { return static_cast<unsigned char>(c) > 0x7F; })) {
      line = sys::utf8ToCp437(line);
    }
    scan.takeLine(line, line.find('#'));
  }
  // Text after a Ctrl-Z is never read, as DOS reads text: the sysop hears of what it held.
  if (warnings != nullptr && !lfSeen && in.endedAtCtrlZ() && files.readsRegularFile(1)) {
    bool more = false;
    std::uint64_t after = in.readAfterCtrlZ(more);
    if (more) {
      warnings->push_back(listing + " ends at a Ctrl-Z on line " +
                          std::to_string(scan.lines() + 1) + "; " + text::withThousands(after) +
                          " bytes after it were not read");
    }
  }
  files.closeFile(1);
  sink.finish();
  if (lfSeen) failLineEnds();
  return scan.downloads();
}

}  // namespace listing
