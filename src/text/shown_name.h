// A file's name where fewer columns hold it than it has bytes: its start, a "~" and its end, so
// that names which differ only in a version or an extension stay apart.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace text {

// The most bytes a name of today's board packages keeps: the name cell's 18 columns less the
// blank before the count.
inline constexpr std::size_t kShownNameWidth = 17;

// `name` when it has at most `width` bytes; else `width` bytes: its first max(1, width - 9)
// bytes, "~" and its last min(8, width - 2) bytes ("linux-kernel-6.1.tar.xz" in 17 is
// "linux-ke~1.tar.xz"). Fewer than 3 columns hold only the first bytes.
std::string shortenedName(std::string_view name, std::size_t width = kShownNameWidth);

}  // namespace text
