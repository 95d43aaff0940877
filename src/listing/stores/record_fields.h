// The fields of a board package's binary records, as packed Pascal and C declarations lay them
// out: little-endian numbers, Pascal strings (a length byte, then the bytes) and C strings (the
// bytes up to a zero byte).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace listing {

inline std::uint16_t word16At(std::string_view record, std::size_t offset) {
  auto byte = [&](std::size_t i) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(record[offset + i]));
  };
  return static_cast<std::uint16_t>(byte(0) | byte(1) << 8);
}

inline std::uint32_t word32At(std::string_view record, std::size_t offset) {
  auto byte = [&](std::size_t i) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(record[offset + i]));
  };
  return byte(0) | byte(1) << 8 | byte(2) << 16 | byte(3) << 24;
}

// A Pascal LongInt: a signed 32-bit number.
inline std::int32_t longIntAt(std::string_view record, std::size_t offset) {
  return static_cast<std::int32_t>(word32At(record, offset));
}

// The text of the Pascal String[`field`] at `offset` (a length byte, then `field` bytes, of which
// those after the length may be stale); none when its length byte says more than `field` bytes.
inline std::optional<std::string_view> pascalAt(std::string_view record, std::size_t offset,
                                                std::size_t field) {
  std::size_t length = static_cast<unsigned char>(record[offset]);
  if (length > field) return std::nullopt;
  return record.substr(offset + 1, length);
}

// The text of the C char[`field`] at `offset`: the bytes before its first zero byte; none when
// none of its bytes is zero.
inline std::optional<std::string_view> cStringAt(std::string_view record, std::size_t offset,
                                                 std::size_t field) {
  std::string_view bytes = record.substr(offset, field);
  std::size_t end = bytes.find('\0');
  if (end == std::string_view::npos) return std::nullopt;
  return bytes.substr(0, end);
}

}  // namespace listing
