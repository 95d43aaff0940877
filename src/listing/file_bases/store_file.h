// The files of a board's store as its readers open them: found through the program's names,
// opened for reading as regular files, made of records of one size that are read a block at a
// time; and the fields of those records (little-endian numbers, Pascal and C strings).
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "listing/file_bases/file_base_readers.h"
#include "system/break_key/break_key.h"

namespace sys {
class FileSystem;
}

namespace listing {

// ---- Names

// The program's name of `part` inside the folder `folder` (as the store or the sysop wrote it),
// with the separator the folder's name uses: "C:\MYSTIC\DATA" and "games.dir" give
// "C:\MYSTIC\DATA\games.dir".
std::string nameInFolder(std::string_view folder, std::string_view part);

// The folder part of the name `name`, with its last separator ("C:\MYSTIC\" of
// "C:\MYSTIC\mystic.dat"), or "" when it has none.
std::string folderOfName(std::string_view name);

// The name `path` that a store holds, taken from the folder `base` when it is relative (it has no
// drive letter and does not begin with a separator).
std::string nameFrom(std::string_view base, std::string_view path);

// `name` itself, or, when it names a folder, the name of `file` in that folder.
std::string nameOrFileIn(sys::Files& files, std::string_view name, std::string_view file);

// The folder `name` as messages name it, with `role`: without the separator that may end it.
std::string describeFolder(sys::Files& files, std::string_view role, std::string_view name);

// 1000 as "1,000".
std::string grouped(std::uint64_t number);

// ---- Fields

inline std::uint16_t word16At(std::string_view record, std::size_t offset) {
  auto byte = [&](std::size_t i) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(record[offset + i]));
  };
  return static_cast<std::uint16_t>(byte(0) | byte(1) << 8);
}

inline std::uint32_t word32At(std::string_view record, std::size_t offset) {
  auto byte = [&](std::size_t i) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(record[offset + i]));
  };
  return byte(0) | byte(1) << 8 | byte(2) << 16 | byte(3) << 24;
}

inline std::int32_t longIntAt(std::string_view record, std::size_t offset) {
  return static_cast<std::int32_t>(word32At(record, offset));
}

// The text of the Pascal String[`field`] at `offset` (a length byte, then `field` bytes); none
// when its length byte says more than `field` bytes.
inline std::optional<std::string_view> pascalAt(std::string_view record, std::size_t offset,
                                                std::size_t field) {
  std::size_t length = static_cast<unsigned char>(record[offset]);
  if (length > field) return std::nullopt;
  return record.substr(offset + 1, length);
}

// The text of the C char[`field`] at `offset`: the bytes before its first zero byte; none when
// none of its bytes is zero.
inline std::optional<std::string_view> cStringAt(std::string_view record, std::size_t offset,
                                                 std::size_t field) {
  std::string_view bytes = record.substr(offset, field);
  std::size_t end = bytes.find('\0');
  if (end == std::string_view::npos) return std::nullopt;
  return bytes.substr(0, end);
}

// ---- Files

// A file of a board's store, open for reading.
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
  const std::string& hostPath() const { return hostPath_; }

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
  // was opened; the break key is honoured between blocks.
  template <typename Take>
  void forEachRecord(std::size_t recordSize, std::uint64_t first, std::size_t bufferSize,
                     Take take) {
    std::uint64_t records = size_ / recordSize;
    std::size_t perBlock = std::max<std::size_t>(1, bufferSize / recordSize);
    buffer_.resize(perBlock * recordSize);
    for (std::uint64_t number = first; number < records;) {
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

// The names of the regular files (and links to them) in the folder at `hostPath`, which messages
// name as `shown`, in byte-wise order. A folder that cannot be read is a Failure.
std::vector<std::string> filesInFolder(sys::FileSystem& fileSystem, const std::string& hostPath,
                                       std::string_view shown);

}  // namespace listing
