#include "rank/ranking.h"

#include <cmath>

#include "layout/screen_layout.h"
#include "rank/work_files.h"
#include "system/console/console.h"
#include "system/failure.h"
#include "system/files/files.h"
#include "text/number_form.h"
#include "text/record_line.h"

namespace rank {

void loadRankTable(sys::Services& services, RankTable& table) {
  sys::Files& files = services.files;
  files.openForReading(1, kRecordFile);
  sys::ReadStream& in = files.reader(1);
  while (!files.atEnd(1)) {
    if (table.rankedCount >= kMaxRecords) sys::fail("more than 1000 records to rank");
    table.rankedCount += 1;
    int k = static_cast<int>(table.rankedCount);
    text::readField(in, table.name[k]);
    table.count[k] = text::readNumberField(in);
  }
  files.closeFile(1);
}

float percentComplete(float i, float n) {
  // Each intermediate result is rounded to single precision.
  float quotient = i / n;
  float percent = quotient * 100.0f;
  return std::floor(percent);
}

void sortRankTable(sys::Services& services, RankTable& table) {
  sys::Console& console = services.console;
  float n = table.rankedCount;
  for (float i = 1; i <= n; i += 1) {
    int at = static_cast<int>(i);
    float best = table.count[at];
    int bestIndex = at;
    for (float j = i + 1; j <= n; j += 1) {
      int candidate = static_cast<int>(j);
      if (table.count[candidate] > best) {
        bestIndex = candidate;
        best = table.count[candidate];
      }
    }
    std::swap(table.count[at], table.count[bestIndex]);
    table.name[at].swap(table.name[bestIndex]);

    console.setColor(layout::kWorking.foreground, layout::kBackground);
    console.locate(layout::kWorking.row, 1);
    console.writeLine(layout::kWorking.text);
    console.setColor(layout::kPercent.foreground, layout::kBackground);
    console.locate(layout::kPercent.row, 1);
    console.writeText(layout::kPercent.text);
    console.writeLine(text::printForm(percentComplete(i, n)));
  }
}

void cutTopList(sys::Services& services, const RankTable& table, TopList& topList) {
  sys::Files& files = services.files;
  files.openForWriting(1, kTopFile);
  for (int k = 1; k <= kTopCount; ++k) {
    text::writeRecord(files.writer(1), {table.name[k], table.count[k]});
  }
  files.closeFile(1);

  files.openForReading(1, kTopFile);
  sys::ReadStream& in = files.reader(1);
  for (int k = 1; k <= kTopCount; ++k) {
    text::readField(in, topList[k].name);
    text::readField(in, topList[k].count);
  }
  files.closeFile(1);
}

void rankRecords(sys::Services& services, RankTable& table, TopList& topList) {
  loadRankTable(services, table);
  sortRankTable(services, table);
  cutTopList(services, table, topList);
}

}  // namespace rank
