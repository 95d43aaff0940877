// FILES.BBS with download counters, as ProBoard's, RemoteAccess's and QuickBBS's counter tools and
// Maximus write them: a file's entry begins in column 1 with its name, and its count is a number
// in brackets after the name and any size, date and flag words, in the kind of bracket that most
// entries of its FILES.BBS carry there.
#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>

#include "listing/board_formats.h"
#include "listing/board_readers.h"
#include "system/ascii_case.h"
#include "system/break_key/break_key.h"
#include "system/failure.h"
#include "system/file_system/failure_reason.h"
#include "system/file_system/file_name.h"
#include "system/file_system/file_system.h"
#include "system/files/files.h"
#include "system/files/read_stream.h"
#include "system/word_at_a_time.h"

namespace listing {
namespace {

constexpr std::string_view kAreaFileName = "FILES.BBS";
constexpr std::size_t kLongestLine = 32767;  // the rest of a longer line is not needed

// What each byte is to the reader, looked up once per byte.
enum ByteClass : unsigned char {
  kBlank = 1,      // " " and tab, which separate words
  kNameStart = 2,  // an ASCII letter or digit, "_", "#" or "$": the first byte of a name
  kDateByte = 4,   // a digit or one of "/-.,:": the bytes of a size, date or flag word
  kDigit = 8,
  kSizeByte = 16,  // a digit, "." or ",": the number of a size in K or M
};

constexpr std::array<unsigned char, 256> makeByteClasses() {
  std::array<unsigned char, 256> classes{};
  classes[' '] = classes['\t'] = kBlank;
  for (int c = 'A'; c <= 'Z'; ++c) classes[c] = kNameStart;
  for (int c = 'a'; c <= 'z'; ++c) classes[c] = kNameStart;
  for (int c = '0'; c <= '9'; ++c) classes[c] = kNameStart | kDateByte | kDigit | kSizeByte;
  classes['_'] = classes['#'] = classes['$'] = kNameStart;
  for (char c : std::string_view("/-.,:")) classes[static_cast<unsigned char>(c)] |= kDateByte;
  classes['.'] |= kSizeByte;
  classes[','] |= kSizeByte;
  return classes;
}
constexpr std::array<unsigned char, 256> kByteClasses = makeByteClasses();

bool is(char c, ByteClass byteClass) {
  return (kByteClasses[static_cast<unsigned char>(c)] & byteClass) != 0;
}
bool isBlank(char c) { return is(c, kBlank); }
bool beginsName(char c) { return is(c, kNameStart); }
bool isDigit(char c) { return is(c, kDigit); }

// A size, date or flag word, which may stand between the name and the counter: made only of
// digits and "/-.,:", a size with a K or M after its digits, or Maximus's /b, /t and /tb.
bool isSkippedWord(std::string_view word) {
  std::size_t i = 0;
  while (i < word.size() && is(word[i], kDateByte)) ++i;
  if (i == word.size()) return true;
  char last = sys::upperAscii(word.back());
  if ((last == 'K' || last == 'M') && word.size() > 1) {
    bool digit = false, number = true;
    for (std::size_t k = 0; k + 1 < word.size(); ++k) {
      number = number && is(word[k], kSizeByte);
      digit = digit || isDigit(word[k]);
    }
    if (number && digit) return true;
  }
  return sys::equalIgnoringCase(word, "/b") || sys::equalIgnoringCase(word, "/t") ||
         sys::equalIgnoringCase(word, "/tb");
}

// The end of the word that starts at `i`: the first blank or tab, or the end of the line. No
// byte before the first one below 0x21 (a blank, a tab or another control byte) can be one.
std::size_t wordEnd(std::string_view line, std::size_t i) {
  const char* end = line.data() + line.size();
  i = static_cast<std::size_t>(sys::firstBelow(line.data() + i, end, 0x21) - line.data());
  while (i < line.size() && !isBlank(line[i])) ++i;
  return i;
}

// The first byte from `i` on that is neither a blank nor a tab, or the end of the line.
std::size_t blanksEnd(std::string_view line, std::size_t i) {
  const char* end = line.data() + line.size();
  i = static_cast<std::size_t>(sys::firstOtherThan(line.data() + i, end, ' ') - line.data());
  while (i < line.size() && isBlank(line[i])) ++i;
  return i;
}

// The place of the bracket `c` in kCounterBrackets.
std::size_t kindOf(char c) {
  static_assert(kCounterBrackets == "[<({");
  switch (c) {
    case '[':
      return 0;
    case '<':
      return 1;
    case '(':
      return 2;
    default:
      return 3;
  }
}

char closingBracket(char c) {
  switch (c) {
    case '[':
      return ']';
    case '<':
      return '>';
    case '(':
      return ')';
    case '{':
      return '}';
    default:
      return 0;
  }
}

// The digits of a counter that begins at `line[at]` ("[12]", "( 3)", "[0001]", "[9999+]"), or
// empty when none begins there.
inline std::string_view counterAt(std::string_view line, std::size_t at) {
  char close = closingBracket(line[at]);
  if (close == 0) return {};
  const char* p = line.data() + at + 1;
  const char* end = line.data() + line.size();
  while (p < end && *p == ' ') ++p;
  const char* first = p;
  while (p < end && isDigit(*p)) ++p;
  if (p == first) return {};
  std::string_view digits(first, static_cast<std::size_t>(p - first));
  if (p < end && *p == '+') ++p;
  while (p < end && *p == ' ') ++p;
  if (p == end || *p != close) return {};
  return digits;
}

// The last part of the canonical path of the folder `hostFolder`.
std::string folderName(sys::FileSystem& fileSystem, const std::string& hostFolder) {
  std::string real = hostFolder;
  fileSystem.realPath(hostFolder, real);
  while (real.size() > 1 && (real.back() == '/' || real.back() == '\\')) real.pop_back();
  std::size_t slash = real.find_last_of("/\\");
  return slash == std::string::npos ? real : real.substr(slash + 1);
}

// Closes a descriptor of the file system at the end of its scope.
struct Closer {
  sys::FileSystem& fileSystem;
  int fd;
  ~Closer() { fileSystem.close(fd); }
};

// A FILES.BBS found below the top folder: its path relative to it (with "/"), its host path.
using FoundFile = std::pair<std::string, std::string>;

// Collects the FILES.BBS files below the open `folder`, whose host path is `path` and whose path
// relative to the top is `relative`, and the subfolders that hold files but none (their relative
// paths, without the last "/"). Each folder is opened from the one that holds it, so a tree of any
// depth is read whole.
void walk(sys::FileSystem& fileSystem, int folder, const std::string& path,
          const std::string& relative, std::vector<FoundFile>& found,
          std::vector<std::string>& unlisted) {
  auto cannotRead = [](const std::string& folderPath, int error) {
    sys::fail("cannot read the folder " + sys::quoted(folderPath) + ": " + sys::errorText(error));
  };
  std::vector<sys::FolderEntry> entries;
  if (int error = fileSystem.listAt(folder, entries); error < 0) cannotRead(path, error);
  bool holdsList = false, holdsFiles = false;
  for (const sys::FolderEntry& entry : entries) {
    const std::string& name = entry.name;
    // What the listing tells is not looked up again.
    sys::FileStatus status;
    status.exists = true;
    switch (entry.kind) {
      case sys::EntryKind::kFolder:
        status.directory = true;
        break;
      case sys::EntryKind::kRegular:
        status.regular = true;
        break;
      case sys::EntryKind::kLink:
        status.link = true;
        break;
      case sys::EntryKind::kOther:
        break;
      case sys::EntryKind::kUnknown:
        if (int error = fileSystem.statusAt(folder, name, status, false); error < 0) {
          cannotRead(path, error);
        }
    }
    if (!status.exists) continue;
    if (status.directory) {
      std::string child = sys::childPath(path, name);
      int fd = fileSystem.openFolderAt(folder, name);
      // A folder that has gone, or become a link or a file, since it was looked at is not read.
      if (fd == -ENOENT || fd == -ELOOP || fd == -ENOTDIR) continue;
      if (fd < 0) cannotRead(child, fd);
      Closer closer{fileSystem, fd};
      walk(fileSystem, fd, child, relative + name + "/", found, unlisted);
    } else if (sys::equalIgnoringCase(name, kAreaFileName)) {
      // A symbolic link to a FILES.BBS stands for it.
      if (!status.regular && fileSystem.statusAt(folder, name, status, true) < 0) continue;
      if (status.regular) {
        found.emplace_back(relative + name, sys::childPath(path, name));
        holdsList = true;
      }
    } else if (status.regular) {
      holdsFiles = true;
    }
  }
  if (!relative.empty() && holdsFiles && !holdsList) {
    unlisted.push_back(relative.substr(0, relative.size() - 1));
  }
}

// Opens the areas of a reading in turn, each below a top folder folder by folder, following no
// link to one. The folders of the last one opened stay open, so that each folder on the way to
// the areas (which come in the order of their paths) is opened once.
class AreaOpener {
 public:
  explicit AreaOpener(sys::FileSystem& fileSystem) : fileSystem_(fileSystem) {}
  AreaOpener(const AreaOpener&) = delete;
  AreaOpener& operator=(const AreaOpener&) = delete;
  ~AreaOpener() { closeFrom(0); }

