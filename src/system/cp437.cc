/*
 * Converts text between code page 437 bytes and Unicode, as UTF-16 or UTF-8, and upper-cases the
 * letters the code page holds in both cases. One table of 256 code points serves both directions:
 * indexed by byte going out, and searched by cp437Of coming back. UTF-8 input passes through
 * utf8Sequence, which steps over one character at a time or reports 0, and each caller decides
 * what a malformed byte becomes. Nothing here changes shared state, and no input is refused with
 * an exception for its content.
 */
#include "system/cp437.h"

#include <algorithm>

namespace sys {
namespace {

// The Unicode code point of each CP437 glyph; 0x00 is shown as a blank.
constexpr char16_t kCp437[256] = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,  // 0x00
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,  //
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,  // 0x10
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,  //
    0x0020, 0x0021, 0x0022, 0x0023, 0x0024, 0x0025, 0x0026, 0x0027,  // 0x20
    0x0028, 0x0029, 0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F,  //
    0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037,  // 0x30
    0x0038, 0x0039, 0x003A, 0x003B, 0x003C, 0x003D, 0x003E, 0x003F,  //
    0x0040, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045, 0x0046, 0x0047,  // 0x40
    0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D, 0x004E, 0x004F,  //
    0x0050, 0x0051, 0x0052, 0x0053, 0x0054, 0x0055, 0x0056, 0x0057,  // 0x50
    0x0058, 0x0059, 0x005A, 0x005B, 0x005C, 0x005D, 0x005E, 0x005F,  //
    0x0060, 0x0061, 0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067,  // 0x60
    0x0068, 0x0069, 0x006A, 0x006B, 0x006C, 0x006D, 0x006E, 0x006F,  //
    0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077,  // 0x70
    0x0078, 0x0079, 0x007A, 0x007B, 0x007C, 0x007D, 0x007E, 0x2302,  //
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 0x80
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  //
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 0x90
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,  //
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // 0xA0
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  //
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // 0xB0
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,  //
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // 0xC0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,  //
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // 0xD0
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,  //
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // 0xE0
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,  //
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // 0xF0
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,  //
};

// The byte of code page 437 whose character is `unit` (above 0x7F), or '?'.
char cp437Of(char32_t unit) {
  // The search starts at 0x80, so the pictures the table holds for the low bytes and for 0x7F are
  // not found: U+263A gives '?', not 0x01. That agrees with unicodeOfCp437, which reads those
  // bytes as ASCII.
  for (int b = 0x80; b < 0x100; ++b) {
    if (kCp437[b] == unit) return static_cast<char>(b);
  }
  return '?';
}

// The length of the UTF-8 sequence at `bytes[i]` and its code point in `point`, or 0 when the
// bytes there do not form one.
std::size_t utf8Sequence(std::string_view bytes, std::size_t i, char32_t& point) {
  // Bytes are read as unsigned, since a plain char may be negative above 0x7F and would fail the
  // range tests below. The caller must pass an `i` inside `bytes`, as the lead byte is read
  // without a check.
  auto byte = [&](std::size_t k) { return static_cast<unsigned char>(bytes[k]); };
  unsigned char lead = byte(i);
  std::size_t length;
  char32_t least;
  if (lead < 0x80) {
    point = lead;
    // On this path and the last one `point` is the whole character; after a return of 0 it may
    // hold a half-built value and must not be used.
    return 1;
  } else if (lead >= 0xC2 && lead <= 0xDF) {
    // Leads 0xC0 and 0xC1 fall through to the refusal, because they could only begin an overlong
    // form of an ASCII character.
    length = 2, point = lead & 0x1F, least = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, point = lead & 0x0F, least = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, point = lead & 0x07, least = 0x10000;
  } else {
    return 0;
  }
  // A sequence cut off by the end of the text is refused before its missing bytes are read.
  if (i + length > bytes.size()) return 0;
  for (std::size_t k = 1; k < length; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return 0;
    // Each continuation byte adds six bits: E2 98 BA starts with 2, becomes 0x98, then 0x263A.
    point = (point << 6) | (byte(i + k) & 0x3F);
  }
  // The lead byte alone does not rule out every bad form: E0 80 80 decodes to 0, below its least
  // value 0x800, ED A0 80 to the surrogate 0xD800, and F4 90 80 80 to 0x110000.
  if (point < least || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF)) return 0;
  return length;
}
// Appends the UTF-8 of `point`.
void appendUtf8(std::string& text, char32_t point) {
  if (point < 0x80) {
    text += static_cast<char>(point);
  } else if (point < 0x800) {
    // U+00E9 leaves 3 above its low six bits and 0x29 in them, so it is written C3 A9.
    text += static_cast<char>(0xC0 | (point >> 6));
    text += static_cast<char>(0x80 | (point & 0x3F));
  } else if (point < 0x10000) {
    text += static_cast<char>(0xE0 | (point >> 12));
    text += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
    text += static_cast<char>(0x80 | (point & 0x3F));
  } else {
    text += static_cast<char>(0xF0 | (point >> 18));
    text += static_cast<char>(0x80 | ((point >> 12) & 0x3F));
    text += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
    text += static_cast<char>(0x80 | (point & 0x3F));
  }
}

