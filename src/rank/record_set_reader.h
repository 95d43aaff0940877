// Reads the record set of "file1.dat" one record at a time for the thinning and the ranking:
// plain record lines straight from the read buffer, any other line by the field rules.
#pragma once

#include <string>
#include <string_view>

#include "rank/work_files.h"
#include "system/files/files.h"
#include "text/record_line.h"

namespace rank {

// Calls `take(name, count)` for each record of "file1.dat", open for reading as file 1, from
// where it stands to its end; `name` lasts until the call returns. The break key is looked at
// before each buffer's records.
template <typename Take>
void takeRecords(sys::Files& files, Take take) {
  sys::ReadStream& in = files.reader(1);
  std::string slowName;
  while (!files.atEnd(1)) {
    std::string_view name;
    float count;
    if (text::readPlainRecord(in, name, count)) {
      do {
        take(name, count);
      } while (text::readPlainRecord(in, name, count));
    } else {
      slowName = text::readTextField(in);
      count = text::readNumberField(in);
      take(std::string_view(slowName), count);
    }
  }
}

}  // namespace rank
