#include "listing/download_records.h"

#include "layout/screen_layout.h"
#include "system/console/console.h"
#include "system/console/screen_model.h"
#include "system/files/write_stream.h"
#include "text/number_form.h"
#include "text/record_line.h"

namespace listing {
namespace {

// The longest record line of `name` and a count.
std::size_t longestRecord(std::string_view name) {
  return 2 * name.size() + 3 + text::kMaxNumberFormLength + 2;
}

// Brings `form`, the print form of `count - 1`, to that of `count`. Below 10,000,000 the count is
// its plain digits between two blanks and grows by one each time, so a digit or two change.
void stepCount(std::string& form, float count) {
  if (form.empty() || count >= 1e7f) {
    form.clear();
    text::appendPrintForm(form, count);
    return;
  }
  std::size_t i = form.size() - 2;
  while (i >= 1 && form[i] == '9') form[i--] = '0';
  if (i >= 1) {
    ++form[i];
  } else {
    form.insert(1, 1, '1');
  }
}

}  // namespace

DownloadRecords::DownloadRecords(sys::Console& console, sys::WriteStream& out,
                                 rank::ThinningForecast* forecast, std::string source,
                                 const Exclusions* exclusions)
    : console_(console),
      out_(out),
      forecast_(forecast),
      source_(std::move(source)),
      exclusions_(exclusions != nullptr && exclusions->leavesOutNames() ? exclusions : nullptr) {}

void DownloadRecords::write(std::string_view name, float count) {
  if (out_.room() < longestRecord(name)) showCount();
  text::writeRecord(out_, name, count);
  tell(name, count);
}

void DownloadRecords::writeForm(std::string_view name, float count, std::string_view form) {
  if (out_.room() < longestRecord(name)) showCount();
  text::writeRecordOfForm(out_, name, form);
  tell(name, count);
}

void DownloadRecords::showCount() {
  if (shown_ == found_) return;
  sys::Screen& screen = console_.screen();
  if (!labelShown_) {
    sys::setColor(screen, layout::kDownloadsFound.foreground, layout::kBackground);
    sys::locate(screen, layout::kDownloadsFound.row, 1);
    sys::writeText(screen, layout::kDownloadsFound.text);
    labelShown_ = true;
  } else {
    // Nothing else writes to the console while the board is read, so the colour and the label
    // are still in place from the last count: writing them again would change nothing.
    sys::locate(screen, layout::kDownloadsFound.row,
                1 + static_cast<int>(layout::kDownloadsFound.text.size()));
  }
  if (shown_ + 1 == found_) {
    stepCount(counter_, found_);
  } else {
    counter_.clear();
    text::appendPrintForm(counter_, found_);
  }
  shown_ = found_;
  sys::writeText(screen, counter_);
  console_.lineEnd();
}

}  // namespace listing
