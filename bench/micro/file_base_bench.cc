// The readers of Mystic's, WWIV's, RemoteAccess 2's and Talisman's file bases over generated
// stores of a million files (ten areas of 100,000), each beside its floor: the same files read
// whole through a 256 KB buffer, as cat reads them (for Talisman, the top-30 query a sysop would
// run in the sqlite3 shell, on each area's database). The stores are written once to a scratch
// folder (in the page cache after the first pass); peak_rss_mb is the process's peak memory.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "listing/board_formats.h"
#include "system/console/console.h"
#include "system/file_system/file_system.h"
#include "system/files/files.h"
#include "system/output_set/output_set.h"

namespace {

constexpr int kAreas = 10;
constexpr int kFilesPerArea = 100000;

class NullSink : public sys::TerminalSink {
 public:
  void write(std::string_view) override {}
};

// Takes every file and counts it, as the run's sink would before writing its record.
class CountingSink final : public listing::RecordSink {
 public:
  void begin(std::string) override {}
  bool takesArea(std::string_view) override { return true; }
  bool take(std::string_view name, const listing::Count& count, std::string_view) override {
    files += 1;
    total += count.value() + static_cast<double>(name.size());
    return true;
  }
  void catchUp() override {}
  void finish() override {}
  std::uint64_t files = 0;
  double total = 0;
};

// Low byte first: 2919 is 0x0B67 and goes in as 0x67, 0x0B. The record must already reach at + 1,
// since indexing does not lengthen a string.
void put16(std::string& record, std::size_t at, std::uint32_t value) {
  record[at] = static_cast<char>(value & 0xFF);
  record[at + 1] = static_cast<char>(value >> 8 & 0xFF);
}
void put32(std::string& record, std::size_t at, std::uint32_t value) {
  put16(record, at, value & 0xFFFF);
  put16(record, at + 2, value >> 16);
}
// A length byte and then the text, so text may be at most 255 bytes long. As many bytes are
// replaced as put in, which keeps later fields at their offsets as long as the text ends within
// the record.
void putPascal(std::string& record, std::size_t at, const std::string& text) {
  record[at] = static_cast<char>(text.size());
  record.replace(at + 1, text.size(), text);
}

void writeFile(const std::string& path, const std::string& bytes) {
  std::FILE* out = std::fopen(path.c_str(), "wb");
  std::fwrite(bytes.data(), 1, bytes.size(), out);
  std::fclose(out);
}

// Area 1 takes the letter B, so areas 1 to 10 run from B to K: file 42 of area 1 is B0000042.ZIP,
// 12 characters that fit the buffer with their closing zero.
std::string fileName(int area, int file) {
  // 8.3, as every one of the formats holds it.
  char name[16];
  std::snprintf(name, sizeof name, "%c%07d.ZIP", 'A' + area, file);
  return name;
}

// 7919 and 5000 share no factor, so any 5,000 files in a row take every count from 0 to 4999 once:
// files 0, 1 and 2 get 0, 2919 and 838. All fit put16, and the product stays within a 32-bit int
// up to file 271,181.
std::uint32_t countOf(int file) { return static_cast<std::uint32_t>(file * 7919 % 5000); }

// The stores, made once, and the files each one reads.
struct Stores {
  std::string root;
  std::vector<std::string> mysticFiles, wwivFiles, ra2Files, talismanFiles;

