#include "rank/thinning.h"

#include <algorithm>

#include "rank/record_set_reader.h"
#include "rank/work_files.h"
#include "system/commands/command_interpreter.h"
#include "system/commands/run_command.h"
#include "system/failure.h"
#include "system/files/files.h"
#include "text/record_line.h"

namespace rank {
namespace {

[[noreturn]] void failSaturated() {
  sys::fail("more than 200 files have more than 16777215 downloads");
}

void raiseThreshold(float& thinThreshold) {
  float raised = thinThreshold + 1;
  if (raised == thinThreshold) failSaturated();
  thinThreshold = raised;
}

// Both work files are closed: the interpreter copies what the pass kept over the record set.
void copyKeptRecords(sys::Services& services, progress::Progress& progress, bool& ranAPass) {
  ranAPass = true;
  progress.copyStarts();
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

RecordCount countRecords(sys::Services& services, float threshold) {
  RecordCount count;
  services.files.openForReading(1, kRecordFile);
  takeRecords(services.files, [&](std::string_view, float recordCount) {
    if (recordCount >= threshold) count.reaching += 1;
    count.records += 1;
  });
  services.files.closeFile(1);
  return count;
}

float Thinning::pass() {
  sys::Files& files = services_.files;
  progress_.thinningPass();
  raiseThreshold(threshold_);

  files.openForReading(1, kRecordFile);
  files.openForWriting(2, kKeptFile);
  sys::WriteStream& out = files.writer(2);
  float kept = 0;
  takeRecords(files, [&](std::string_view name, float count) {
    if (count >= threshold_) {
      text::writeRecord(out, name, count);
      kept += 1;
    }
  });
  files.closeFile(1);
  files.closeFile(2);
  copyKeptRecords(services_, progress_, ranAPass_);
  return kept;
}

namespace {

// The threshold from which adding 1 no longer changes it.
constexpr float kLastThreshold = 16777216.0f;

}  // namespace

void Thinning::lastPass(float threshold, const ThinningForecast& forecast) {
  progress_.thinningPass();
  threshold_ = threshold;
  sys::Files& files = services_.files;
  files.openForWriting(2, kKeptFile);
  std::vector<ThinningForecast::Record> kept = forecast.kept(threshold_);
  for (const ThinningForecast::Record& record : kept) {
    text::writeRecord(files.writer(2), {record.name, record.count});
  }
  files.closeFile(2);
  copyKeptRecords(services_, progress_, ranAPass_);
  checkCopy(services_, countRecords(services_, 0).records, static_cast<float>(kept.size()));
}

void Thinning::thinWhileNeeded(RecordCount count) {
  while (count.records > kThinLimit && count.reaching >= kFewestKept) {
    float kept = pass();
    count = countRecords(services_, threshold_ + 1);
    checkCopy(services_, count.records, kept);
  }
}

std::optional<float> lastPassOf(const ThinningForecast& forecast, float start) {
  if (forecast.recordCount() <= kThinLimit || forecast.saturates()) return std::nullopt;
  // Where the loop stops: at the pass that leaves 200 records or fewer, or before the first pass
  // that would keep fewer than 30.
  float normalEnd = forecast.finalThreshold(start);
  float firstTooFew = forecast.firstThresholdKeepingFewerThan(kFewestKept, start);
  if (normalEnd < firstTooFew) return normalEnd;
  // The last pass that runs keeps more than 200 records, where the forecast holds them all.
  float last = firstTooFew - 1;
  if (last > start && forecast.holdsKept(last)) return last;
  return std::nullopt;
}

void Thinning::thin(const ThinningForecast* forecast) {
  if (forecast != nullptr && services_.interpreter.builtIn()) {
    if (forecast->recordCount() <= kThinLimit) return;
    if (!forecast->saturates()) {
      if (std::optional<float> last = lastPassOf(*forecast, threshold_)) {
        lastPass(*last, *forecast);
        return;
      }
      // The last pass that runs, if one does, keeps more than 200 records that the forecast
      // does not hold: it is run from "file1.dat" as the scan left it, the passes before it left
      // out.
      float last = forecast->firstThresholdKeepingFewerThan(kFewestKept, threshold_) - 1;
      if (last > threshold_) {
        threshold_ = last - 1;
        float kept = pass();
        checkCopy(services_, countRecords(services_, 0).records, kept);
      }
      return;
    }
    // The loop would go on until the threshold can rise no more. Its last two passes, the one
    // that keeps the records at the highest threshold and the one that cannot raise it, leave
    // what all of them would.
    threshold_ = std::max(threshold_, kLastThreshold - 1);
  }
  thinWhileNeeded(countRecords(services_, threshold_ + 1));
}

}  // namespace rank
