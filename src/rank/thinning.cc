#include "rank/thinning.h"

#include <algorithm>

#include "layout/screen_layout.h"
#include "rank/work_files.h"
#include "system/commands/command_interpreter.h"
#include "system/commands/run_command.h"
#include "system/console/console.h"
#include "system/failure.h"
#include "system/files/files.h"
#include "text/record_line.h"

namespace rank {
namespace {

void showThinning(sys::Console& console) {
  console.setColor(layout::kThinning.foreground, layout::kBackground);
  console.locate(layout::kThinning.row, 1);
  console.writeLine(layout::kThinning.text);
}

[[noreturn]] void failSaturated() {
  sys::fail("more than 200 files have more than 16777215 downloads");
}

void raiseThreshold(float& thinThreshold) {
  float raised = thinThreshold + 1;
  if (raised == thinThreshold) failSaturated();
  thinThreshold = raised;
}

// Both work files are closed: the interpreter copies what the pass kept over the record set.
void copyKeptRecords(sys::Services& services) {
  services.console.locate(layout::kCopyRow, 1);
  sys::runCommand(services.interpreter, services.console, "copy file2.dat file1.dat");
}

// A copy that left "file1.dat" without the records the pass kept would keep the loop going.
void checkCopy(sys::Services& services, float recordCount, float kept) {
  if (recordCount == kept) return;
  std::string through;
  if (!services.interpreter.builtIn()) {
    through = " through COMSPEC " + sys::quoted(services.interpreter.name());
  }
  sys::fail("copying file2.dat over file1.dat" + through + " had no effect");
}

}  // namespace

float countRecords(sys::Services& services) {
  sys::Files& files = services.files;
  float recordCount = 0;
  files.openForReading(1, kRecordFile);
  sys::ReadStream& in = files.reader(1);
  while (!files.atEnd(1)) {
    text::readTextField(in);
    text::readNumberField(in);
    recordCount += 1;
  }
  files.closeFile(1);
  return recordCount;
}

float thinPass(sys::Services& services, float& thinThreshold) {
  sys::Files& files = services.files;
  showThinning(services.console);
  raiseThreshold(thinThreshold);

  files.openForReading(1, kRecordFile);
  files.openForWriting(2, kKeptFile);
  sys::ReadStream& in = files.reader(1);
  sys::WriteStream& out = files.writer(2);
  float kept = 0;
  while (!files.atEnd(1)) {
    std::string name = text::readTextField(in);
    float count = text::readNumberField(in);
    if (count >= thinThreshold) {
      text::writeRecord(out, {name, count});
      kept += 1;
    }
  }
  files.closeFile(1);
  files.closeFile(2);
  copyKeptRecords(services);
  return kept;
}

namespace {

// The threshold from which adding 1 no longer changes it.
constexpr float kLastThreshold = 16777216.0f;

// The loop's last pass alone, with the threshold every earlier pass would have led to; what it
// keeps (at most 200 records) is known from the forecast.
void lastPass(sys::Services& services, float& thinThreshold, const ThinningForecast& forecast) {
  showThinning(services.console);
  thinThreshold = forecast.finalThreshold(thinThreshold);
  sys::Files& files = services.files;
  files.openForWriting(2, kKeptFile);
  std::vector<ThinningForecast::Record> kept = forecast.kept(thinThreshold);
  for (const ThinningForecast::Record& record : kept) {
    text::writeRecord(files.writer(2), {record.name, record.count});
  }
  files.closeFile(2);
  copyKeptRecords(services);
  checkCopy(services, countRecords(services), static_cast<float>(kept.size()));
}

}  // namespace

void thinRecords(sys::Services& services, float& thinThreshold, const ThinningForecast* forecast) {
  if (forecast != nullptr && services.interpreter.builtIn()) {
    if (forecast->recordCount() <= kThinLimit) return;
    if (!forecast->saturates()) {
      lastPass(services, thinThreshold, *forecast);
      return;
    }
    // The loop would go on until the threshold can rise no more. Its last two passes, the one
    // that keeps the records at the highest threshold and the one that cannot raise it, leave
    // what all of them would.
    thinThreshold = std::max(thinThreshold, kLastThreshold - 1);
  }
  float recordCount = countRecords(services);
  while (recordCount > kThinLimit) {
    float kept = thinPass(services, thinThreshold);
    recordCount = countRecords(services);
    checkCopy(services, recordCount, kept);
  }
}

}  // namespace rank
