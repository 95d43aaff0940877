// Random listings for the tests that scan one listing two ways and compare what each leaves:
// board-shaped lines (entries, descriptions, download lines, hyphenated continuations, dash rules)
// mixed, as often as asked, with every kind of line end (CR LF, CR, LF, LF CR, CR CR LF), zero
// bytes, Ctrl-Z, tabs, bytes above 0x7F, "#" that start no marker, counts that are no plain
// digits, and lines longer than a 4 KiB block or than 32,767 bytes.
#pragma once

#include <cstddef>
#include <random>
#include <string>

namespace testing_support {

// `lines` lines; `oddPercent` (0 to 100) is how often a line or its end is one of the unusual
// kinds. Counts beyond single precision and lines over 32,767 bytes, which end a scan with a
// failure, come only when `failures` is true.
std::string randomListing(std::mt19937& random, std::size_t lines, int oddPercent, bool failures);

}  // namespace testing_support