  // A descriptor of `area` opened for reading, or minus an errno value.
  int open(const AreaFile& area) {
    if (area.relative.empty()) {
      return fileSystem_.open(area.hostPath, sys::FileSystem::OpenMode::kRead);
    }
    if (top_ != area.topFolder) {
      closeFrom(0);
      top_ = area.topFolder;
    }
    std::string_view rest = area.relative;
    // The folders already open that lead to it: the top one, then one for each folder.
    std::size_t kept = 0;
    for (std::size_t slash; (slash = rest.find('/')) != std::string_view::npos;
         rest.remove_prefix(slash + 1)) {
      std::string_view name = rest.substr(0, slash);
      if (kept + 1 < folders_.size() && folders_[kept + 1].first == name) {
        ++kept;
        continue;
      }
      if (int error = openTop(); error < 0) return error;
      closeFrom(kept + 1);
      int fd = fileSystem_.openFolderAt(folders_[kept].second, std::string(name));
      if (fd < 0) return fd;
      folders_.emplace_back(std::string(name), fd);
      ++kept;
    }
    if (int error = openTop(); error < 0) return error;
    closeFrom(kept + 1);
    return fileSystem_.openFileAt(folders_[kept].second, std::string(rest));
  }

 private:
  // Opens the top folder unless it is open: 0, or minus an errno value.
  int openTop() {
    if (!folders_.empty()) return 0;
    int fd = fileSystem_.openFolder(top_);
    if (fd < 0) return fd;
    folders_.emplace_back(std::string(), fd);
    return 0;
  }

