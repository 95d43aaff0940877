// A whole number as messages write counts of files and bytes: a comma between each three digits.
#pragma once

#include <cstdint>
#include <string>

namespace text {

// 5678 gives "5,678".
std::string withThousands(std::uint64_t number);

}  // namespace text