  Stores() {
    // mkdtemp writes the folder's final name over the X's, so this must be a writable array and
    // not a pointer to a literal.
    char pattern[] = "/tmp/zelvorin-bench.XXXXXX";
    root = ::mkdtemp(pattern);
    std::filesystem::create_directories(root + "/mystic/data");
    std::filesystem::create_directories(root + "/wwiv/data");
    std::filesystem::create_directories(root + "/ra2/FDB/HDR");
    std::filesystem::create_directories(root + "/talisman/data");
    std::string config(5282, '\0');
    putPascal(config, 0, "1.10 A11");
    putPascal(config, 98, root + "/mystic/data/");
    writeFile(root + "/mystic/mystic.dat", config);
    // The JSON list in dirs is left open here, gains one entry per area in the loop and is closed
    // by the ]} added when it is written.
    std::string bases, dirs = R"({"version": 1, "dirs": [)";
    std::string conference;
    for (int area = 1; area <= kAreas; ++area) {
      std::string code = "area" + std::to_string(area);
      std::string base(495, '\0');
      putPascal(base, 104, code);
      bases += base;
      dirs += std::string(area > 1 ? ", " : "") + R"({"filename": ")" + code + R"("})";
      conference += "[[filearea]]\nname = \"" + code + "\"\ndatabase = \"" + code +
                    "\"\nfile_path = \"/files/" + code + "\"\n";
      mysticFiles.push_back(root + "/mystic/data/" + code + ".dir");
      wwivFiles.push_back(root + "/wwiv/data/" + code + ".dir");
      ra2Files.push_back(root + "/ra2/FDB/HDR/FDB" + std::to_string(area) + ".HDR");
      // Written a record at a time, so that the making takes no memory to speak of.
      std::FILE* mystic = std::fopen(mysticFiles.back().c_str(), "wb");
      std::FILE* wwiv = std::fopen(wwivFiles.back().c_str(), "wb");
      std::FILE* ra2 = std::fopen(ra2Files.back().c_str(), "wb");
      // One header as long as a record comes before the files, so file n starts at 144 * (n + 1)
      // and each WWIV area is 14,400,144 bytes long.
      std::string header(144, '\0');
      header.replace(0, 8, "|MARKER|");
      std::fwrite(header.data(), 1, header.size(), wwiv);
      for (int file = 0; file < kFilesPerArea; ++file) {
        std::string name = fileName(area, file);
        std::string m(121, '\0'), w(144, '\0'), r(194, '\0');
        putPascal(m, 0, name);
        put32(m, 111, countOf(file));
        std::fwrite(m.data(), 1, m.size(), mystic);
        w.replace(0, name.size(), name);
        put16(w, 128, countOf(file));
        std::fwrite(w.data(), 1, w.size(), wwiv);
        putPascal(r, 0, name);
        put16(r, 69, countOf(file));
        std::fwrite(r.data(), 1, r.size(), ra2);
      }
      std::fclose(mystic);
      std::fclose(wwiv);
      std::fclose(ra2);
      talismanFiles.push_back(root + "/talisman/data/" + code + ".sqlite3");
      makeDatabase(talismanFiles.back(), area);
    }
    writeFile(root + "/mystic/data/fbases.dat", bases);
    writeFile(root + "/wwiv/config.json", R"({"config": {"datadir": "data/"}})");
    writeFile(root + "/wwiv/data/dirs.json", dirs + "]}");
    // The config value has to match the name of the toml file written next, which holds the areas.
    writeFile(root + "/talisman/data/fileconfs.toml", "[[fileconf]]\nconfig = \"fb_all\"\n");
    writeFile(root + "/talisman/data/fb_all.toml", conference);
  }
  // Runs at the normal end of the program, since stores() keeps the object in a static; a killed
  // process leaves the folder behind.
  ~Stores() { std::filesystem::remove_all(root); }

  // Fills one area's table inside a single transaction, begun along with the CREATE TABLE and
  // ended by the COMMIT; otherwise each of the 100,000 inserts would be a transaction of its own.
  // The insert is prepared once, and only after the table it names exists.
  static void makeDatabase(const std::string& path, int area) {
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_exec(db,
                 "CREATE TABLE files(id INTEGER PRIMARY KEY, filename TEXT, filesize INTEGER,"
                 " dlcount INTEGER, uldate INTEGER, ulname TEXT, descr TEXT); BEGIN;",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO files VALUES (NULL, ?1, 1024, ?2, 0, 'sysop', 'A file')",
                       -1, &insert, nullptr);
    for (int file = 0; file < kFilesPerArea; ++file) {
      std::string name = "/files/area" + std::to_string(area) + "/" + fileName(area, file);
      // SQLITE_TRANSIENT has SQLite copy the text at once, so the binding does not depend on name,
      // which goes away with each pass of the loop.
      sqlite3_bind_text(insert, 1, name.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_int64(insert, 2, countOf(file));
      sqlite3_step(insert);
      sqlite3_reset(insert);
    }
    // Finalized before the close, as sqlite3_close refuses a connection that still has statements.
    sqlite3_finalize(insert);
    sqlite3_exec(db, "COMMIT;", nullptr, nullptr, nullptr);
    sqlite3_close(db);
  }
};

// Built at the first call, by whichever benchmark runs first and ahead of its timed loop, then
// shared by the rest.
Stores& stores() {
  static Stores made;
  return made;
}

std::uint64_t bytesOf(const std::vector<std::string>& paths) {
  std::uint64_t bytes = 0;
  for (const std::string& path : paths) bytes += std::filesystem::file_size(path);
  return bytes;
}

void report(benchmark::State& state, std::uint64_t files, std::uint64_t bytes) {
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * files));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  // ru_maxrss is in kilobytes on Linux, hence the division. It is a high-water mark that never
  // falls, so a later benchmark in the same process shows at least the peak of those before it,
  // the making of the stores included; compare memory with one benchmark per process.
  state.counters["peak_rss_mb"] = static_cast<double>(usage.ru_maxrss) / 1024;
}

