// A slow, byte-at-a-time reader of lines and record fields, written straight from the program's
// reading rules and sharing no code with the real readers, so a fuzz target can compare the two.
// A result without a value means the read is a Failure. It is left out of libFuzzer's coverage:
// only the real readers' paths should steer the fuzzing.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#define ZELVORIN_NO_COVERAGE __attribute__((no_sanitize("coverage")))

namespace fuzz {

class ReferenceReader {
 public:
  static constexpr std::size_t kMaxText = 32767;

  // `bytes` is the whole file; the readable data end at its first Ctrl-Z.
  explicit ReferenceReader(std::string_view bytes) : data_(bytes.substr(0, bytes.find('\x1a'))) {}

  ZELVORIN_NO_COVERAGE bool atEnd() const { return position_ == data_.size(); }

  ZELVORIN_NO_COVERAGE std::optional<std::string> readLine() {
    if (atEnd()) return std::nullopt;
    Collector line;
    bool afterLineFeed = false;  // the byte just read was an LF of this line
    while (!atEnd()) {
      char c = data_[position_++];
      if (c == '\r' && !afterLineFeed) {
        if (next() == '\n') ++position_;
        break;
      }
      afterLineFeed = c == '\n';
      if (c != '\0') line.add(c);
      if (line.size() > kMaxText) return std::nullopt;
    }
    return line.text();
  }

  ZELVORIN_NO_COVERAGE std::optional<std::string> readText() {
    skipBlanks();
    if (atEnd()) return std::nullopt;
    Collector field;
    if (data_[position_] == '"') {
      ++position_;
      while (!atEnd()) {
        char c = data_[position_++];
        if (c == '"') {
          if (next() != '"') break;  // a lone quote closes the field
          ++position_;               // a doubled quote is one quote of the text
        }
        if (c != '\0') field.add(c);
        if (field.size() > kMaxText) return std::nullopt;
      }
      skipBlanks();
      if (next() == ',') {
        ++position_;
      } else if (next() == '\r') {
        ++position_;
        if (next() == '\n') ++position_;
      }
      return field.text();
    }
    bool afterLineFeed = false;
    while (!atEnd()) {
      char c = data_[position_++];
      if (c == ',') break;
      if (c == '\r') {
        if (afterLineFeed) {
          afterLineFeed = false;  // dropped, and the field goes on
          continue;
        }
        if (next() == '\n') ++position_;
        break;
      }
      afterLineFeed = c == '\n';
      if (c == '\n' || c == '\0') continue;
      field.add(c);
      if (field.size() > kMaxText) return std::nullopt;
    }
    std::string text = field.text();
    std::size_t start = 0;
    while (start < text.size() && (text[start] == ' ' || text[start] == '\t')) ++start;
    std::size_t end = text.size();
    while (end > start && text[end - 1] == ' ') --end;
    return text.substr(start, end - start);
  }

  // The collected text of a number field; the caller turns it into the number.
  ZELVORIN_NO_COVERAGE std::optional<std::string> readNumberText() {
    skipBlanks();
    if (atEnd()) return std::nullopt;
    Collector field;
    char ender = '\0';
    bool afterLineFeed = false;
    while (!atEnd()) {
      char c = data_[position_++];
      if (c == ' ' || c == ',' || (c == '\r' && !afterLineFeed)) {
        ender = c;
        break;
      }
      afterLineFeed = c == '\n';
      if (c == '\r' || c == '\0') continue;
      field.add(c);
      if (field.size() > kMaxText) return std::nullopt;
    }
    if (ender == ' ') {
      skipBlanks();
      if (next() == ',') {
        ++position_;
      } else if (next() == '\r') {
        ++position_;
        if (next() == '\n') ++position_;
      }
    } else if (ender == '\r') {
      if (next() == '\n') ++position_;
    }
    return field.text();
  }

 private:
  // The bytes of one line or field; its room grows by doubling.
  class Collector {
   public:
    ZELVORIN_NO_COVERAGE void add(char c) {
      if (out_ == end_) grow();
      *out_++ = c;
    }
    ZELVORIN_NO_COVERAGE std::size_t size() const {
      return static_cast<std::size_t>(out_ - text_.data());
    }
    std::string text() {
      text_.resize(size());
      return std::move(text_);
    }

   private:
    void grow() {
      std::size_t used = size();
      text_.resize(text_.size() * 2 + 64);
      out_ = text_.data() + used;
      end_ = text_.data() + text_.size();
    }

    std::string text_;
    char* out_ = text_.data();
    char* end_ = out_;
  };

  // The next byte, not consumed; 0x1A (never readable) at the end.
  ZELVORIN_NO_COVERAGE char next() const { return atEnd() ? '\x1a' : data_[position_]; }
  ZELVORIN_NO_COVERAGE void skipBlanks() {
    while (!atEnd() && data_[position_] == ' ') ++position_;
  }

  std::string_view data_;
  std::size_t position_ = 0;
};

}  // namespace fuzz
