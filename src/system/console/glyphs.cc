#include "system/console/glyphs.h"

#include <array>
#include <cstdlib>
#include <string>

#include "system/ascii_case.h"
#include "system/cp437.h"

namespace sys {
namespace {

std::string utf8Of(char16_t codePoint) {
  std::string out;
  if (codePoint < 0x80) {
    out += static_cast<char>(codePoint);
  } else if (codePoint < 0x800) {
    out += static_cast<char>(0xC0 | (codePoint >> 6));
    out += static_cast<char>(0x80 | (codePoint & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (codePoint >> 12));
    out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (codePoint & 0x3F));
  }
  return out;
}

// The ASCII stand-ins of the bytes 0x80 to 0xFF, sixteen to a row.
constexpr char kAsciiHigh[129] =
    "CueaaaaceeeiiiAA"   // 0x80: accented letters
    "E??ooouuyOU?????"   // 0x90: accented letters, currency signs
    "aiounN??????????"   // 0xA0: accented letters, marks of punctuation
    "###|++++++|+++++"   // 0xB0: shades, single and double lines
    "++++-++++++++-++"   // 0xC0
    "+++++++++++#####"   // 0xD0: lines, then blocks
    "????????????????"   // 0xE0: Greek letters and signs
    "??????????????#?";  // 0xF0: signs, the small square, the fixed blank

const std::array<std::string, 256>& utf8Table() {
  static const std::array<std::string, 256> table = [] {
    std::array<std::string, 256> result;
    for (int i = 0; i < 256; ++i) result[i] = utf8Of(glyphOfCp437(static_cast<unsigned char>(i)));
    return result;
  }();
  return table;
}

const std::array<char, 256>& asciiTable() {
  static const std::array<char, 256> table = [] {
    std::array<char, 256> result{};
    for (int i = 0; i < 256; ++i) {
      if (i < 0x20 || i == 0x7F) {
        result[i] = ' ';
      } else if (i < 0x7F) {
        result[i] = static_cast<char>(i);
      } else {
        result[i] = kAsciiHigh[i - 0x80];
      }
    }
    return result;
  }();
  return table;
}

}  // namespace

std::string_view cp437ToUtf8(unsigned char byte) { return utf8Table()[byte]; }

char asciiStandIn(unsigned char byte) { return asciiTable()[byte]; }

std::string_view glyphOf(unsigned char byte, Glyphs glyphs) {
  if (glyphs == Glyphs::kUtf8) return utf8Table()[byte];
  return std::string_view(&asciiTable()[byte], 1);
}

bool localeIsUtf8() {
  const char* locale = nullptr;
  for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    locale = std::getenv(name);
    if (locale != nullptr && *locale != '\0') break;
    locale = nullptr;
  }
  if (locale == nullptr) return false;
  std::string value = locale;
  std::size_t dot = value.find('.');
  if (dot == std::string::npos) return false;
  std::string codeset = value.substr(dot + 1);
  codeset = codeset.substr(0, codeset.find('@'));
  std::string lower = lowerAscii(codeset);
  return lower == "utf-8" || lower == "utf8";
}

Glyphs localeGlyphs() { return localeIsUtf8() ? Glyphs::kUtf8 : Glyphs::kAscii; }

}  // namespace sys
