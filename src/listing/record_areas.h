// Reading a board whose areas are files of fixed-size records (Mystic, WWIV, RemoteAccess): the
// areas the sink takes, in order, each record handed to the reader's own rule for it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "listing/record_sink.h"
#include "listing/stores/store_file.h"

namespace listing {

// Hands `sink` the board `source`: each of `areas` that the sink takes is opened as `role` and
// checked by `check(file)`; then each of its records of `recordSize` bytes from number `first`
// goes to `take(file, area, record, number)`, which gives the sink its file (or none).
template <typename Check, typename Take>
void readRecordAreas(sys::Files& files, RecordSink& sink, const std::string& source,
                     const std::vector<StoreArea>& areas, std::string_view role,
                     std::size_t recordSize, std::uint64_t first, std::size_t bufferSize,
                     Check check, Take take) {
  sink.begin(source);
  for (const StoreArea& area : areas) {
    if (!sink.takesArea(area.area)) continue;
    sink.catchUp();
    StoreFile file(files, area.file, area.hostPath, role);
    check(file);
    file.forEachRecord(
        recordSize, first, bufferSize,
        [&](std::string_view record, std::uint64_t number) { take(file, area, record, number); },
        [&] { sink.catchUp(); });
  }
  sink.catchUp();
  sink.finish();
}

}  // namespace listing
