// Writes a board of FILES.BBS areas and the state file that a year of its nightly runs left, for
// timing the run of the night after with --period 7 (bench/run_state_bench.sh):
//   state_year_board FILES NIGHTS DOWNLOADS-A-DAY FOLDER
// makes FOLDER/board/AREA/FILES.BBS (the board on the night after the last run), FOLDER/cfg.txt,
// FOLDER/board.tsv (the same board, a file a line: area, name and count between tabs, for
// another format's board to be made from) and FOLDER/TOPDL.STA (the state after NIGHTS runs), and
// prints the night after's local time as ZELVORIN_TEST_NOW takes it.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "support/board_year.h"

namespace {

void write(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::cerr << "usage: state_year_board FILES NIGHTS DOWNLOADS-A-DAY FOLDER\n";
    return 2;
  }
  std::size_t files = std::stoul(argv[1]);
  int nights = std::stoi(argv[2]);
  int downloads = std::stoi(argv[3]);
  std::filesystem::path folder = argv[4];
  // The first nights of a longer year are those of the shorter one: the board of the night
  // after is the longer year's last.
  testing_support::BoardYear year = testing_support::boardYear(files, nights, downloads);
  testing_support::BoardYear after = testing_support::boardYear(files, nights + 1, downloads);
  std::filesystem::create_directories(folder / "board");
  write(folder / "TOPDL.STA", year.state);
  std::string text;
  std::string table;
  for (std::size_t i = 0; i < after.names.size(); ++i) {
    table += after.areas[i] + "\t" + after.names[i] + "\t" + std::to_string(after.counts[i]) + "\n";
    text += after.names[i] + " [" + std::to_string(after.counts[i]) + "] a file of the board\r\n";
    if (i + 1 == after.names.size() || after.areas[i + 1] != after.areas[i]) {
      std::filesystem::create_directories(folder / "board" / after.areas[i]);
      write(folder / "board" / after.areas[i] / "FILES.BBS", text);
      text.clear();
    }
  }
  write(folder / "board.tsv", table);
  write(folder / "cfg.txt", "board\r\nThis week's top\r\nTOPDL.ANS\r\nTOPDL.ASC\r\n");
  const period::LocalTime& t = after.lastRun;
  std::printf("%04d-%02d-%02dT%02d:%02d\n", t.date.year, t.date.month, t.date.day, t.hour,
              t.minute);
  return 0;
}
