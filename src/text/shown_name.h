// How a file's name is shown to callers: its control bytes as blanks (a name can be text a caller
// uploaded), and a name too long for its room shortened so that its start and its end both stay.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace text {

// The most bytes a name of today's board packages keeps: the name cell's 18 columns less the
// blank before the count.
inline constexpr std::size_t kShownNameWidth = 17;

// `name` with every byte 0x00 to 0x1F and 0x7F written as a blank, so that no escape sequence or
// control code of it reaches a caller's terminal.
std::string blankControlBytes(std::string_view name);

// `name` in at most `width` bytes. A longer name keeps its first max(1, width - 9) bytes, a "~" and
// its last min(8, width - 2) bytes: to 17 bytes, `linux-kernel-6.1.tar.xz` is `linux-ke~1.tar.xz`,
// so names that differ in a version or an extension stay apart. A width below 2 leaves no room
// for the "~": the name's first `width` bytes.
std::string shortenedName(std::string_view name, std::size_t width = kShownNameWidth);

}  // namespace text
