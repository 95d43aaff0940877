// What the sysop should know of a heading that works but shows callers something else than meant.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace sys {
struct HostNames;
}

namespace run {

// The table is 77 characters wide after a blank, and the heading stands after two blanks: wider
// than this, it wraps on a caller's 80-column screen.
inline constexpr std::size_t kWidestHeading = 78;

// The warnings of the heading `heading`, without the program's name: one wider than 78
// characters, one that looks like UTF-8 text, which says how a sysop on a host named as `names`
// says converts it.
std::vector<std::string> headingWarnings(std::string_view heading, const sys::HostNames& names);

}  // namespace run
