// Fuzzes readField: the input after its first byte is a record file, read field by field to its
// end and compared with the reference reader. The first byte picks the buffer size (bits 0 to 2)
// and the two kinds of target that the fields are read into in turn (bits 3 to 7): a text, a
// 12-, 18- or 5-byte cell, or a number. Its last seven patterns put a 32,760-byte field (quoted
// when bit 2 is set) in front of the file instead, to reach the longest field.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "memory_file.h"
#include "reference_reader.h"
#include "system/failure.h"
#include "system/file_system/file_system.h"
#include "system/files/read_stream.h"
#include "text/fixed_cell.h"
#include "text/parse_number.h"
#include "text/record_line.h"

namespace {

enum class Target { kText, kCell12, kCell18, kCell5, kNumber };
constexpr int kTargetKinds = 5;
constexpr int kPairs = kTargetKinds * kTargetKinds;
constexpr std::size_t kLongRun = 32760;

// The cell of width `width` that `text` is assigned to, as its bytes.
std::string cellOf(const std::string& text, std::size_t width) {
  std::string cell = text.substr(0, width);
  cell.resize(width, ' ');
  return cell;
}

// A number as the text of its bits, so that equal means the very same value.
std::string bitsOf(float value) {
  std::uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return std::to_string(bits);
}

// What the reference makes of the next field: its text (the cell's bytes, or the number's value
// written out exactly), or no value for a Failure.
std::optional<std::string> expectedField(fuzz::ReferenceReader& reference, Target target) {
  if (target == Target::kNumber) {
    std::optional<std::string> collected = reference.readNumberText();
    if (!collected) return std::nullopt;
    float value = 0;
    if (!collected->empty()) {
      try {
        value = text::parseSingle(*collected);
      } catch (const sys::Failure&) {
        return std::nullopt;
      }
    }
    return bitsOf(value);
  }
  std::optional<std::string> field = reference.readText();
  if (!field) return std::nullopt;
  switch (target) {
    case Target::kCell12:
      return cellOf(*field, 12);
    case Target::kCell18:
      return cellOf(*field, 18);
    case Target::kCell5:
      return cellOf(*field, 5);
    default:
      return field;
  }
}

template <std::size_t N>
std::string cellField(sys::ReadStream& stream) {
  text::FixedCell<N> cell;
  text::readField(stream, cell);
  return std::string(cell.text());
}

// The real reader's next field, in the same form as expectedField.
std::string actualField(sys::ReadStream& stream, Target target) {
  switch (target) {
    case Target::kText: {
      std::string field = text::readTextField(stream);
      fuzz::check(field.size() <= fuzz::ReferenceReader::kMaxText, "text field too long");
      return field;
    }
    case Target::kCell12:
      return cellField<12>(stream);
    case Target::kCell18:
      return cellField<18>(stream);
    case Target::kCell5:
      return cellField<5>(stream);
    case Target::kNumber: {
      float value = text::readNumberField(stream);
      fuzz::check(std::isfinite(value), "number field not finite");
      return bitsOf(value);
    }
  }
  return {};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  static fuzz::MemoryFile file;
  std::uint8_t selector = data[0];
  int pattern = selector >> 3;
  Target targets[2] = {static_cast<Target>(pattern % kTargetKinds),
                       static_cast<Target>(pattern / kTargetKinds)};
  std::string bytes;
  std::size_t bufferSize = fuzz::bufferSizeOf(selector);
  if (pattern >= kPairs) {
    // One kind throughout, or a text and a number in turn either way round; a buffer of 512
    // bytes or more.
    int kind = pattern - kPairs;
    if (kind < kTargetKinds) {
      targets[0] = targets[1] = static_cast<Target>(kind);
    } else {
      targets[0] = kind == kTargetKinds ? Target::kText : Target::kNumber;
      targets[1] = kind == kTargetKinds ? Target::kNumber : Target::kText;
    }
    bytes.assign(kLongRun, 'x');
    if (selector & 4) bytes[0] = '"';
    bufferSize = fuzz::bufferSizeOf(6 + (selector & 1));
  }
  bytes.append(reinterpret_cast<const char*>(data + 1), size - 1);
  file.hold(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());

  sys::ReadStream stream(sys::hostFileSystem(), file.fd(), "FILE1.DAT", bufferSize);
  fuzz::ReferenceReader reference(bytes);
  for (std::size_t index = 0;; ++index) {
    fuzz::check(stream.atEnd() == reference.atEnd(), "atEnd differs from the reference");
    Target target = targets[index % 2];
    std::optional<std::string> expected = expectedField(reference, target);
    try {
      std::string field = actualField(stream, target);
      fuzz::check(expected.has_value(), "readField gave a field where it should fail");
      fuzz::check(field == *expected, "readField gave another field than the reference");
    } catch (const sys::Failure&) {
      fuzz::check(!expected.has_value(), "readField failed where the reference reads a field");
      return 0;
    }
  }
}
