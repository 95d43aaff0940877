// Synchronet's file list, as `jsexec filelist -all -desc -json` writes it: a JSON array of one
// object per file, with its "name", its "times_downloaded" (left out for a file never downloaded)
// and its directory's code "dir". The list is streamed through the JSON library's event parser,
// so memory stays small whatever its size.
//
// jsexec writes the bytes of its strings as the file bases hold them, code page 437, which a JSON
// parser refuses as ill-formed UTF-8: each byte above 0x7F is handed to the parser as the
// character of the same number (as Latin-1 reads it) and taken back as that byte afterwards.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <limits>
#include <nlohmann/json.hpp>

#include "listing/board_formats.h"
#include "listing/board_readers.h"
#include "system/break_key/break_key.h"
#include "system/failure.h"
#include "system/files/files.h"
#include "system/files/read_stream.h"
#include "text/parse_number.h"

namespace listing {
namespace {

using Json = nlohmann::json;

// The list's bytes as the parser reads them, and how many of them it has taken.
struct ListBytes {
  // `start` is the offset in the file of the stream's next byte (after a byte-order mark).
  ListBytes(sys::ReadStream& stream, std::uint64_t start) : in(stream), start(start) {}
  sys::ReadStream& in;
  std::uint64_t start;
  bool secondHalf = false;      // the next character is the second of a byte's two-byte form
  std::uint64_t taken = 0;      // bytes of the list the parser has read whole
  std::uint64_t delivered = 0;  // characters handed to the parser
  std::uint64_t halves = 0;     // of them, second halves of a byte's two-byte form
  bool started = false;         // a character other than a blank or a line end was handed over
  unsigned char recent = 0;     // bit i: character delivered - 1 - i was a second half

  char current() {
    int byte = in.peek();
    if (byte < 0x80) return static_cast<char>(byte);
    if (secondHalf) return static_cast<char>(0x80 | (byte & 0x3F));
    return static_cast<char>(byte < 0xC0 ? 0xC2 : 0xC3);
  }
  void next() {
    int byte = in.peek();
    started = started || !(byte == ' ' || byte == '\t' || byte == '\r' || byte == '\n');
    recent = static_cast<unsigned char>((recent << 1) | (secondHalf ? 1 : 0));
    halves += secondHalf ? 1 : 0;
    ++delivered;
    if (in.peek() >= 0x80 && !secondHalf) {
      secondHalf = true;
      return;
    }
    secondHalf = false;
    in.advance(1);
    ++taken;
  }
  bool atEnd() { return !secondHalf && in.atEnd(); }

  // The offset in the file of the byte that the parser's character `position` (counted from 1,
  // one past the last at the end) stands for; the parser reads at most a character or two ahead.
  std::uint64_t offsetOf(std::uint64_t position) const {
    std::uint64_t k = position == 0 ? 0 : position - 1;
    std::uint64_t halvesUpTo = halves;
    for (std::uint64_t i = k + 1; i < delivered && delivered - 1 - i < 8; ++i) {
      halvesUpTo -= (recent >> (delivered - 1 - i)) & 1;
    }
    return start + k - halvesUpTo;
  }
};

// An input iterator over ListBytes, for the parser; the end is the one with no bytes.
class ListIterator {
 public:
  using iterator_category = std::input_iterator_tag;
  using value_type = char;
  using difference_type = std::ptrdiff_t;
  using pointer = const char*;
  using reference = char;

  ListIterator() = default;
  explicit ListIterator(ListBytes& bytes) : bytes_(&bytes) {}

  char operator*() const { return bytes_->current(); }
  ListIterator& operator++() {
    bytes_->next();
    return *this;
  }
  ListIterator operator++(int) {
    ListIterator before = *this;
    bytes_->next();
    return before;
  }
  bool operator==(const ListIterator& other) const { return atEnd() == other.atEnd(); }
  bool operator!=(const ListIterator& other) const { return !(*this == other); }

