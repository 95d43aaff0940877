#include "listing/record_name.h"

#include <algorithm>
#include <iterator>

#include "system/cp437.h"

namespace listing {
namespace {

// Whether `name`, spelled as `text` says, is UTF-8 text that code page 437 spells otherwise.
bool isUtf8Beyond437(std::string_view name, NameText text) {
  switch (text) {
    case NameText::kCp437:
      return false;
    case NameText::kCp437OrUtf8:
      return sys::looksLikeUtf8(name);
    case NameText::kUtf8:
      // ASCII is code page 437 as it stands.
      return std::any_of(name.begin(), name.end(),
                         [](char c) { return static_cast<unsigned char>(c) > 0x7F; });
  }
  return false;
}

}  // namespace

std::string withoutZeros(std::string_view text) {
  std::string kept;
  kept.reserve(text.size());
  std::copy_if(text.begin(), text.end(), std::back_inserter(kept),
               [](char c) { return c != '\0'; });
  return kept;
}

std::string recordName(std::string_view name, NameText text) {
  std::string kept;
  if (name.find('\0') != std::string_view::npos) {
    kept = withoutZeros(name);
    name = kept;
  }
  std::string converted;
  if (isUtf8Beyond437(name, text)) {
    converted = sys::utf8ToCp437(name);
    name = converted;
  }
  std::string whole(name);
  // A Ctrl-Z would end the work file's text where it stands; it becomes the blank that the
  // bulletins show for every control byte of a name.
  std::replace(whole.begin(), whole.end(), '\x1a', ' ');
  return whole;
}

}  // namespace listing
