// Code page 437, the character set of every name and text of the program, and Unicode: the glyph
// of each byte, and names converted to the UTF-16 of a host that names files so (and back).
#pragma once

#include <string>
#include <string_view>

namespace sys {

// The Unicode code point of the glyph the PC shows for `byte` (0x00 as a blank, 0x01 as a face).
char16_t glyphOfCp437(unsigned char byte);

// The character `byte` stands for in a name or a text: ASCII below 0x80, the glyph above.
char16_t unicodeOfCp437(unsigned char byte);

std::u16string cp437ToUtf16(std::string_view bytes);

// Each byte as the UTF-8 of the character it stands for (unicodeOfCp437).
std::string cp437ToUtf8(std::string_view bytes);

// Each UTF-16 unit that code page 437 has as its byte, any other as "?".
std::string utf16ToCp437(std::u16string_view text);

// The length of the well-formed UTF-8 character at `bytes[i]`, or 0 when the bytes there form none.
std::size_t utf8Length(std::string_view bytes, std::size_t i);

// True when `bytes` are well-formed UTF-8 (shortest forms, no surrogates, nothing above U+10FFFF).
bool isUtf8(std::string_view bytes);

// True when `text` is UTF-8 text with characters outside ASCII: its bytes form UTF-8 and at least
// one of them is above 0x7F. Bytes that do not form UTF-8 are code page 437.
bool looksLikeUtf8(std::string_view text);

// The UTF-8 text `text` in code page 437: each character that code page 437 has as its byte, any
// other as "?". Bytes that do not form UTF-8 become "?" one by one.
std::string utf8ToCp437(std::string_view text);
// The upper-case letter of `byte` where code page 437 has both cases of a letter: a to z, and the
// marked and Greek letters whose pair it holds (0x94 o with diaeresis is 0x99, 0xE5 sigma is
// 0xE4), as a system that ignores the case of Unicode letters takes them. Every other byte stays.
unsigned char upperCp437(unsigned char byte);

// The UTF-8 text `text` with the same letters upper-cased: a to z, and each character whose
// code page 437 byte upperCp437 changes. Every other character, and bytes that do not form UTF-8,
// stay as they are.
std::string upperUtf8(std::string_view text);

}  // namespace sys
