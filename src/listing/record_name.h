// The name a record of "file1.dat" holds for a file of the board: the rule every reader of other
// boards' files follows, whatever the format spells its names in.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace listing {

// The listing's name columns, which a record's name fills at most.
inline constexpr std::size_t kNameWidth = 12;

// How a format spells its names.
enum class NameText {
  kCp437,        // code page 437, the board's own bytes
  kCp437OrUtf8,  // code page 437, or UTF-8 where the bytes form UTF-8 text beyond ASCII
  kUtf8,         // UTF-8
};

// The name a record holds for `name`: its zero bytes dropped, as every reading of text drops
// them, converted from UTF-8 to code page 437 where `text` says it is UTF-8, cut to kNameWidth
// bytes, and a Ctrl-Z in it made a blank.
std::string recordName(std::string_view name, NameText text);

// `text` without its zero bytes.
std::string withoutZeros(std::string_view text);

}  // namespace listing
