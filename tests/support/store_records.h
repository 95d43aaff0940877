// For the tests of the readers of board packages' file bases: binary records built byte by byte
// at the offsets of a package's layout.
#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace testing_support {

// One record of `size` bytes, zero bytes but for the fields set.
class RecordBytes {
 public:
  explicit RecordBytes(std::size_t size) : bytes_(size, '\0') {}

  RecordBytes& byte(std::size_t offset, unsigned char value) {
    at(offset, 1)[0] = static_cast<char>(value);
    return *this;
  }
  RecordBytes& word16(std::size_t offset, std::uint16_t value) {
    return byte(offset, value & 0xFF).byte(offset + 1, value >> 8);
  }
  RecordBytes& word32(std::size_t offset, std::uint32_t value) {
    return word16(offset, value & 0xFFFF)
        .word16(offset + 2, static_cast<std::uint16_t>(value >> 16));
  }
  // The bytes of `text` from `offset` on, as they are (a C string's end is a zero byte after it).
  RecordBytes& text(std::size_t offset, std::string_view text) {
    bytes_.replace(static_cast<std::size_t>(at(offset, text.size()) - bytes_.data()), text.size(),
                   text);
    return *this;
  }
  // A Pascal string: its length byte, then its bytes.
  RecordBytes& pascal(std::size_t offset, std::string_view text) {
    return byte(offset, static_cast<unsigned char>(text.size())).text(offset + 1, text);
  }

  operator std::string() const { return bytes_; }  // NOLINT: records join as strings

 private:
  char* at(std::size_t offset, std::size_t size) {
    if (offset + size > bytes_.size()) throw std::out_of_range("field past the record");
    return bytes_.data() + offset;
  }

  std::string bytes_;
};

}  // namespace testing_support
