// Record lines of the work files: fields separated by commas and ended by CR LF, text fields in
// double quotes (an inner double quote doubled), numbers in recordForm; and reading them back one
// field at a time.
#pragma once

#include <cmath>
#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>

#include "system/files/read_stream.h"
#include "system/files/write_stream.h"
#include "text/fixed_cell.h"

namespace text {

// One field of a record line: a text or a single-precision number. It refers to the text it was
// made from, so it lives only as long as the call it is passed to.
class RecordField {
 public:
  // Implicit, so that a call reads writeRecord(out, {name, count}).
  RecordField(std::string_view text) : text_(text) {}
  RecordField(const std::string& text) : text_(text) {}
  RecordField(const char* text) : text_(text) {}
  template <std::size_t N>
  RecordField(const FixedCell<N>& cell) : text_(cell.text()) {}
  RecordField(float number) : isNumber_(true), number_(number) {}

  bool isNumber() const { return isNumber_; }
  std::string_view text() const { return text_; }
  float number() const { return number_; }

 private:
  bool isNumber_ = false;
  std::string_view text_;
  float number_ = 0;
};

// Writes one record line: the fields in order, a comma between them, CR LF after the last.
void writeRecord(sys::WriteStream& out, std::initializer_list<RecordField> fields);

// writeRecord(out, {text, number}), the one record line that the listing scan writes per
// download line, without the loop over the fields.
void writeRecord(sys::WriteStream& out, std::string_view text, float number);
// The same for a number of which the caller has the recordForm at hand.
void writeRecordOfForm(sys::WriteStream& out, std::string_view text, std::string_view numberForm);

// Reads the next field as a text. Reading at the end of data, and a field longer than 32,767
// bytes, are Failures.
std::string readTextField(sys::ReadStream& in);

// Reads the next field as a text and assigns it to `cell`.
template <std::size_t N>
void readField(sys::ReadStream& in, FixedCell<N>& cell) {
  cell.assign(readTextField(in));
}

// Reads the next field as a number, rounded to single precision; an empty field gives 0.
// Reading at the end of data, and a value beyond the single-precision range, are Failures.
float readNumberField(sys::ReadStream& in);

// Reads a record line of a text and a number as the program writes them for a name and a whole
// count below 10,000,000 (a double quote, bytes that are no double quote, zero byte, CR or LF, a
// double quote, a comma, one to seven digits, CR LF), when the buffered bytes hold one whole:
// `name` then refers to its text in the stream's buffer, valid until the stream reads on, and
// `count` holds its number, as reading the two fields would give them. Gives false, and reads
// nothing, for any other line.
bool readPlainRecord(sys::ReadStream& in, std::string_view& name, float& count);

// Whether reading a record line gives back `number` written in it as it is: a whole number below
// 10,000,000 (other values may not keep every bit in seven digits).
inline bool readsBackAsItIs(float number) {
  return std::fabs(number) < 1e7f && std::trunc(number) == number;
}

// The number that reading a record line gives back for `number` written in it (its record form
// read as a number): `number` itself for a whole number below 10,000,000.
float numberReadBack(float number);

// Just below `number`, allowing for the rounding of its record form: a count read back from a
// record line at or above `number` is at or above this.
inline float justBelowReadBack(float number) { return number - std::fabs(number) * 1e-6f; }

}  // namespace text
