// What a reader of the board's counts hands its files on to, one record at a time in the board's
// order: the reader turns its format into names, counts and areas, and knows nothing of where they
// go (the work file, the files left out, what the screen shows).
#pragma once

#include <string>
#include <string_view>

namespace listing {

// A file's count of downloads as a reader hands it on.
class Count {
 public:
  // A number.
  Count(float value) : value_(value) {}
  // A whole number below 10,000,000 whose decimal digits the reader has at hand (without leading
  // zeros; "0" for none).
  Count(float value, std::string_view digits) : value_(value), digits_(digits) {}
  // The text of a number, read only once the file is counted: reading it may fail (a number beyond
  // single precision is a Failure whose message names `source`). It must last as long as the call
  // it is handed to.
  static Count toRead(std::string_view text, std::string_view source);

  bool isText() const { return isText_; }
  // The digits, where the reader had them; empty otherwise.
  std::string_view digits() const { return digits_; }
  // The number; a text is read now.
  float value() const;

 private:
  Count() = default;

  float value_ = 0;
  std::string_view digits_;
  std::string_view text_;
  std::string_view source_;
  bool isText_ = false;
};

class RecordSink {
 public:
  virtual ~RecordSink() = default;

  // Before the first record, once the reader has opened and checked what it reads, which messages
  // name as `source` (listing "FILES.LST").
  virtual void begin(std::string source) = 0;

  // Whether the board's area `area` is taken at all: a reader that reads the board area by area
  // passes over one that is not, whole.
  virtual bool takesArea(std::string_view area) = 0;

  // One file of the board: its whole name in code page 437 (see recordName), its count, and the
  // area it is in (empty where the board has none). Gives false for a file left out, which the
  // reader then passes over as if it were not there.
  virtual bool take(std::string_view name, const Count& count, std::string_view area) = 0;

  // What shows the files taken may lag behind them while a reader takes many at once; this brings
  // it up to date. A reader calls it before anything could tell that it lags: before the break
  // key is honoured, before a step that may fail or wait, and when it ends.
  virtual void catchUp() = 0;

  // After the last record, once the reader has closed what it read.
  virtual void finish() = 0;
};

}  // namespace listing
