#include "rank/listing_scanner.h"

#include <bit>
#include <cstdint>
#include <cstring>

#include "layout/screen_layout.h"
#include "rank/work_files.h"
#include "system/break_key.h"
#include "system/failure.h"
#include "text/number_form.h"
#include "text/parse_number.h"
#include "text/record_line.h"

namespace rank {
namespace {

constexpr std::uint64_t kOnes = 0x0101010101010101u;
constexpr std::uint64_t kHighBits = 0x8080808080808080u;

std::uint64_t load(const char* p) {
  std::uint64_t word;
  std::memcpy(&word, p, sizeof word);
  return word;
}

std::size_t leadingBlanks(std::string_view line) {
  std::size_t blanks = 0;
  while (blanks + 8 <= line.size() && load(line.data() + blanks) == ' ' * kOnes) blanks += 8;
  while (blanks < line.size() && line[blanks] == ' ') ++blanks;
  return blanks;
}

// The first byte below 0x0E (CR, LF, zero bytes and a few other controls) in [from, end), or
// `end`, eight bytes at a time where words are little-endian.
const char* findControl(const char* from, const char* end) {
  const char* p = from;
  if constexpr (std::endian::native == std::endian::little) {
    for (; p + 8 <= end; p += 8) {
      std::uint64_t word = load(p);
      // Exact for the lowest byte below 0x0E, the first in memory; the flags above it may be
      // borrows, which is why only that one counts.
      std::uint64_t flags = (word - 0x0E * kOnes) & ~word & kHighBits;
      if (flags != 0) return p + static_cast<std::size_t>(std::countr_zero(flags)) / 8;
    }
  }
  for (; p < end; ++p) {
    if (static_cast<unsigned char>(*p) < 0x0E) return p;
  }
  return end;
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
    if (trimmed.size() >= kCountStart) {
      meaning.countText = trimmed.substr(kCountStart - 1, kCountWidth);
    }
  }
  return meaning;
}

const char* find(const char* from, const char* end, char byte) {
  const void* at = std::memchr(from, byte, static_cast<std::size_t>(end - from));
  return at == nullptr ? end : static_cast<const char*>(at);
}

// Takes the lines of the stream's buffer that lie whole in it and hold neither LF nor zero
// bytes straight from the buffer, handing each to `take(line, position of its first "#")`. Stops at
// the first line that needs readLine's rules (or crosses the buffer's end), leaving it unread.
// Gives true when it took a line (each ends with a CR).
template <typename Take>
bool takePlainLines(sys::ReadStream& in, Take&& take) {
  const char* begin = in.data();
  const char* end = begin + in.available();
  const char* p = begin;
  const char* hash = find(p, end, '#');
  for (;;) {
    // The line ends at the first CR; an LF or zero byte before it needs readLine's rules.
    const char* cr = findControl(p, end);
    while (cr < end && *cr != '\r' && *cr != '\n' && *cr != '\0') cr = findControl(cr + 1, end);
    if (cr + 1 >= end || *cr != '\r' || cr - p > sys::kMaxTextLength) break;
    take(std::string_view(p, static_cast<std::size_t>(cr - p)),
         hash < cr ? static_cast<std::size_t>(hash - p) : std::string_view::npos);
    p = cr[1] == '\n' ? cr + 2 : cr + 1;
    if (hash < p) hash = find(p, end, '#');
    sys::checkBreak();
  }
  in.advance(static_cast<std::size_t>(p - begin));
  return p != begin;
}

// Brings `form`, the print form of `count - 1`, to that of `count`. Below 10,000,000 the count is
// its plain digits between two blanks and grows by one each time, so a digit or two change.
void showCount(std::string& form, float count) {
  if (form.empty() || count >= 1e7f) {
    form.clear();
    text::appendPrintForm(form, count);
    return;
  }
  std::size_t i = form.size() - 2;
  while (i >= 1 && form[i] == '9') form[i--] = '0';
  if (i >= 1) {
    ++form[i];
  } else {
    form.insert(1, 1, '1');
  }
}

}  // namespace

LineMeaning examineLine(std::string_view line) { return examine(line, line.find('#')); }

float scanListing(sys::Services& services, const std::string& listingPath,
                  ThinningForecast* forecast) {
  sys::Console& console = services.console;
  sys::Files& files = services.files;
  console.locate(layout::kScanning.row, 1);
  console.writeLine(layout::kScanning.text);

  files.openForReading(1, listingPath, "listing");
  files.openForWriting(2, kRecordFile);
  std::string listing = files.describe("listing", listingPath);
  sys::ReadStream& in = files.reader(1);
  sys::WriteStream& out = files.writer(2);
  ScannerState state;
  std::string counter;
  bool counterShown = false;
  auto take = [&](std::string_view line, std::size_t hash) {
    LineMeaning meaning = examine(line, hash);
    if (meaning.entry) state.setCurrentName(meaning.name);
    if (!meaning.download) return;
    state.downloadsFound += 1;
    if (!counterShown) {
      console.setColor(layout::kDownloadsFound.foreground, layout::kBackground);
      console.locate(layout::kDownloadsFound.row, 1);
      console.writeText(layout::kDownloadsFound.text);
      counterShown = true;
    } else {
      // Nothing else writes to the console during the scan, so the colour and the label are
      // still in place from the last download line: writing them again would change nothing.
      console.locate(layout::kDownloadsFound.row,
                     1 + static_cast<int>(layout::kDownloadsFound.text.size()));
    }
    showCount(counter, state.downloadsFound);
    console.writeLine(counter);
    float count = text::parseSingle(meaning.countText, listing);
    text::writeRecord(out, {state.name(), count});
    if (forecast != nullptr) forecast->add(state.name(), count);
  };
  // Whether the listing holds a CR or an LF anywhere: one with LF bytes and not one CR was
  // written with LF line ends.
  bool crSeen = false, lfSeen = false;
  auto failLineEnds = [&] { sys::fail(listing + " has LF line ends; lines must end with CR LF"); };
  std::string line;
  for (;;) {
    sys::checkBreak();
    if (in.atEnd()) break;
    if (takePlainLines(in, take)) crSeen = true;
    if (in.atEnd()) break;
    // The line the fast path left, read by the full line rules.
    if (!sys::readLineWithin(in, line, crSeen)) {
      if (!crSeen && line.find('\n') != std::string::npos) failLineEnds();
      sys::fail("line longer than 32767 bytes in " + listing);
    }
    if (line.find('\n') != std::string::npos) lfSeen = true;
    take(line, line.find('#'));
  }
  files.closeFile(1);
  files.closeFile(2);
  if (lfSeen && !crSeen) failLineEnds();
  if (state.downloadsFound == 0) sys::fail("no download lines in " + listing);
  return state.downloadsFound;
}

}  // namespace rank