  // Closes the open folders from the `first` on.
  void closeFrom(std::size_t first) {
    while (folders_.size() > first) {
      fileSystem_.close(folders_.back().second);
      folders_.pop_back();
    }
  }

  sys::FileSystem& fileSystem_;
  std::string top_;  // the host path of the top folder of folders_
  // The folders open: the top one (with an empty name), and each below it on the way to the
  // last area opened, with its name and descriptor.
  std::vector<std::pair<std::string, int>> folders_;
};

// Calls `take` with each line of the open `fd` (without its LF and zero bytes: its first 32,767
// bytes, or the whole of a shorter one without the CR that ends it), read through a buffer of
// `bufferSize` bytes. What shows the records taken is brought up to date through `sink` before
// the stream may wait or fail, and before the break key is honoured.
template <typename Take>
void forEachLine(sys::FileSystem& fileSystem, int fd, const AreaFile& area, std::size_t bufferSize,
                 RecordSink& sink, Take take) {
  auto takeLine = [&](std::string_view line) {
    if (line.size() > kLongestLine) {
      line = line.substr(0, kLongestLine);
    } else if (!line.empty() && line.back() == '\r') {
      line.remove_suffix(1);
    }
    take(line);
  };
  // The stream looks at the first bytes whole, for a byte-order mark.
  sys::ReadStream in(fileSystem, fd, area.hostPath,
                     std::max(bufferSize, sys::ReadStream::kUtf8Mark.size()));
  in.skipUtf8Mark();
  std::string line;
  for (;;) {
    // What shows the records may lag while whole lines are taken from the buffer.
    sink.catchUp();
    std::size_t size = in.available();
    if (size == 0) break;
    const char* begin = in.data();
    const char* end = begin + size;
    const char* at = begin;
    // Zero bytes, which the program's files drop wherever they stand, are rare: the buffer is
    // searched for them once.
    bool zeros = std::memchr(begin, '\0', size) != nullptr;
    while (const void* found = std::memchr(at, '\n', static_cast<std::size_t>(end - at))) {
      const char* lineEnd = static_cast<const char*>(found);
      std::string_view whole(at, static_cast<std::size_t>(lineEnd - at));
      if (!zeros) {
        takeLine(whole);
      } else {
        takeLine(withoutZeros(whole));
      }
      at = lineEnd + 1;
      if (sys::breakPending()) {
        in.advance(static_cast<std::size_t>(at - begin));
        sink.catchUp();
        sys::checkBreak();
      }
    }
    if (at != begin) {
      in.advance(static_cast<std::size_t>(at - begin));
      continue;
    }
    // A line that the buffer does not hold whole (or the last one, without a line end).
    static constexpr sys::RunStops kLineEnd("\n");
    line.clear();
    int stop = in.readRun(line, kLineEnd, kLongestLine);
    if (stop == sys::ReadStream::kLong) {
      std::string rest;
      while ((stop = in.readRun(rest, kLineEnd, kLongestLine)) == sys::ReadStream::kLong) {
        rest.clear();
      }
    }
    takeLine(line);
    if (stop == sys::ReadStream::kEnd) break;
  }
  sink.catchUp();
}

// The reading of one FILES.BBS. Its kind of counter is known only at its end: its entries wait
// until then, or, when they would take too much memory, it is read a second time. A regular file
// that is small enough is read whole, at once, and its entries wait as places in its bytes.
class AreaReading {
 public:
  AreaReading(const AreaFile& area, RecordSink& sink) : area_(area), sink_(sink) {}