 private:
  bool atEnd() const { return bytes_ == nullptr || bytes_->atEnd(); }
  ListBytes* bytes_ = nullptr;
};

// The bytes that a string the parser gives stood for: each character up to U+00FF as the byte of
// its number; one above it (written as a \u escape) as its UTF-8 bytes.
std::string takenBack(const std::string& text) {
  std::string bytes;
  bytes.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if ((c == 0xC2 || c == 0xC3) && i + 1 < text.size()) {
      bytes +=
          static_cast<char>(((c & 0x03) << 6) | (static_cast<unsigned char>(text[i + 1]) & 0x3F));
      ++i;
    } else {
      bytes += static_cast<char>(c);
    }
  }
  return bytes;
}

// The parser's events, turned into one record per file object.
class ListEvents {
 public:
  // `source` names the list as "the file list ..." does, `quoted` without its role.
  ListEvents(ListBytes& bytes, std::string source, std::string quoted, RecordSink& sink)
      : bytes_(bytes), source_(std::move(source)), quoted_(std::move(quoted)), sink_(sink) {}

  bool null() { return scalar("null"); }
  bool boolean(bool) { return scalar("true or false"); }
  bool number_integer(std::int64_t value) {
    if (depth_ == 2 && key_ == Key::kTimesDownloaded) {
      if (value < 0) badCount(std::to_string(value));
      count_ = static_cast<float>(value);
      return true;
    }
    return scalar("a number");
  }
  bool number_unsigned(std::uint64_t value) {
    if (depth_ == 2 && key_ == Key::kTimesDownloaded) {
      count_ = static_cast<float>(value);
      return true;
    }
    return scalar("a number");
  }
  bool number_float(double value, const std::string& text) {
    if (depth_ == 2 && key_ == Key::kTimesDownloaded) {
      if (!(value >= 0) || std::floor(value) != value) badCount(text);
      if (value > std::numeric_limits<float>::max()) {
        sink_.catchUp();
        sys::fail("number out of range in " + source_ + ": " + sys::escaped(text));
      }
      count_ = static_cast<float>(value);
      return true;
    }
    return scalar("a number");
  }
  bool string(std::string& value) {
    if (depth_ == 1) {
      sys::fail(source_ + " has no download counts; make it with jsexec filelist -all -desc -json");
    }
    if (depth_ == 2) {
      if (key_ == Key::kName) {
        name_ = takenBack(value);
        hasName_ = true;
        return true;
      }
      if (key_ == Key::kDir) {
        // A zero byte (\u0000) is dropped, as every reading of text drops it.
        dir_ = withoutZeros(takenBack(value));
        return true;
      }
    }
    return scalar("a string");
  }
  bool binary(Json::binary_t&) { return scalar("binary data"); }
  bool start_object(std::size_t) {
    if (depth_ == 0) notAList();
    if (depth_ == 2) nested();
    if (depth_ == 1) {
      sys::checkBreak();
      hasName_ = false;
      name_.clear();
      dir_.clear();
      count_ = 0;
      key_ = Key::kOther;
    }
    ++depth_;
    return true;
  }
  bool key(std::string& name) {
    if (depth_ != 2) return true;
    if (name == "name") {
      key_ = Key::kName;
    } else if (name == "times_downloaded") {
      key_ = Key::kTimesDownloaded;
      hasCounts_ = true;
    } else if (name == "dir") {
      key_ = Key::kDir;
    } else {
      key_ = Key::kOther;
      if (name == "desc" || name == "added") hasCounts_ = true;
    }
    return true;
  }
  bool end_object() {
    if (--depth_ == 1) takeFile();
    return true;
  }
  bool start_array(std::size_t) {
    if (depth_ == 1) notAFile("an array");
    if (depth_ == 2) nested();
    ++depth_;
    return true;
  }
  bool end_array() {
    --depth_;
    return true;
  }
  // The parser's `position` counts the characters it has read, one past the end once it has met
  // the end; its own text is not for the sysop.
  bool parse_error(std::size_t position, const std::string& token,
                   const nlohmann::detail::exception& error) {
    sink_.catchUp();
    if (error.id == kNumberOverflow) {
      // `token` is the number, which ends at `position`: it is named by its first byte.
      std::size_t first = position + 1 - std::min(token.size(), position);
      sys::fail(std::string(depth_ == 2 && key_ == Key::kTimesDownloaded ? "a count" : "a number") +
                " in " + quoted_ + " at byte " + std::to_string(bytes_.offsetOf(first)) +
                " is too large");
    }
    if (position > bytes_.delivered) {
      // jsexec opens its list before it finds that the board has no files: nothing but blanks is
      // a board without files.
      if (!bytes_.started) return false;
      sys::fail(source_ + " ends at byte " + std::to_string(bytes_.offsetOf(position)) +
                " before its JSON is complete (was it cut short?)");
    }
    sys::fail(source_ + " is not valid JSON at byte offset " +
              std::to_string(bytes_.offsetOf(position)));
  }

