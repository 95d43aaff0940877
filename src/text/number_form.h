// How a single-precision number becomes text: printForm for the screen (sign position, digits,
// one trailing blank) and recordForm inside record lines (digits, "-" only when negative).
#pragma once

#include <cstddef>
#include <string>

namespace text {

// The longest text either form can give ("-1.234567E-45 " is 14 bytes).
inline constexpr std::size_t kMaxNumberFormLength = 16;

// Writes recordForm(value) at `out`, which has room for kMaxNumberFormLength bytes; gives the end.
char* putRecordForm(char* out, float value);

// Seven significant digits, rounded; plain digits or a point in fixed form when the digits stand
// within seven places of the point, otherwise d.ddddddE+XX. A whole number below 10,000,000 comes
// out as its plain decimal digits.
std::string recordForm(float value);
void appendRecordForm(std::string& out, float value);

// " " or "-", the recordForm digits, and one blank: 37 gives " 37 ".
std::string printForm(float value);
void appendPrintForm(std::string& out, float value);

// recordForm worked out the long way for every value, without the shortcut for whole numbers.
std::string recordFormGeneral(float value);
char* putRecordFormGeneral(char* out, float value);

}  // namespace text