  // `bytes` keeps a file read whole, from one area to the next.
  FilesBbsReading read(sys::FileSystem& fileSystem, AreaOpener& opener, std::vector<char>& bytes,
                       std::size_t bufferSize, std::size_t pendingBytes) {
    // A regular file shorter than the buffer, and no larger than the room for entries held, is
    // read whole, at once.
    bool whole = area_.regular && bufferSize > 0;
    {
      int fd = open(opener, fileSystem);
      Closer closer{fileSystem, fd};
      if (whole &&
          readWhole(fileSystem, fd, bytes, std::min({bufferSize - 1, pendingBytes, kWholeLimit}))) {
        return reading_;
      }
      if (!whole) countEntries(fileSystem, fd, bufferSize, pendingBytes);
    }
    if (whole) {
      // It is longer, or its entries would take too much room: the long way, from its start.
      int fd = open(opener, fileSystem);
      Closer closer{fileSystem, fd};
      countEntries(fileSystem, fd, bufferSize, pendingBytes);
    }
    bracket_ = counterKind();
    if (waiting_) {
      for (const Pending& entry : pending_) {
        std::string_view text(text_);
        take(text.substr(entry.name, entry.nameLength),
             entry.bracket == bracket_ ? text.substr(entry.counter, entry.counterLength)
                                       : std::string_view());
      }
      sink_.catchUp();
      return reading_;
    }
    int fd = open(opener, fileSystem);
    Closer closer{fileSystem, fd};
    forEachLine(fileSystem, fd, area_, bufferSize, sink_, [&](std::string_view line) {
      FilesBbsLine meaning = examineFilesBbsLine(line);
      if (meaning.entry) {
        take(meaning.name, meaning.bracket == bracket_ ? meaning.counter : std::string_view());
      }
    });
    return reading_;
  }

