#include "rank/thinning.h"

#include "rank/work_files.h"
#include "run/screen_layout.h"
#include "text/failure.h"
#include "text/record_line.h"

namespace rank {

float countRecords(text::Services& services) {
  text::Files& files = services.files;
  float recordCount = 0;
  files.openForReading(1, kRecordFile);
  text::ReadStream& in = files.reader(1);
  while (!files.atEnd(1)) {
    text::readTextField(in);
    text::readNumberField(in);
    recordCount += 1;
  }
  files.closeFile(1);
  return recordCount;
}

float thinPass(text::Services& services, float& thinThreshold) {
  namespace layout = run::layout;
  text::Console& console = services.console;
  text::Files& files = services.files;
  console.setColor(layout::kThinning.foreground, layout::kBackground);
  console.locate(layout::kThinning.row, 1);
  console.writeLine(layout::kThinning.text);

  float raised = thinThreshold + 1;
  if (raised == thinThreshold) {
    text::fail("more than 200 files have more than 16777215 downloads");
  }
  thinThreshold = raised;

  files.openForReading(1, kRecordFile);
  files.openForWriting(2, kKeptFile);
  text::ReadStream& in = files.reader(1);
  text::WriteStream& out = files.writer(2);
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

  console.locate(layout::kCopyRow, 1);
  text::runCommand(services.interpreter, console, "copy file2.dat file1.dat");
  return kept;
}

void thinRecords(text::Services& services, float& thinThreshold) {
  float recordCount = countRecords(services);
  while (recordCount > kThinLimit) {
    float kept = thinPass(services, thinThreshold);
    recordCount = countRecords(services);
    if (recordCount != kept) text::fail("copying file2.dat over file1.dat had no effect");
  }
}

}  // namespace rank
