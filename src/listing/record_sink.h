// What a reader of the board's counts hands its files on to, one record at a time in the board's
// order: the reader turns its format into names, counts and areas, and knows nothing of where they
// go (the work file, the files left out, what the screen shows).
#pragma once

#include <optional>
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

  // ---- Counts first: a reader that can read its files' counts apart from their names (a
  // database) may hand on every file's count first and then the names of only the files the
  // sink wants.

  // Whether the sink takes the counts first. A reader that hands them on then calls takeCount()
  // for every file of the areas the sink takes (takesArea()), in any order, then endCounts().
  virtual bool takesCountsFirst() { return false; }
  // Gives a count that every file the sink will want by name reaches, as far as the counts so
  // far tell (it only rises), so that a reader may keep aside those that reach it.
  virtual float takeCount(const Count& count) {
    (void)count;
    return 0;
  }
  // After the last count: the least count (a whole number below 10,000,000) of the files the sink
  // wants, each then by take() in the board's order, and no other file; none where it wants every
  // file by take() in the board's order, as if no count had been handed on.
  virtual std::optional<float> endCounts() { return std::nullopt; }
  // A reader that cannot go on with the counts or the names it began: every file follows by
  // take() in the board's order, as if nothing had been handed on.
  virtual void dropCounts() {}
};

}  // namespace listing