 private:
  // An entry waiting for the end of its FILES.BBS: its name and counter in text_.
  struct Pending {
    std::size_t name, nameLength, counter, counterLength;
    char bracket;
  };
  // An entry of a file read whole: its name and counter, as places in its bytes.
  struct Place {
    std::uint32_t name, nameLength, counter, counterLength;
    char bracket;
  };
  // A file read whole is at most this long, so that places in it fit in 32 bits.
  static constexpr std::size_t kWholeLimit = std::size_t{1} << 31;

  int open(AreaOpener& opener, sys::FileSystem& fileSystem) {
    int fd = opener.open(area_);
    if (fd < 0) {
      sys::fail("cannot open " + area_.shown + ": " +
                sys::failureReason(fileSystem, fd, area_.hostPath));
    }
    return fd;
  }

  // Counts the entries of the open `fd` and the kinds of their counters, the entries held in
  // pending_ as long as they take at most `pendingBytes` (any number of them for a file that is
  // not regular, which cannot be read again).
  void countEntries(sys::FileSystem& fileSystem, int fd, std::size_t bufferSize,
                    std::size_t pendingBytes) {
    forEachLine(fileSystem, fd, area_, bufferSize, sink_, [&](std::string_view line) {
      FilesBbsLine meaning = examineFilesBbsLine(line);
      if (!meaning.entry) return;
      count(meaning);
      if (waiting_) wait(meaning, area_.regular ? pendingBytes : static_cast<std::size_t>(-1));
    });
  }

  void count(const FilesBbsLine& meaning) {
    ++reading_.entries;
    if (meaning.bracket != 0) {
      ++reading_.counters;
      std::size_t kind = kindOf(meaning.bracket);
      if (carried_[kind]++ == 0) order_[kind] = ++kindsMet_;
    }
  }

  // Reads the whole of the open regular file `fd` into `bytes`, and takes its records; leaves
  // everything as it was and gives false when it holds more than `most` bytes, or its entries would
  // take more room than that beside it. What it takes is what reading its lines in turn through
  // the stream takes: the readable bytes end at the first Ctrl-Z, a byte-order mark before the
  // first line is passed over, zero bytes are dropped, and lines are cut and their CR dropped as
  // forEachLine does.
  bool readWhole(sys::FileSystem& fileSystem, int fd, std::vector<char>& bytes, std::size_t most) {
    sink_.catchUp();
    // The room the area before took, at first 64 KB, grows with the file; a file is too long once
    // it fills more than `most` bytes.
    if (bytes.empty()) bytes.resize(std::min<std::size_t>(most + 1, 1 << 16));
    std::size_t have = 0;
    for (;;) {
      if (have == bytes.size()) {
        if (have > most) return false;
        bytes.resize(std::min(have * 2, most + 1));
      }
      sys::checkBreak();
      ssize_t n;
      while ((n = fileSystem.read(fd, bytes.data() + have, bytes.size() - have)) == -EINTR) {
        sys::checkBreak();
      }
      if (n < 0) {
        sys::fail("cannot read " + sys::quoted(area_.hostPath) + ": " +
                  sys::errorText(static_cast<int>(n)));
      }
      if (n == 0) break;
      // Nothing after a Ctrl-Z is read.
      if (const void* ctrlZ = std::memchr(bytes.data() + have, 0x1A, static_cast<std::size_t>(n))) {
        have = static_cast<std::size_t>(static_cast<const char*>(ctrlZ) - bytes.data());
        break;
      }
      have += static_cast<std::size_t>(n);
    }
    if (have > most) return false;
    char* begin = bytes.data();
    char* end = begin + have;
    if (have >= sys::ReadStream::kUtf8Mark.size() &&
        std::memcmp(begin, sys::ReadStream::kUtf8Mark.data(), sys::ReadStream::kUtf8Mark.size()) ==
            0) {
      begin += sys::ReadStream::kUtf8Mark.size();
    }
    // Zero bytes are dropped wherever they stand: they are no line end, so they may go first.
    if (std::memchr(begin, '\0', static_cast<std::size_t>(end - begin)) != nullptr) {
      end = std::remove(begin, end, '\0');
    }
    places_.clear();
    std::size_t room = static_cast<std::size_t>(end - begin);
    for (const char* at = begin; at < end;) {
      const char* lineEnd =
          static_cast<const char*>(std::memchr(at, '\n', static_cast<std::size_t>(end - at)));
      if (lineEnd == nullptr) lineEnd = end;
      std::string_view line(at, static_cast<std::size_t>(lineEnd - at));
      at = lineEnd + 1;
      if (line.size() > kLongestLine) {
        line = line.substr(0, kLongestLine);
      } else if (!line.empty() && line.back() == '\r') {
        line.remove_suffix(1);
      }
      FilesBbsLine meaning = examineFilesBbsLineQuickly(line);
      if (sys::breakPending()) {
        sink_.catchUp();
        sys::checkBreak();
      }
      if (!meaning.entry) continue;
      room += sizeof(Place);
      if (room > most) {
        reading_ = {};
        carried_ = {};
        order_ = {};
        kindsMet_ = 0;
        return false;
      }
      count(meaning);
      auto place = [&](std::string_view part) {
        return static_cast<std::uint32_t>(part.data() - begin);
      };
      places_.push_back(Place{place(meaning.name), static_cast<std::uint32_t>(meaning.name.size()),
                              meaning.counter.empty() ? 0 : place(meaning.counter),
                              static_cast<std::uint32_t>(meaning.counter.size()), meaning.bracket});
    }
    bracket_ = counterKind();
    for (const Place& entry : places_) {
      // The bytes hold neither a zero nor a Ctrl-Z: a name is its record's name as it stands.
      takeRecord(std::string_view(begin + entry.name, entry.nameLength),
                 entry.bracket == bracket_
                     ? std::string_view(begin + entry.counter, entry.counterLength)
                     : std::string_view());
    }
    sink_.catchUp();
    return true;
  }

