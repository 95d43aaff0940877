// Fuzzes the listing scanner on any bytes. Each line (as the reference reader splits the listing)
// must get the meaning the entry and download tests give it; then the run's reading of a listing
// runs over the bytes as a listing file in a temporary directory, and when it succeeds
// "file1.dat" must hold exactly one record per download line, with the name and count the scan
// saw.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "fuzz_check.h"
#include "listing/listing_scanner.h"
#include "reference_reader.h"
#include "run/reading/board_reading.h"
#include "run/screen/progress_screen.h"
#include "scratch_run.h"
#include "system/commands/built_in_interpreter.h"
#include "system/commands/command_interpreter.h"
#include "system/cp437.h"
#include "system/failure.h"
#include "system/services.h"
#include "system/user/run_user.h"
#include "text/number_form.h"
#include "text/parse_number.h"

namespace {

using fuzz::Record;

constexpr const char* kListing = "LISTING.TXT";
constexpr std::size_t kBufferSize = 61;  // small and odd, so that lines cross refills

std::string_view withoutLeadingBlanks(std::string_view line) {
  std::size_t start = line.find_first_not_of(' ');
  return start == std::string_view::npos ? std::string_view() : line.substr(start);
}

// What scanListing did with the listing: its result, or that it failed, and the records that
// "file1.dat" holds afterwards, read back one name and one count at a time.
struct ScanResult {
  bool failed = false;
  bool unreadable = false;  // reading "file1.dat" back failed
  float found = 0;
  std::vector<Record> records;
};

ScanResult scan(std::string_view bytes) {
  fuzz::InScratchDirectory inScratch;
  fuzz::writeWhole(kListing, bytes);
  fuzz::ScratchServices scratch(kBufferSize);
  std::unique_ptr<sys::CommandInterpreter> interpreter =
      sys::makeBuiltInInterpreter(scratch.files, scratch.console);
  sys::Services services{scratch.console, scratch.files,      scratch.outputs,
                         *interpreter,    sys::hostRunUser(), scratch.clock};
  ScanResult result;
  try {
    run::BoardReading board(services, listing::kBoardFormats[0], {}, {}, kListing);
    run::ProgressScreen progress(scratch.console);
    result.found = board.read(services, progress, nullptr, nullptr);
  } catch (const sys::Failure&) {
    result.failed = true;
    return result;
  }
  std::optional<std::vector<Record>> records = scratch.records();
  result.unreadable = !records;
  if (records) result.records = std::move(*records);
  return result;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  // UTF-16 text is refused; after the byte-order mark of UTF-8 each line is UTF-8 text.
  bool utf16 = bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF");
  bool utf8 = bytes.starts_with("\xEF\xBB\xBF");
  std::string_view text = utf8 ? bytes.substr(3) : bytes;
  // Another board's store is refused: an SQLite database, or JSON (its first byte other than
  // blanks and line ends, within the first 64 KiB, "[" or "{").
  std::size_t first = text.substr(0, (1 << 16) - (utf8 ? 3 : 0)).find_first_not_of(" \t\r\n");
  bool otherStore = bytes.starts_with(std::string_view("SQLite format 3\0", 16)) ||
                    (first != std::string_view::npos && (text[first] == '[' || text[first] == '{'));

  // Every line's meaning, and the records the scan must write.
  fuzz::ReferenceReader lines(text);
  std::vector<Record> expected;
  std::string currentName;
  bool lineTooLong = false;
  bool lfInLines = false;
  while (!lines.atEnd()) {
    std::optional<std::string> line = lines.readLine();
    if (!line) {
      lineTooLong = true;
      break;
    }
    lfInLines |= line->find('\n') != std::string::npos;
    if (utf8) *line = sys::utf8ToCp437(*line);
    std::string_view trimmed = withoutLeadingBlanks(*line);
    bool entry = trimmed.size() > 50 && line->find('-') != std::string::npos;
    bool download = line->find("# Downloads:") != std::string::npos;
    std::string name(withoutLeadingBlanks(std::string_view(*line).substr(0, 12)));
    std::string_view countText = trimmed.size() >= 13 ? trimmed.substr(12, 5) : std::string_view();
    // On a line that the marker begins, digits that run on past those five are read whole.
    auto digit = [](char c) { return c >= '0' && c <= '9'; };
    if (trimmed.starts_with("# Downloads:") && trimmed.size() > 17 && digit(trimmed[16]) &&
        digit(trimmed[17])) {
      std::size_t end = 17;
      while (end < trimmed.size() && digit(trimmed[end])) ++end;
      countText = trimmed.substr(12, end - 12);
    }

    listing::LineMeaning meaning = listing::examineLine(*line);
    fuzz::check(meaning.entry == entry, "entry test");
    fuzz::check(meaning.download == download, "download test");
    if (entry) fuzz::check(meaning.name == name, "entry name");
    if (download) fuzz::check(meaning.countText == countText, "count text");

    if (entry) currentName = name;
    if (!download) continue;
    Record record{currentName, std::nullopt};
    try {
      // As file1.dat holds it: in its record form, seven significant digits.
      record.count = fuzz::asRecorded(text::parseSingle(countText));
    } catch (const sys::Failure&) {
    }
    expected.push_back(record);
  }

  ScanResult result = scan(bytes);
  if (result.failed) {
    bool countBeyondRange = false;
    for (const Record& record : expected) countBeyondRange |= !record.count.has_value();
    // A listing without download lines, or one that may have LF line ends, fails too.
    bool nothingToRank = expected.empty();
    bool lfLineEnds = bytes.find('\n') != std::string_view::npos;
    fuzz::check(utf16 || lineTooLong || countBeyondRange || nothingToRank || lfLineEnds ||
                    otherStore,
                "scanListing failed on a readable listing");
    return 0;
  }
  fuzz::check(!utf16, "scanListing took UTF-16 text");
  fuzz::check(!otherStore, "the listing's check took another board's store");
  fuzz::check(!lineTooLong, "scanListing read a line that is too long");
  fuzz::check(!expected.empty(), "scanListing took a listing without download lines");
  // An LF that ends a line alone is refused, whether or not other lines end with CR LF.
  fuzz::check(!lfInLines, "scanListing took a listing with lines ended by LF alone");
  fuzz::check(!result.unreadable, "file1.dat does not read back");
  fuzz::check(result.found == static_cast<float>(expected.size()), "download lines counted");
  fuzz::check(result.records.size() == expected.size(), "records in file1.dat");
  for (std::size_t i = 0; i < expected.size(); ++i) {
    fuzz::check(expected[i].count.has_value(), "scanListing took a count beyond range");
    fuzz::check(result.records[i].name == expected[i].name, "record name");
    fuzz::check(result.records[i].count == expected[i].count, "record count");
  }
  return 0;
}
