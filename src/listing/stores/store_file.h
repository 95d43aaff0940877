// A file of a board's store as its reader opens it: found through the program's names, opened
// for reading as a regular file, made of records of one size that are read a block at a time;
// and what a store's faults say of it.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "listing/stores/record_fields.h"
#include "system/break_key/break_key.h"

namespace sys {
class Files;
class FileSystem;
}  // namespace sys

namespace listing {

// One file area of a board's store: the file that holds its files.
struct StoreArea {
  std::string area;      // its name, as --exclude-area matches it
  std::string file;      // its file, as the program names it: C:\MYSTIC\DATA\games.dir
  std::string hostPath;  // where that file is on this machine
};

// How many bytes of records a reader takes from its file at a time.
inline constexpr std::size_t kStoreBuffer = 1 << 18;

// 1000 as "1,000".
std::string grouped(std::uint64_t number);

class StoreFile {
 public:
  // Opens the file `name` (a name of the program's) at `hostPath`; `role` names it in messages,
  // as "cannot open ROLE "NAME"". A file that cannot be opened fails as the program's opening of
  // a file says it; so does a device, a folder, or anything else that is not a regular file.
  StoreFile(sys::Files& files, std::string_view name, const std::string& hostPath,
            std::string_view role);
  // The same for a name that has not been resolved yet.
  StoreFile(sys::Files& files, std::string_view name, std::string_view role);
  ~StoreFile();
  StoreFile(const StoreFile&) = delete;
  StoreFile& operator=(const StoreFile&) = delete;

  // Its size when it was opened.
  std::uint64_t size() const { return size_; }
  // The file as messages name it without its role: "NAME" (HOST PATH).
  const std::string& quoted() const { return quoted_; }

  // Reads up to `size` bytes at `offset`; gives the number read, fewer only at the end of the
  // file. A read error is a Failure.
  std::size_t readAt(std::uint64_t offset, char* data, std::size_t size);
  // Its first `size` bytes at most.
  std::string head(std::size_t size);

  // Fails unless the file is a whole number of `recordSize` records: "NAME" is not KIND (a record
  // is 121 bytes; this file is 1,000 bytes).
  void checkWholeRecords(std::size_t recordSize, std::string_view kind) const;
  // The text of the Pascal String[`size`] named `field` (in the package's layout) at `offset` of
  // record `number` (counted from 1; 0 for a file of one record). One whose length byte says more
  // than `size` bytes fails: "NAME" is not KIND: record 3's FileName has a length of 200 in a
  // field of 70 bytes.
  std::string_view pascal(std::string_view kind, std::string_view record, std::uint64_t number,
                          std::string_view field, std::size_t offset, std::size_t size) const {
    std::optional<std::string_view> text = pascalAt(record, offset, size);
    if (!text) failLength(kind, number, field, static_cast<unsigned char>(record[offset]), size);
    return *text;
  }
  [[noreturn]] void failLength(std::string_view kind, std::uint64_t number, std::string_view field,
                               std::size_t length, std::size_t size) const;
  // Fails with "NAME" is not KIND: WHY.
  [[noreturn]] void failKind(std::string_view kind, std::string_view why) const;

  // Hands each of the file's whole records of `recordSize` bytes from record `first` on (counted
  // from 0) to `take(record, number)`, `number` counted from 1, reading as many records at a
  // time as `bufferSize` bytes hold (at least one). The records are those the file held when it
  // was opened. Before each block is read (which may wait or fail) `pause()` is called, and then
  // the break key is honoured.
  template <typename Take, typename Pause>
  void forEachRecord(std::size_t recordSize, std::uint64_t first, std::size_t bufferSize, Take take,
                     Pause pause) {
    std::uint64_t records = size_ / recordSize;
    std::size_t perBlock = std::max<std::size_t>(1, bufferSize / recordSize);
    buffer_.resize(perBlock * recordSize);
    for (std::uint64_t number = first; number < records;) {
      pause();
      sys::checkBreak();
      std::size_t count =
          static_cast<std::size_t>(std::min<std::uint64_t>(perBlock, records - number));
      std::size_t wanted = count * recordSize;
      if (readAt(number * recordSize, buffer_.data(), wanted) != wanted) failShorter();
      std::string_view block(buffer_.data(), wanted);
      for (std::size_t i = 0; i < count; ++i, ++number) {
        take(block.substr(i * recordSize, recordSize), number + 1);
      }
    }
  }

 private:
  void open(sys::Files& files, std::string_view name, std::string_view role);
  [[noreturn]] void failShorter() const;

  sys::FileSystem* fileSystem_ = nullptr;
  int fd_ = -1;
  std::string hostPath_;
  std::string quoted_;
  std::uint64_t size_ = 0;
  std::vector<char> buffer_;
};

}  // namespace listing