// The letters above 0x7F that code page 437 has in both cases: lower, then upper.
constexpr unsigned char kCasePairs[][2] = {
    {0x81, 0x9A},  // u with diaeresis
    {0x82, 0x90},  // e with acute
    {0x84, 0x8E},  // a with diaeresis
    {0x86, 0x8F},  // a with ring
    {0x87, 0x80},  // c with cedilla
    {0x91, 0x92},  // ae
    {0x94, 0x99},  // o with diaeresis
    {0xA4, 0xA5},  // n with tilde
    {0xE5, 0xE4},  // sigma
    {0xED, 0xE8},  // phi
};

}  // namespace

unsigned char upperCp437(unsigned char byte) {
  // The ASCII cases lie 32 apart: 'a' (97) becomes 'A' (65).
  if (byte >= 'a' && byte <= 'z') return static_cast<unsigned char>(byte - 32);
  for (const auto& pair : kCasePairs) {
    if (pair[0] == byte) return pair[1];
  }
  return byte;
}

std::string upperUtf8(std::string_view text) {
  std::string upper;
  // The result is as long as the input, since both letters of every pair take the same number of
  // UTF-8 bytes.
  upper.reserve(text.size());
  char32_t point;
  for (std::size_t i = 0; i < text.size();) {
    std::size_t length = utf8Sequence(text, i, point);
    if (length == 0) {
      // A malformed byte is copied alone and the scan resumes at the next one, so a valid
      // character after it is still upper-cased.
      upper += text[i++];
      continue;
    }
    char byte = point < 0x80 ? static_cast<char>(point) : cp437Of(point);
    // cp437Of answers '?' for a character without a byte, so a real question mark is told apart by
    // its code point. Without that test, unmapped characters would be replaced by "?" instead of
    // copied.
    if (byte != '?' || point == '?') {
      appendUtf8(upper, unicodeOfCp437(upperCp437(static_cast<unsigned char>(byte))));
    } else {
      upper.append(text.substr(i, length));
    }
    i += length;
  }
  return upper;
}

// Differs from unicodeOfCp437 below 0x20 and at 0x00 and 0x7F: byte 0x01 gives U+263A here and
// U+0001 there.
char16_t glyphOfCp437(unsigned char byte) { return kCp437[byte]; }

char16_t unicodeOfCp437(unsigned char byte) {
  // Below 0x80 the bytes are ASCII (control characters and 0x7F too); above, their glyphs.
  return byte < 0x80 ? static_cast<char16_t>(byte) : kCp437[byte];
}

std::u16string cp437ToUtf16(std::string_view bytes) {
  std::u16string text;
  text.reserve(bytes.size());
  for (unsigned char byte : bytes) text += unicodeOfCp437(byte);
  return text;
}

std::string cp437ToUtf8(std::string_view bytes) {
  std::string text;
  // Only a lower bound: a byte above 0x7F grows to two or three bytes, as 0xB0 (U+2591) does.
  text.reserve(bytes.size());
  for (unsigned char byte : bytes) appendUtf8(text, unicodeOfCp437(byte));
  return text;
}

std::string utf16ToCp437(std::u16string_view text) {
  std::string bytes;
  bytes.reserve(text.size());
  for (char16_t unit : text) {
    bytes += unit < 0x80 ? static_cast<char>(unit) : cp437Of(unit);
  }
  return bytes;
}

std::size_t utf8Length(std::string_view bytes, std::size_t i) {
  char32_t point;
  return utf8Sequence(bytes, i, point);
}

bool isUtf8(std::string_view bytes) {
  char32_t point;
  for (std::size_t i = 0; i < bytes.size();) {
    std::size_t length = utf8Sequence(bytes, i, point);
    if (length == 0) return false;
    i += length;
  }
  return true;
}

bool looksLikeUtf8(std::string_view text) {
  // Plain ASCII reads the same either way and answers false, as does empty text. The answer is a
  // judgement by form: the code page 437 bytes C3 A9 also form a UTF-8 character and count as one.
  bool high = std::any_of(text.begin(), text.end(),
                          [](char c) { return static_cast<unsigned char>(c) > 0x7F; });
  return high && isUtf8(text);
}

std::string utf8ToCp437(std::string_view text) {
  std::string bytes;
  bytes.reserve(text.size());
  char32_t point;
  for (std::size_t i = 0; i < text.size();) {
    std::size_t length = utf8Sequence(text, i, point);
    if (length == 0) {
      bytes += '?';
      ++i;
      continue;
    }
    bytes += point < 0x80 ? static_cast<char>(point) : cp437Of(point);
    i += length;
  }
  return bytes;
}

}  // namespace sys