  // Holds the entry `meaning` until the end of the file, unless the entries held would then take
  // more than `most` bytes: then none is held, and the file is read again.
  void wait(const FilesBbsLine& meaning, std::size_t most) {
    if (text_.size() + meaning.name.size() + meaning.counter.size() +
            (pending_.size() + 1) * sizeof(Pending) >
        most) {
      waiting_ = false;
      pending_ = {};
      text_ = {};
      return;
    }
    Pending entry{text_.size(), meaning.name.size(), 0, meaning.counter.size(), meaning.bracket};
    text_ += meaning.name;
    entry.counter = text_.size();
    text_ += meaning.counter;
    pending_.push_back(entry);
  }

  // The kind of bracket most entries carry (of kinds carried as often, the one met first), or 0.
  char counterKind() const {
    std::size_t best = kCounterBrackets.size();
    for (std::size_t kind = 0; kind < kCounterBrackets.size(); ++kind) {
      if (carried_[kind] == 0) continue;
      if (best == kCounterBrackets.size() || carried_[kind] > carried_[best] ||
          (carried_[kind] == carried_[best] && order_[kind] < order_[best])) {
        best = kind;
      }
    }
    return best == kCounterBrackets.size() ? 0 : kCounterBrackets[best];
  }

  // One file: the name of its entry, and the digits of its counter (empty for none).
  void take(std::string_view entryName, std::string_view digits) {
    takeRecord(recordName(entryName, NameText::kCp437), digits);
  }

  // One file: its record's name, and the digits of its counter (empty for none).
  void takeRecord(std::string_view name, std::string_view digits) {
    while (digits.size() > 1 && digits.front() == '0') digits.remove_prefix(1);
    if (digits.empty()) {
      sink_.take(name, Count(0, "0"), area_.area);
    } else if (digits.size() <= 7) {
      float count = 0;
      for (char c : digits) count = count * 10 + static_cast<float>(c - '0');
      sink_.take(name, Count(count, digits), area_.area);
    } else {
      // A count this long may lie beyond single precision, which fails.
      sink_.take(name, Count::toRead(digits, area_.shown), area_.area);
    }
  }

