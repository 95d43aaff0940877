// The records a reading of the board's counts writes to "file1.dat", one per file (per download
// line of a listing), and row 7 of the screen, which counts them. Every reader (the listing's
// scanner, the readers of other boards' files) writes its records through one of these.
#pragma once

#include <string>
#include <string_view>

#include "listing/exclusions.h"
#include "rank/thinning_forecast.h"

namespace sys {
class Console;
class WriteStream;
}  // namespace sys

namespace listing {

class DownloadRecords {
 public:
  // Writes to `out` ("file1.dat"), telling `forecast` (when not null) of every record; `source`
  // names what is read in messages (listing "FILES.LST"). The files that `exclusions` (when not
  // null) leave out get no record and are not counted.
  DownloadRecords(sys::Console& console, sys::WriteStream& out, rank::ThinningForecast* forecast,
                  std::string source, const Exclusions* exclusions = nullptr);

  // One more file found, whose record will hold `name`: row 7 counts it, at the latest at the
  // next showCount(). Gives false for a file left out, which the reader then passes over as if
  // it were not there.
  [[nodiscard]] bool found(std::string_view name) {
    if (exclusions_ != nullptr && exclusions_->excludesName(name)) return false;
    found_ += 1;
    return true;
  }

  // Writes the record of a file found. One whose record might fill the buffer of "file1.dat"
  // (which may then wait or fail) brings row 7 up to date first.
  void write(std::string_view name, float count);
  // The same for a count whose record form the caller has at hand.
  void writeForm(std::string_view name, float count, std::string_view form);

  // Brings row 7 to the count of files found, as showing every count in turn would have left
  // it. It changes the screen without the console's break test: the callers make it. A reader
  // calls it before anything could tell that row 7 lags: before the break key is honoured, before
  // a step that may fail or wait, and when it ends.
  void showCount();

  float count() const { return found_; }
  const std::string& source() const { return source_; }

 private:
  void tell(std::string_view name, float count) {
    if (forecast_ != nullptr) forecast_->add(name, count);
  }

  sys::Console& console_;
  sys::WriteStream& out_;
  rank::ThinningForecast* forecast_;
  std::string source_;
  const Exclusions* exclusions_;  // null when no file is left out
  float found_ = 0;
  float shown_ = 0;          // the count row 7 shows
  std::string counter_;      // row 7's count, in print form
  bool labelShown_ = false;  // row 7's label is on the screen
};

}  // namespace listing
