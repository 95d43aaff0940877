// Fuzzes the Synchronet file list reader on any bytes, read through file buffers of many sizes.
// The JSON library's own whole-document parser, given the same bytes (each one above 0x7F as the
// Latin-1 character of its number), says what "file1.dat" must hold: nothing and a failure when
// the list is not valid JSON or breaks the list's rules, nothing when it holds only blanks (a
// board without files), else one record per file object with its name (taken back to bytes
// without zero bytes, converted when they are UTF-8, shown in 17 bytes at most) and its
// times_downloaded.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "listing/board_readers.h"
#include "memory_file.h"
#include "reference_reader.h"
#include "run/reading/record_file_sink.h"
#include "run/screen/progress_screen.h"
#include "scratch_run.h"
#include "system/cp437.h"

namespace {

using Json = nlohmann::json;

constexpr const char* kList = "FL.JSON";

struct Expected {
  bool fails = false;
  bool ambiguous = false;  // a file object repeats a key the reading looks at
  std::vector<fuzz::Record> records;
};

ZELVORIN_NO_COVERAGE std::string asLatin1(std::string_view bytes) {
  std::string text;
  for (unsigned char c : bytes) {
    if (c < 0x80) {
      text += static_cast<char>(c);
    } else {
      text += static_cast<char>(0xC0 | (c >> 6));
      text += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return text;
}

// The bytes a parsed string stands for: code points up to U+00FF as bytes, others as UTF-8,
// without zero bytes.
ZELVORIN_NO_COVERAGE std::string asBytes(const std::string& text) {
  std::string bytes;
  for (std::size_t i = 0; i < text.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == 0) continue;
    if ((c == 0xC2 || c == 0xC3) && i + 1 < text.size()) {
      bytes += static_cast<char>(((c & 3) << 6) | (text[++i] & 0x3F));
    } else {
      bytes += static_cast<char>(c);
    }
  }
  return bytes;
}

ZELVORIN_NO_COVERAGE Expected expectedRecords(std::string_view bytes) {
  Expected expected;
  std::string_view data = bytes.substr(0, bytes.find('\x1a'));
  if (data.starts_with("\xEF\xBB\xBF")) data.remove_prefix(3);
  if (data.find_first_not_of(" \t\r\n") == std::string_view::npos) return expected;
  // Objects that repeat a key the reading looks at: the library keeps the last value, the
  // reading may already have refused an earlier one.
  std::vector<std::set<std::string>> keys;
  auto watch = [&](int depth, Json::parse_event_t event, Json& parsed) {
    if (event == Json::parse_event_t::object_start) keys.emplace_back();
    if (event == Json::parse_event_t::object_end && !keys.empty()) keys.pop_back();
    if (event == Json::parse_event_t::key && depth == 2 && !keys.empty()) {
      std::string key = parsed.get<std::string>();
      if (!keys.back().insert(key).second &&
          (key == "name" || key == "times_downloaded" || key == "dir")) {
        expected.ambiguous = true;
      }
    }
    return true;
  };
  Json list = Json::parse(asLatin1(data), watch, false);
  if (list.is_discarded() || !list.is_array()) {
    expected.fails = true;
    return expected;
  }
  bool counts = false;
  for (const Json& file : list) {
    if (!file.is_object() || !file.contains("name") || !file["name"].is_string()) {
      expected.fails = true;
      return expected;
    }
    counts = counts || file.contains("desc") || file.contains("added") ||
             file.contains("times_downloaded");
    float count = 0;
    if (file.contains("times_downloaded")) {
      const Json& value = file["times_downloaded"];
      if (value.is_number_unsigned()) {
        count = static_cast<float>(value.get<std::uint64_t>());
      } else if (value.is_number_integer()) {
        if (value.get<std::int64_t>() < 0) {
          expected.fails = true;
          return expected;
        }
        count = static_cast<float>(value.get<std::int64_t>());
      } else if (value.is_number_float()) {
        double number = value.get<double>();
        if (!(number >= 0) || std::floor(number) != number ||
            number > std::numeric_limits<float>::max()) {
          expected.fails = true;
          return expected;
        }
        count = static_cast<float>(number);
      } else {
        expected.fails = true;
        return expected;
      }
    }
    std::string name = asBytes(file["name"].get<std::string>());
    bool high = false;
    for (char c : name) high = high || static_cast<unsigned char>(c) >= 0x80;
    if (high && sys::isUtf8(name)) name = sys::utf8ToCp437(name);
    expected.records.push_back({fuzz::shownName(name), fuzz::asRecorded(count)});
  }
  if (!list.empty() && !counts) expected.fails = true;
  return expected;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  std::size_t bufferSize = std::max<std::size_t>(fuzz::bufferSizeOf(data[0]), 4);
  std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  Expected expected = expectedRecords(bytes);

  fuzz::InScratchDirectory inScratch;
  fuzz::writeWhole(kList, bytes);
  fuzz::ScratchServices run(bufferSize);
  bool failed = false;
  float found = 0;
  try {
    run::ProgressScreen progress(run.console);
    run::RecordFileSink sink(run.files, progress);
    sink.begin("list");
    listing::readSynchronetList(run.files, kList, sink);
    found = sink.count();
    sink.finish();
  } catch (const sys::Failure&) {
    failed = true;
    run.files.closeAll();
  }
  if (expected.ambiguous) return 0;
  fuzz::check(failed == expected.fails, "the reading fails as the list's rules say");
  if (failed) return 0;
  std::optional<std::vector<fuzz::Record>> records = run.records();
  fuzz::check(records.has_value(), "file1.dat reads back");
  fuzz::check(found == static_cast<float>(expected.records.size()), "files counted");
  fuzz::check(*records == expected.records, "records in file1.dat");
  return 0;
}