  const AreaFile& area_;
  RecordSink& sink_;
  FilesBbsReading reading_;
  // How many entries carry each kind of bracket, and in which order the kinds were first met.
  std::array<std::uint64_t, 4> carried_{};
  std::array<int, 4> order_{};
  int kindsMet_ = 0;
  char bracket_ = 0;
  bool waiting_ = true;  // the entries wait in pending_
  std::vector<Pending> pending_;
  std::string text_;
  std::vector<Place> places_;
};

// A FILES.BBS, or a folder of them, as the board's store.
class FilesBbsStore final : public BoardStore {
 public:
  FilesBbsStore(std::string path, std::vector<AreaFile> areas, std::vector<UnlistedFolder> unlisted)
      : path_(std::move(path)), areas_(std::move(areas)), unlisted_(std::move(unlisted)) {}
  void read(sys::Files& files, RecordSink& sink, std::vector<std::string>* warnings) override {
    std::string source = files.describe("FILES.BBS", path_);
    sink.begin(source);
    FilesBbsReading reading = readFilesBbs(files, areas_, sink);
    sink.finish();
    // The board's own listing, or FILES.BBS files that no counter tool keeps, would rank nothing
    // but zeros.
    if (reading.entries > 0 && reading.counters == 0) {
      sys::fail("no download counters in " + source +
                "; is it the board's listing? (--from listing reads \"# Downloads:\" lines)");
    }
    if (warnings == nullptr) return;
    std::size_t unranked = 0;
    for (const UnlistedFolder& folder : unlisted_) {
      // A folder left out as an area is left out knowingly.
      if (!sink.takesArea(folder.area)) continue;
      if (++unranked <= kNamedFolders) {
        warnings->push_back("folder " + sys::quoted(folder.shown) +
                            " holds files but no FILES.BBS; they are not ranked");
      }
    }
    if (unranked > kNamedFolders) {
      std::size_t more = unranked - kNamedFolders;
      warnings->push_back("... and " + std::to_string(more) + " more folder" +
                          (more == 1 ? "" : "s"));
    }
  }

 private:
  // The most folders without a FILES.BBS that are named.
  static constexpr std::size_t kNamedFolders = 5;

