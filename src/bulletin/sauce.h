// The SAUCE record (the format of acid.org's SAUCE 00.5 standard) that art viewers and
// today's boards read at the end of a text file: after a Ctrl-Z, 128 bytes that name the file's
// title, author and date and say that it is 80-column text, ANSI or plain.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "system/date/clock.h"

namespace bulletin {

inline constexpr std::size_t kSauceSize = 128;
inline constexpr std::size_t kSauceDateOffset = 82;  // the 8 bytes CCYYMMDD within the record
inline constexpr std::string_view kSauceAuthor = "Zelvorin";

enum class SauceFileType : std::uint8_t { kAscii = 0, kAnsi = 1 };

// Today by `clock`, as the record's date: CCYYMMDD.
std::string sauceDate(sys::Clock& clock);

// The record for a file whose bytes before the Ctrl-Z are `body`: the heading (without its
// leading and trailing blanks, cut to 35 bytes) as title, "Zelvorin" as author, `date` (CCYYMMDD),
// the size of `body`, character data of `type`, 80 columns, the number of CR LF line ends in
// `body`, no flags, and the font "IBM VGA".
std::string sauceRecord(std::string_view body, std::string_view heading, SauceFileType type,
                        std::string_view date);

// The bytes that follow `body` in a bulletin with a SAUCE record: a Ctrl-Z, then `record`; but
// when `old` (the bytes the file holds now) is `body` with a record that differs from `record` in
// its date alone, the old date stays, so that a table that has not changed leaves the old file
// as it is.
std::string sauceTrailer(std::string_view body, const std::string& record, std::string_view old);

// `bytes` without the SAUCE record at their end, when they end with one: the 128-byte record
// that begins "SAUCE00", the comment block before it ("COMNT" and 64 bytes a line) where the
// record counts comment lines and the block is there, and the Ctrl-Z before those. Bytes without
// such an end are given back whole.
std::string_view withoutSauce(std::string_view bytes);

}  // namespace bulletin