  // After the whole list: one whose objects have no key that a reading of the counts gives was
  // made without them.
  void finish() {
    if (files_ > 0 && !hasCounts_) {
      sys::fail(source_ + " has no download counts; make it with jsexec filelist -all -desc -json");
    }
  }

 private:
  enum class Key { kOther, kName, kTimesDownloaded, kDir };

  // The id of the parser's exception for a number beyond a double's range.
  static constexpr int kNumberOverflow = 406;

  std::string near() const { return " near byte offset " + std::to_string(bytes_.taken); }

  bool scalar(const char* what) {
    if (depth_ == 0) notAList();
    if (depth_ == 1) notAFile(what);
    if (depth_ == 2 && key_ == Key::kName) notAName();
    if (depth_ == 2 && key_ == Key::kTimesDownloaded) badCount(what);
    return true;
  }
  void nested() {
    if (key_ == Key::kName) notAName();
    if (key_ == Key::kTimesDownloaded) badCount("an object or array");
    key_ = Key::kOther;
  }
  [[noreturn]] void notAList() { sys::fail(source_ + " is not a JSON array of files"); }
  [[noreturn]] void notAFile(const char* what) {
    sys::fail(source_ + " is not a JSON array of files: it holds " + std::string(what) +
              " where a file's object belongs" + near());
  }
  [[noreturn]] void notAName() {
    sys::fail(source_ + " has a file whose name is not a string" + near());
  }
  [[noreturn]] void badCount(const std::string& what) {
    sys::fail(source_ + " has a times_downloaded that is not a whole number of 0 or more (" +
              sys::escaped(what) + ")" + near());
  }

  void takeFile() {
    ++files_;
    if (!hasName_) sys::fail(source_ + " has a file without a name" + near());
    // Names are code page 437, or UTF-8 where jsexec -utf8 wrote them.
    sink_.take(recordName(name_, NameText::kCp437OrUtf8), count_, dir_);
    sink_.catchUp();
  }

  ListBytes& bytes_;
  std::string source_;
  std::string quoted_;
  RecordSink& sink_;
  int depth_ = 0;  // 1 inside the list, 2 inside a file's object, more inside its values
  Key key_ = Key::kOther;
  bool hasName_ = false;
  std::string name_;
  std::string dir_;
  float count_ = 0;
  bool hasCounts_ = false;
  std::uint64_t files_ = 0;
};

// Synchronet's file list as the board's store.
class SynchronetStore final : public BoardStore {
 public:
  explicit SynchronetStore(std::string path) : path_(std::move(path)) {}
  void read(sys::Files& files, RecordSink& sink, std::vector<std::string>*) override {
    sink.begin(files.describe("the file list", path_));
    readSynchronetList(files, path_, sink);
    sink.finish();
  }

 private:
  std::string path_;
};

}  // namespace

void readSynchronetList(sys::Files& files, std::string_view name, RecordSink& sink) {
  files.openForReading(1, name, "the file list");
  sys::ReadStream& in = files.reader(1);
  bool marked = in.startsWith(sys::ReadStream::kUtf8Mark);
  in.skipUtf8Mark();
  ListBytes bytes(in, marked ? sys::ReadStream::kUtf8Mark.size() : 0);
  ListEvents events(bytes, files.describe("the file list", name), files.describe("", name), sink);
  Json::sax_parse(ListIterator(bytes), ListIterator(), &events);
  events.finish();
  sink.catchUp();
  files.closeFile(1);
}

std::unique_ptr<BoardStore> checkSynchronetList(sys::Files& files, const std::string& path) {
  // A list read from standard input (KYBD:) is there once it comes.
  if (files.deviceNamed(path) == sys::Device::kNone) {
    files.openForReading(1, path, "the file list");
    files.closeFile(1);
  }
  return std::make_unique<SynchronetStore>(path);
}

}  // namespace listing
