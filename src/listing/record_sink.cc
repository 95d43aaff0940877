/*
 * Lets a count handed on as text stay unparsed until value() is called, which parses it each time.
 */
#include "listing/record_sink.h"

#include "text/parse_number.h"

namespace listing {

Count Count::toRead(std::string_view text, std::string_view source) {
  Count count;
  count.text_ = text;
  count.source_ = source;
  count.isText_ = true;
  return count;
}

float Count::value() const { return isText_ ? text::parseSingle(text_, source_) : value_; }

}  // namespace listing
