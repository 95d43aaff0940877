// The name a reader hands on for a file of the board: the rule every reader of other boards' files
// follows, whatever the format spells its names in.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace listing {

// The name columns of the listing's file-entry lines, which its records' names fill at most.
inline constexpr std::size_t kNameWidth = 12;

// How a format spells its names.
enum class NameText {
  kCp437,        // code page 437, the board's own bytes
  kCp437OrUtf8,  // code page 437, or UTF-8 where the bytes form UTF-8 text beyond ASCII
  kUtf8,         // UTF-8
};

// The whole name of `name` in code page 437: its zero bytes dropped, as every reading of text
// drops them, converted from UTF-8 where `text` says it is UTF-8, and a Ctrl-Z in it made a blank.
// The files left out are matched against it; the record of "file1.dat" holds it as the table
// shows it.
std::string recordName(std::string_view name, NameText text);

// `text` without its zero bytes.
std::string withoutZeros(std::string_view text);

}  // namespace listing
