#include "text/record_line.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "system/failure.h"
#include "system/files/line_reader.h"
#include "system/word_at_a_time.h"
#include "text/number_form.h"
#include "text/parse_number.h"

namespace text {

namespace {

// ---- Writing

// Puts a text field at `out`, which has room for 2 * text.size() + 2 bytes; gives the end.
char* putTextField(char* out, std::string_view text) {
  *out++ = '"';
  for (char c : text) {
    *out++ = c;
    if (c == '"') *out++ = '"';
  }
  *out++ = '"';
  return out;
}

// Puts the record line of `fields` at `out`, which has room for recordLength(fields) bytes; gives
// the end.
char* putRecord(char* out, std::initializer_list<RecordField> fields) {
  bool first = true;
  for (const RecordField& field : fields) {
    if (!first) *out++ = ',';
    first = false;
    out = field.isNumber() ? putRecordForm(out, field.number()) : putTextField(out, field.text());
  }
  *out++ = '\r';
  *out++ = '\n';
  return out;
}

// ---- Writing a short text and a number

constexpr std::size_t kShortText = 16;
constexpr std::size_t kLongestShortRecord = 2 * kShortText + 3 + kMaxNumberFormLength + 2;

template <typename Word>
Word load(const char* bytes) {
  Word word;
  std::memcpy(&word, bytes, sizeof word);
  return word;
}

template <typename Word>
void store(char* bytes, Word word) {
  std::memcpy(bytes, &word, sizeof word);
}

// True when a byte of `word` is a double quote.
template <typename Word>
bool holdsQuote(Word word) {
  constexpr Word kOnes = static_cast<Word>(~Word{0}) / 0xFF;
  Word x = word ^ ('"' * kOnes);
  return ((x - kOnes) & ~x & (0x80 * kOnes)) != 0;
}

// Copies the `n` bytes (at most 16) at `from` to `out` a word or two at a time: two words that
// overlap as much as needed to cover them, and no byte beyond. Gives true when one is a double
// quote.
[[gnu::always_inline]] inline bool copyShort(char* out, const char* from, std::size_t n) {
  if (n >= 8) {
    auto head = load<std::uint64_t>(from), tail = load<std::uint64_t>(from + n - 8);
    store(out, head);
    store(out + n - 8, tail);
    return holdsQuote(head) || holdsQuote(tail);
  }
  if (n >= 4) {
    auto head = load<std::uint32_t>(from), tail = load<std::uint32_t>(from + n - 4);
    store(out, head);
    store(out + n - 4, tail);
    return holdsQuote(head) || holdsQuote(tail);
  }
  bool quote = false;
  for (std::size_t i = 0; i < n; ++i) {
    out[i] = from[i];
    quote |= from[i] == '"';
  }
  return quote;
}

// putTextField for a text of at most kShortText bytes.
[[gnu::always_inline]] inline char* putShortTextField(char* out, std::string_view text) {
  if (copyShort(out + 1, text.data(), text.size())) return putTextField(out, text);
  out[0] = '"';
  out[1 + text.size()] = '"';
  return out + text.size() + 2;
}

// The record line of a text of at most kShortText bytes and a number, at `out`, which has room
// for kLongestShortRecord bytes; gives the end.
[[gnu::always_inline]] inline char* putShortRecord(char* out, std::string_view text, float number) {
  out = putShortTextField(out, text);
  *out++ = ',';
  out = putRecordForm(out, number);
  *out++ = '\r';
  *out++ = '\n';
  return out;
}

// The most bytes the record line of `fields` can take.
std::size_t recordLength(std::initializer_list<RecordField> fields) {
  std::size_t longest = 2;
  for (const RecordField& field : fields) {
    longest += 1 + (field.isNumber() ? kMaxNumberFormLength : 2 * field.text().size() + 2);
  }
  return longest;
}

// ---- Reading

[[noreturn]] void failPastEnd(sys::ReadStream& in) {
  sys::fail("read past the end of " + sys::quoted(in.name()));
}

void checkLength(sys::ReadStream& in, const std::string& field) {
  if (field.size() > static_cast<std::size_t>(sys::kMaxTextLength)) {
    sys::fail("field longer than 32767 bytes in " + sys::quoted(in.name()));
  }
}

// Passes over blanks; gives the next byte, not consumed, or kEnd.
int skipBlanks(sys::ReadStream& in) {
  for (;;) {
    std::size_t size = in.available();
    if (size == 0) return sys::ReadStream::kEnd;
    const char* data = in.data();
    std::size_t i = 0;
    while (i < size && data[i] == ' ') ++i;
    in.advance(i);
    if (i < size) return static_cast<unsigned char>(data[i]);
  }
}

// Consumes a comma, or a CR together with an LF right after it; any other byte stays unread.
void consumeSeparator(sys::ReadStream& in) {
  int c = in.peek();
  if (c == ',') {
    in.get();
  } else if (c == '\r') {
    in.get();
    if (in.peek() == '\n') in.get();
  }
}

constexpr auto kLimit = static_cast<std::size_t>(sys::kMaxTextLength);

// Reads the next run of `field`'s bytes; a field grown over 32,767 bytes is a Failure.
int readFieldRun(sys::ReadStream& in, std::string& field, const sys::RunStops& stops) {
  int c = in.readRun(field, stops, kLimit);
  if (c == sys::ReadStream::kLong) checkLength(in, field);
  return c;
}

// Reads the rest of a quoted field, after its opening quote, up to and with the closing quote.
void readQuoted(sys::ReadStream& in, std::string& field) {
  static constexpr sys::RunStops kQuote("\"");
  while (readFieldRun(in, field, kQuote) == '"') {
    // Two quotes in a row stand for one quote of the text; a single one closes the field.
    if (in.peek() != '"') return;
    in.get();
    field += '"';
    checkLength(in, field);
  }
}

// Reads an unquoted field up to a comma or CR (consumed) or the end of data.
void readUnquoted(sys::ReadStream& in, std::string& field) {
  static constexpr sys::RunStops kEnds(",\r\n");
  for (;;) {
    int c = readFieldRun(in, field, kEnds);
    if (c == sys::ReadStream::kEnd) break;
    if (c == '\n') {
      // Dropped, and so is a CR right after it, which does not end the field.
      if (in.peek() == '\r') in.get();
      continue;
    }
    if (c == '\r' && in.peek() == '\n') in.get();
    break;
  }
  std::size_t start = field.find_first_not_of(" \t\n");
  if (start == std::string::npos) {
    field.clear();
    return;
  }
  field.erase(field.find_last_not_of(' ') + 1);
  field.erase(0, start);
}

}  // namespace

void writeRecord(sys::WriteStream& out, std::initializer_list<RecordField> fields) {
  // The line is built whole and handed on in one piece; work-file records fit on the stack.
  constexpr std::size_t kShortLine = 128;
  std::size_t longest = recordLength(fields);
  if (longest <= kShortLine) {
    char line[kShortLine];
    out.append(std::string_view(line, static_cast<std::size_t>(putRecord(line, fields) - line)));
  } else {
    std::string line(longest, '\0');
    line.resize(static_cast<std::size_t>(putRecord(line.data(), fields) - line.data()));
    out.append(line);
  }
}

void writeRecordOfForm(sys::WriteStream& out, std::string_view text, std::string_view numberForm) {
  if (text.size() > kShortText || numberForm.size() > kMaxNumberFormLength) {
    // Seldom: through a string.
    std::string line;
    line.resize(2 * text.size() + 3 + numberForm.size() + 2);
    char* end = putTextField(line.data(), text);
    *end++ = ',';
    for (char c : numberForm) *end++ = c;
    *end++ = '\r';
    *end++ = '\n';
    out.append(std::string_view(line.data(), static_cast<std::size_t>(end - line.data())));
    return;
  }
  auto put = [&](char* at) {
    at = putShortTextField(at, text);
    *at++ = ',';
    copyShort(at, numberForm.data(), numberForm.size());
    at += numberForm.size();
    *at++ = '\r';
    *at++ = '\n';
    return at;
  };
  if (out.room() >= kLongestShortRecord) {
    out.commit(put(out.next()));
  } else {
    char line[kLongestShortRecord];
    out.append(std::string_view(line, static_cast<std::size_t>(put(line) - line)));
  }
}

void writeRecord(sys::WriteStream& out, std::string_view text, float number) {
  if (text.size() > kShortText) {
    writeRecord(out, {text, number});
  } else if (out.room() >= kLongestShortRecord) {
    out.commit(putShortRecord(out.next(), text, number));
  } else {
    char line[kLongestShortRecord];
    out.append(std::string_view(
        line, static_cast<std::size_t>(putShortRecord(line, text, number) - line)));
  }
}

std::string readTextField(sys::ReadStream& in) {
  int first = skipBlanks(in);
  if (first == sys::ReadStream::kEnd) failPastEnd(in);
  std::string field;
  if (first == '"') {
    in.get();
    readQuoted(in, field);
    skipBlanks(in);
    consumeSeparator(in);
  } else {
    readUnquoted(in, field);
  }
  return field;
}

namespace {

// The place of the first double quote in data[1, last), or 0 where there is none or a byte that
// the field rules drop or take apart (a zero byte, CR or LF) comes before it. Eight bytes at a
// time on a little-endian machine, passing over words without a double quote and without a byte
// below 0x0E; the word that has one is looked at byte by byte.
std::size_t closingQuote(const char* data, std::size_t last) {
  std::size_t i = 1;
  if constexpr (sys::kWordAtATime) {
    using sys::kHighBits;
    using sys::kOnes;
    for (; i + 8 <= last; i += 8) {
      std::uint64_t word = sys::loadWord(data + i);
      std::uint64_t quotes = word ^ ('"' * kOnes);
      // A flag only where a byte below the bound is, or above one.
      std::uint64_t flags = ((quotes - kOnes) & ~quotes) | ((word - 0x0E * kOnes) & ~word);
      if ((flags & kHighBits) != 0) break;
    }
  }
  for (; i < last; ++i) {
    if (data[i] == '"') return i;
    if (data[i] == '\0' || data[i] == '\r' || data[i] == '\n') return 0;
  }
  return 0;
}

}  // namespace

bool readPlainRecord(sys::ReadStream& in, std::string_view& name, float& count) {
  // The longest name the fast way takes: more than any work file's.
  constexpr std::size_t kLongestName = 64;
  std::size_t size = in.available();
  const char* data = in.data();
  if (size < 6 || data[0] != '"') return false;
  std::size_t end = closingQuote(data, std::min(size, kLongestName + 2));
  if (end == 0 || end + 1 >= size || data[end + 1] != ',') return false;
  std::size_t digits = end + 2;
  std::uint32_t value = 0;
  std::size_t at = digits;
  for (; at < size && at < digits + 7; ++at) {
    unsigned digit = static_cast<unsigned char>(data[at]) - unsigned{'0'};
    if (digit > 9) break;
    value = value * 10 + digit;
  }
  if (at == digits || at + 1 >= size || data[at] != '\r' || data[at + 1] != '\n') return false;
  name = std::string_view(data + 1, end - 1);
  count = static_cast<float>(value);
  in.advance(at + 2);
  return true;
}

float numberReadBack(float number) {
  if (readsBackAsItIs(number)) return number;
  char form[kMaxNumberFormLength];
  char* end = putRecordForm(form, number);
  return parseSingle(std::string_view(form, static_cast<std::size_t>(end - form)));
}

float readNumberField(sys::ReadStream& in) {
  if (skipBlanks(in) == sys::ReadStream::kEnd) failPastEnd(in);
  static constexpr sys::RunStops kEnds(" ,\r\n");
  std::string field;
  int end;  // the byte that ended the field, or kEnd
  while ((end = readFieldRun(in, field, kEnds)) == '\n') {
    // Kept for the number rules, which pass over it; a CR right after it is dropped.
    field += '\n';
    checkLength(in, field);
    if (in.peek() == '\r') in.get();
  }
  if (end == ' ') {
    skipBlanks(in);
    consumeSeparator(in);
  } else if (end == '\r') {
    if (in.peek() == '\n') in.get();
  }
  return field.empty() ? 0.0f : parseSingle(field);
}

}  // namespace text