  std::string path_;
  std::vector<AreaFile> areas_;
  std::vector<UnlistedFolder> unlisted_;
};

// Whether `line` is an entry, and its name, in `meaning`; where the name ends.
std::size_t entryName(std::string_view line, FilesBbsLine& meaning) {
  if (line.empty()) return 0;
  if (!beginsName(line[0]) && !(line[0] == '!' && line.size() > 1 && beginsName(line[1]))) {
    return 0;
  }
  meaning.entry = true;
  std::size_t i = wordEnd(line, 0);
  meaning.name = line.substr(0, i);
  return i;
}

}  // namespace

FilesBbsLine examineFilesBbsLine(std::string_view line) {
  FilesBbsLine meaning;
  std::size_t i = entryName(line, meaning);
  if (!meaning.entry) return meaning;
  for (;;) {
    i = blanksEnd(line, i);
    if (i >= line.size()) return meaning;
    if (closingBracket(line[i]) != 0) {
      meaning.counter = counterAt(line, i);
      if (!meaning.counter.empty()) meaning.bracket = line[i];
      return meaning;
    }
    std::size_t start = i;
    i = wordEnd(line, i);
    if (!isSkippedWord(line.substr(start, i - start))) return meaning;
  }
}

FilesBbsLine examineFilesBbsLineQuickly(std::string_view line) {
  FilesBbsLine meaning;
  std::size_t i = entryName(line, meaning);
  if (!meaning.entry) return meaning;
  // Blanks and the bytes of size and date words, passed over at once: when nothing else stands
  // before the first other byte, every word before it is one that may stand before a counter.
  // (The bytes of a date word, "," to ":", are one run of ASCII.)
  static_assert(',' + 1 == '-' && '-' + 1 == '.' && '.' + 1 == '/' && '9' + 1 == ':');
  const char* end = line.data() + line.size();
  std::size_t next = static_cast<std::size_t>(
      sys::firstOutside<',', ':'>(line.data() + i, end, ' ', '\t') - line.data());
  if (next == line.size()) return meaning;
  // Another word (a size in K, a flag, a description) is taken apart.
  if (closingBracket(line[next]) == 0) return examineFilesBbsLine(line);
  // A bracket inside a word ("1991[") ends a word that may not stand there: no counter.
  if (!isBlank(line[next - 1])) return meaning;
  meaning.counter = counterAt(line, next);
  if (!meaning.counter.empty()) meaning.bracket = line[next];
  return meaning;
}

std::vector<AreaFile> findAreaFiles(sys::Files& files, std::string_view name,
                                    std::vector<UnlistedFolder>* unlisted) {
  sys::FileSystem& fileSystem = files.fileSystem();
  sys::ResolvedName given = files.resolveName(name);
  if (given.device != sys::Device::kNone) {
    sys::fail("cannot open " + given.described("FILES.BBS") + ": device not available");
  }
  const std::string& host = given.hostPath;
  sys::FileStatus status;
  if (fileSystem.status(host, status) < 0 || !status.directory) {
    // A file (or nothing): opening it says what is wrong, the way a listing's opening does.
    files.openForReading(1, name, "FILES.BBS");
    bool regular = files.readsRegularFile(1);
    files.closeFile(1);
    return {AreaFile{host, given.described("FILES.BBS"),
                     folderName(fileSystem, sys::folderOf(host)), "", "", regular}};
  }
  std::vector<FoundFile> found;
  std::vector<std::string> bare;
  int folder = fileSystem.openFolder(host);
  if (folder < 0) {
    sys::fail("cannot read the folder " + sys::quoted(host) + ": " + sys::errorText(folder));
  }
  {
    Closer closer{fileSystem, folder};
    walk(fileSystem, folder, host, "", found, bare);
  }
  if (found.empty()) sys::fail("no FILES.BBS in " + given.described("folder"));
  std::sort(found.begin(), found.end());
  // Messages name each one below the folder as the sysop wrote it.
  char separator = name.find('\\') != std::string_view::npos ? '\\' : '/';
  if (unlisted != nullptr) {
    std::sort(bare.begin(), bare.end());
    for (std::string& folderPath : bare) {
      std::size_t slash = folderPath.rfind('/');
      std::string area = slash == std::string::npos ? folderPath : folderPath.substr(slash + 1);
      std::replace(folderPath.begin(), folderPath.end(), '/', separator);
      unlisted->push_back(UnlistedFolder{std::move(folderPath), std::move(area)});
    }
  }
  std::string top(name);
  if (!top.empty() && top.back() != '\\' && top.back() != '/') top += separator;
  std::vector<AreaFile> areas;
  for (const auto& [relative, path] : found) {
    std::string shown = top + relative;
    std::replace(shown.begin() + static_cast<std::ptrdiff_t>(top.size()), shown.end(), '/',
                 separator);
    // The area is the folder that holds it: the top folder itself, or the last folder of the
    // relative path.
    std::string_view folders(relative);
    folders =
        folders.substr(0, folders.rfind('/') == std::string_view::npos ? 0 : folders.rfind('/'));
    std::string area = folders.empty() ? folderName(fileSystem, host)
                                       : std::string(folders.substr(folders.rfind('/') + 1));
    std::string described = "FILES.BBS " + sys::quoted(shown);
    if (path != shown) described += " (" + path + ")";
    areas.push_back(AreaFile{path, described, area, host, relative, true});
  }
  return areas;
}

FilesBbsReading readFilesBbs(sys::Files& files, const std::vector<AreaFile>& areas,
                             RecordSink& sink, std::size_t bufferSize, std::size_t pendingBytes) {
  FilesBbsReading reading;
  AreaOpener opener(files.fileSystem());
  std::vector<char> bytes;
  for (const AreaFile& area : areas) {
    if (!sink.takesArea(area.area)) continue;
    FilesBbsReading one =
        AreaReading(area, sink).read(files.fileSystem(), opener, bytes, bufferSize, pendingBytes);
    reading.entries += one.entries;
    reading.counters += one.counters;
  }
  return reading;
}

std::unique_ptr<BoardStore> checkFilesBbs(sys::Files& files, const std::string& path) {
  std::vector<UnlistedFolder> unlisted;
  std::vector<AreaFile> areas = findAreaFiles(files, path, &unlisted);
  return std::make_unique<FilesBbsStore>(path, std::move(areas), std::move(unlisted));
}

}  // namespace listing
