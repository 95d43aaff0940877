#include "text/html_text.h"

#include "system/cp437.h"
#include "text/shown_name.h"

namespace text {

std::string htmlText(std::string_view bytes) {
  std::string text;
  text.reserve(bytes.size());
  for (char c : sys::cp437ToUtf8(blankControlBytes(bytes))) {
    switch (c) {
      case '&':
        text += "&amp;";
        break;
      case '<':
        text += "&lt;";
        break;
      case '>':
        text += "&gt;";
        break;
      case '"':
        text += "&quot;";
        break;
      case '\'':
        text += "&#39;";
        break;
      default:
        text += c;
    }
  }
  return text;
}

}  // namespace text
