/*
 * Builds the SAUCE record, decides which date it carries and strips such a record from bytes read
 * back. The body comes first, since the record holds its size and line count; sauceTrailer() then
 * compares the result with the old file. The record has no separators: its fields are found by
 * offset alone, so the widths must keep adding up to kSauceSize.
 */
#include "bulletin/sauce.h"

#include <algorithm>
#include <cstdio>

namespace bulletin {
namespace {

// `text` cut to `width` bytes, filled with `fill`.
std::string field(std::string_view text, std::size_t width, char fill) {
  std::string bytes(text.substr(0, width));
  bytes.resize(width, fill);
  return bytes;
}

void appendLittleEndian(std::string& bytes, std::uint32_t value, int size) {
  // The lowest byte goes first: 300 in two bytes is 2C 01. Bits above `size` bytes are dropped.
  for (int i = 0; i < size; ++i) bytes += static_cast<char>((value >> (8 * i)) & 0xFF);
}

}  // namespace

std::string sauceDate(sys::Clock& clock) {
  sys::LocalDate today = clock.now().date;
  char date[16];
  std::snprintf(date, sizeof date, "%04d%02d%02d", today.year, today.month, today.day);
  return date;
}

std::string sauceRecord(std::string_view body, std::string_view heading, SauceFileType type,
                        std::string_view date) {
  // A heading that is empty or all blanks gives npos, which substr() would throw on, so it becomes
  // an empty title.
  std::size_t first = heading.find_first_not_of(' ');
  std::string_view title = first == std::string_view::npos
                               ? std::string_view()
                               : heading.substr(first, heading.find_last_not_of(' ') - first + 1);
  std::uint32_t lines = 0;
  for (std::size_t at = body.find("\r\n"); at != std::string_view::npos;
       at = body.find("\r\n", at + 2)) {
    ++lines;
  }
  std::string record = "SAUCE00";
  record += field(title, 35, ' ');
  record += field(kSauceAuthor, 20, ' ');
  record += field("", 20, ' ');  // group
  // The fields before this one take 7 + 35 + 20 + 20 = 82 bytes, which is kSauceDateOffset.
  record += field(date, 8, ' ');
  appendLittleEndian(record, static_cast<std::uint32_t>(body.size()), 4);
  record += '\x01';  // data type: character
  record += static_cast<char>(type);
  appendLittleEndian(record, 80, 2);     // width
  appendLittleEndian(record, lines, 2);  // number of lines
  appendLittleEndian(record, 0, 2);
  appendLittleEndian(record, 0, 2);
  record += '\0';  // no comment lines
  record += '\0';  // no flags
  record += field("IBM VGA", 22, '\0');
  return record;
}

std::string sauceTrailer(std::string_view body, const std::string& record, std::string_view old) {
  std::string trailer = "\x1A" + record;
  if (old.size() == body.size() + trailer.size() && old.starts_with(body)) {
    std::string_view oldTrailer = old.substr(body.size());
    std::string withOldDate = trailer;
    // The 1 is the Ctrl-Z before the record, so the date starts at byte 83 of the trailer.
    std::size_t date = 1 + kSauceDateOffset;
    std::copy_n(oldTrailer.begin() + static_cast<std::ptrdiff_t>(date), 8,
                withOldDate.begin() + static_cast<std::ptrdiff_t>(date));
    // With the old date copied in, equality means that nothing but the date differed.
    if (oldTrailer == withOldDate) return withOldDate;
  }
  return trailer;
}

std::string_view withoutSauce(std::string_view bytes) {
  if (bytes.size() < kSauceSize ||
      !bytes.substr(bytes.size() - kSauceSize).starts_with("SAUCE00")) {
    return bytes;
  }
  std::size_t end = bytes.size() - kSauceSize;
  constexpr std::size_t kCommentLinesOffset = 104;
  constexpr std::size_t kCommentLineSize = 64;
  constexpr std::string_view kCommentId = "COMNT";
  // Read as unsigned, so that a count above 127 does not turn into a huge size.
  std::size_t lines = static_cast<unsigned char>(bytes[end + kCommentLinesOffset]);
  std::size_t block = kCommentId.size() + lines * kCommentLineSize;
  // Two comment lines make a block of 5 + 2 * 64 = 133 bytes. The size test keeps `end - block`
  // from wrapping below zero.
  if (lines > 0 && end >= block && bytes.substr(end - block).starts_with(kCommentId)) {
    end -= block;
  }
  if (end > 0 && bytes[end - 1] == '\x1A') --end;
  return bytes.substr(0, end);
}

}  // namespace bulletin