using Check = std::unique_ptr<listing::BoardStore> (*)(sys::Files&, const std::string&);

void readStore(benchmark::State& state, const std::string& line1, Check check,
               const std::vector<std::string>& paths) {
  NullSink sink;
  sys::Console console(sink, sys::Console::Output::kTerminal, sys::Glyphs::kAscii);
  sys::OutputSet outputs(sys::hostFileSystem());
  sys::Files files(sys::hostFileSystem(), console, outputs);
  std::uint64_t handed = 0;
  for (auto _ : state) {
    CountingSink counting;
    // The check is inside the timed loop, so its cost is part of the reader's time; the store it
    // gives is a temporary, destroyed at the end of this statement.
    check(files, line1)->read(files, counting, nullptr);
    handed = counting.files;
    benchmark::DoNotOptimize(counting.total);
  }
  if (handed != kAreas * kFilesPerArea) state.SkipWithError("not every file was handed on");
  report(state, handed, bytesOf(paths));
}

// The floor: each file read whole through a 256 KB buffer, as cat reads it.
void catFloor(benchmark::State& state, const std::vector<std::string>& paths) {
  std::vector<char> buffer(1 << 18);
  for (auto _ : state) {
    std::uint64_t total = 0;
    for (const std::string& path : paths) {
      int fd = ::open(path.c_str(), O_RDONLY);
      // A read of 0 bytes marks the end of the file and ends the loop. A Mystic area of 12,100,000
      // bytes takes 46 full buffers and one part-filled one.
      for (ssize_t n; (n = ::read(fd, buffer.data(), buffer.size())) > 0;) total += n;
      ::close(fd);
    }
    benchmark::DoNotOptimize(total);
  }
  report(state, kAreas * kFilesPerArea, bytesOf(paths));
}

void BM_MysticStore(benchmark::State& state) {
  Stores& s = stores();
  readStore(state, s.root + "/mystic", &listing::checkMysticBases, s.mysticFiles);
}
void BM_MysticCat(benchmark::State& state) { catFloor(state, stores().mysticFiles); }

void BM_WwivStore(benchmark::State& state) {
  Stores& s = stores();
  readStore(state, s.root + "/wwiv", &listing::checkWwivAreas, s.wwivFiles);
}
void BM_WwivCat(benchmark::State& state) { catFloor(state, stores().wwivFiles); }

void BM_Ra2Store(benchmark::State& state) {
  Stores& s = stores();
  // This check is given the FDB folder itself, whereas Mystic's and WWIV's get the folder above
  // their data.
  readStore(state, s.root + "/ra2/FDB", &listing::checkRa2FileBase, s.ra2Files);
}
void BM_Ra2Cat(benchmark::State& state) { catFloor(state, stores().ra2Files); }

void BM_TalismanStore(benchmark::State& state) {
  Stores& s = stores();
  readStore(state, s.root + "/talisman/data", &listing::checkTalismanAreas, s.talismanFiles);
}

// The top 30 of each area's database, as the sqlite3 shell would work it out.
void BM_TalismanTop30Query(benchmark::State& state) {
  Stores& s = stores();
  for (auto _ : state) {
    for (const std::string& path : s.talismanFiles) {
      sqlite3* db = nullptr;
      // Opened anew on every pass, so opening and preparing are timed and SQLite's own page cache
      // starts empty.
      sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
      sqlite3_stmt* query = nullptr;
      // The table has no index on dlcount, so SQLite must look at all 100,000 rows to find the top
      // 30.
      sqlite3_prepare_v2(db, "SELECT filename, dlcount FROM files ORDER BY dlcount DESC LIMIT 30",
                         -1, &query, nullptr);
      while (sqlite3_step(query) == SQLITE_ROW)
        benchmark::DoNotOptimize(sqlite3_column_text(query, 0));
      sqlite3_finalize(query);
      sqlite3_close(db);
    }
  }
  // Only 300 rows come out of a pass, but the million files looked at are reported, which makes
  // the rate comparable with the reader's.
  report(state, kAreas * kFilesPerArea, bytesOf(s.talismanFiles));
}

BENCHMARK(BM_MysticStore)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MysticCat)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WwivStore)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WwivCat)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Ra2Store)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Ra2Cat)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TalismanStore)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TalismanTop30Query)->Unit(benchmark::kMillisecond);

}  // namespace
