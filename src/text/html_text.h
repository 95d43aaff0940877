// Code-page-437 text as the text of an HTML page: in UTF-8, with the characters that HTML gives a
// meaning escaped.
#pragma once

#include <string>
#include <string_view>

namespace text {

// `bytes` in UTF-8 with "&", "<", ">", '"' and "'" as character references, so that it stands
// as text both between tags and inside a quoted attribute value; control bytes (0x00 to 0x1F,
// 0x7F), which an HTML page cannot hold, become blanks.
std::string htmlText(std::string_view bytes);

}  // namespace text
