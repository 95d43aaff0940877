// Fuzzes the FILES.BBS reader on any bytes, read through buffers of many sizes. A reading of its
// own, byte by byte from the rules of the format, gives the records that "file1.dat" must hold:
// one per entry line (it begins in column 1 with a letter, a digit, "_", "#", "$", or "!" and one
// of them), its first word shown in 17 bytes at most, and the digits of the bracketed number that
// follows the name and any size, date and flag words when its bracket is the kind most entries
// carry there (of kinds carried as often, the one met first), else 0.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "listing/board_readers.h"
#include "memory_file.h"
#include "reference_reader.h"
#include "run/reading/record_file_sink.h"
#include "run/screen/progress_screen.h"
#include "scratch_run.h"
#include "text/parse_number.h"

namespace {

constexpr const char* kAreaFile = "FILES.BBS";

ZELVORIN_NO_COVERAGE bool nameByte(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
         c == '#' || c == '$';
}

ZELVORIN_NO_COVERAGE bool blank(char c) { return c == ' ' || c == '\t'; }

ZELVORIN_NO_COVERAGE bool onlyOf(const std::string& word, const std::string& set) {
  for (char c : word) {
    if (set.find(c) == std::string::npos) return false;
  }
  return !word.empty();
}

ZELVORIN_NO_COVERAGE bool skipped(const std::string& word) {
  if (onlyOf(word, "0123456789/-.,:")) return true;
  std::string lower;
  for (char c : word) lower += (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
  if (lower == "/b" || lower == "/t" || lower == "/tb") return true;
  if (lower.size() >= 2 && (lower.back() == 'k' || lower.back() == 'm')) {
    std::string number = lower.substr(0, lower.size() - 1);
    return onlyOf(number, "0123456789.,") &&
           number.find_first_of("0123456789") != std::string::npos;
  }
  return false;
}

// The counter's digits at the start of `rest`, or none; `kind` gets its bracket's place in "[<({".
ZELVORIN_NO_COVERAGE std::string counter(const std::string& rest, std::size_t& kind) {
  static const std::string opens = "[<({", closes = "]>)}";
  kind = opens.find(rest[0]);
  if (kind == std::string::npos) return "";
  std::size_t i = 1;
  while (i < rest.size() && rest[i] == ' ') ++i;
  std::string digits;
  while (i < rest.size() && rest[i] >= '0' && rest[i] <= '9') digits += rest[i++];
  if (digits.empty()) return "";
  if (i < rest.size() && rest[i] == '+') ++i;
  while (i < rest.size() && rest[i] == ' ') ++i;
  return i < rest.size() && rest[i] == closes[kind] ? digits : "";
}

struct Expected {
  std::vector<fuzz::Record> records;
  bool fails = false;  // a count beyond single precision
};

ZELVORIN_NO_COVERAGE Expected expectedRecords(std::string_view bytes) {
  Expected expected;
  std::string_view data = bytes.substr(0, bytes.find('\x1a'));
  if (data.starts_with("\xEF\xBB\xBF")) data.remove_prefix(3);
  std::string kept;
  for (char c : data) {
    if (c != '\0') kept += c;
  }
  // Each entry's name, the digits in its counter's place and their bracket (4: none).
  struct Entry {
    std::string name;
    std::string digits;
    std::size_t kind;
  };
  std::vector<Entry> entries;
  std::size_t start = 0;
  while (start <= kept.size()) {
    std::size_t end = kept.find('\n', start);
    if (end == std::string::npos) end = kept.size();
    std::string line = kept.substr(start, end - start);
    start = end + 1;
    if (line.size() > 32767) {
      line.resize(32767);
    } else if (!line.empty() && line.back() == '\r') {
      line.pop_back();
    }
    if (line.empty()) continue;
    if (!nameByte(line[0]) && !(line[0] == '!' && line.size() > 1 && nameByte(line[1]))) continue;
    std::size_t i = 0;
    while (i < line.size() && !blank(line[i])) ++i;
    std::string name = fuzz::shownName(line.substr(0, i));
    std::string digits;
    std::size_t kind = 4;
    for (;;) {
      while (i < line.size() && blank(line[i])) ++i;
      if (i >= line.size()) break;
      if (std::string("[<({").find(line[i]) != std::string::npos) {
        digits = counter(line.substr(i), kind);
        if (digits.empty()) kind = 4;
        break;
      }
      std::size_t wordStart = i;
      while (i < line.size() && !blank(line[i])) ++i;
      if (!skipped(line.substr(wordStart, i - wordStart))) break;
    }
    entries.push_back({name, digits, kind});
  }
  // The kind most entries carry; of kinds carried as often, the one met first.
  std::size_t carried[5] = {}, first[5] = {};
  for (std::size_t e = 0; e < entries.size(); ++e) {
    if (carried[entries[e].kind]++ == 0) first[entries[e].kind] = e;
  }
  std::size_t counted = 4;
  for (std::size_t k = 0; k < 4; ++k) {
    if (carried[k] == 0) continue;
    if (counted == 4 || carried[k] > carried[counted] ||
        (carried[k] == carried[counted] && first[k] < first[counted])) {
      counted = k;
    }
  }
  for (const Entry& entry : entries) {
    fuzz::Record record{entry.name, 0.0f};
    if (entry.kind == counted && counted != 4) {
      try {
        record.count = fuzz::asRecorded(text::parseSingle(entry.digits));
      } catch (const sys::Failure&) {
        expected.records.push_back(record);
        expected.fails = true;
        return expected;
      }
    }
    expected.records.push_back(record);
  }
  return expected;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  std::size_t bufferSize = fuzz::bufferSizeOf(data[0]);
  std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  Expected expected = expectedRecords(bytes);

  fuzz::InScratchDirectory inScratch;
  fuzz::writeWhole(kAreaFile, bytes);
  fuzz::ScratchServices run(16);
  bool failed = false;
  float found = 0;
  try {
    std::vector<listing::AreaFile> areas = listing::findAreaFiles(run.files, kAreaFile);
    fuzz::check(areas.size() == 1, "one area file");
    run::ProgressScreen progress(run.console);
    run::RecordFileSink sink(run.files, progress);
    sink.begin("FILES.BBS");
    listing::readFilesBbs(run.files, areas, sink, bufferSize);
    found = sink.count();
    sink.finish();
  } catch (const sys::Failure&) {
    failed = true;
    run.files.closeAll();
  }
  fuzz::check(failed == expected.fails, "the reading fails only on a count beyond range");
  std::optional<std::vector<fuzz::Record>> records = run.records();
  fuzz::check(records.has_value(), "file1.dat reads back");
  if (failed) {
    expected.records.pop_back();  // the record of the failing count is not written
  } else {
    fuzz::check(found == static_cast<float>(expected.records.size()), "files counted");
  }
  fuzz::check(*records == expected.records, "records in file1.dat");
  return 0;
}
