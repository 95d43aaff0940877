// How a text becomes a number: the leading part of the text that reads as a decimal number (with
// an optional exponent and type character) or as a hexadecimal or octal number after "&".
#pragma once

#include <string_view>

namespace text {

// The value of the number at the front of `text`; 0 when the text does not begin with one.
// Blanks, tabs, CR and LF are ignored before and inside a decimal number. A value beyond the
// double-precision range, and a "%" or "&" after a number that is not a whole number of that
// type's range, are Failures; their messages name `source` (such as `listing "FILES.LST"`) when it
// is given.
double parseNumber(std::string_view text, std::string_view source = {});

// parseNumber worked out the long way, without the shortcut for plain digit strings.
double parseNumberGeneral(std::string_view text, std::string_view source = {});

// parseNumber(text) rounded to single precision; a value beyond the single-precision range once
// rounded is a Failure.
float parseSingle(std::string_view text, std::string_view source = {});

}  // namespace text
