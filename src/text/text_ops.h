// The text operations the program's parts share: parts of a text, searching, characters, joining
// and leading-blank removal. Positions count from 1; "blank" is the byte 0x20 only.
#pragma once

#include <string>
#include <string_view>

namespace text {

// The first n bytes, or the whole text when it is shorter. A negative n is a Failure.
std::string leftPart(std::string_view text, int n);

// At most n bytes from position p on; empty when p is beyond the end. p below 1 or a negative n
// is a Failure.
std::string middlePart(std::string_view text, int p, int n);

// The position of the first exact occurrence of `sought` in `searched`; 0 when there is none or
// `searched` is empty, 1 when only `sought` is empty.
int positionOf(std::string_view searched, std::string_view sought);

// The one-byte text with byte `code`. A code outside 0 to 255 is a Failure.
std::string characterOf(int code);

// `first` followed by `second`. A result longer than 32,767 bytes is a Failure.
std::string joinTexts(std::string_view first, std::string_view second);

// The text without its leading blanks.
std::string removeLeadingBlanks(std::string_view text);

}  // namespace text
