// The fault matrix: the whole run over a listing that needs thinning, once for every cell of
// phase x operation, with one call failing: the first, a middle and the last call of each file
// operation that a clean run makes in each phase, and each start of the command interpreter.
// Each run must end at that point with exit status 1, one message line naming the file and the
// reason, the progress rows shown up to that point and no later ones, and the files as the calls
// before the failure left them: work files removed, complete or closed with what reached them,
// bulletins old until their new file is renamed over them, no temporary file. Calls made by the
// built-in COPY and TYPE are the commands' own business: their reports go to the screen and the run
// goes on, and a copy that leaves "file1.dat" without the kept records ends the run through that
// check.
//
// ZELVORIN_PRINT_FAULT_MATRIX=1 prints the table of cells tried and passed.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "run/run_sequence.h"
#include "support/failing_interpreter.h"
#include "support/fake_services.h"
#include "support/listing_builder.h"
#include "system/failure.h"

namespace {

using testing_support::FailingInterpreter;
using testing_support::FakeServices;
using testing_support::Operation;
using testing_support::writeFile;

// ---- The phases of a run and the columns of the matrix -------------------------------------

enum Phase { kConfig, kClearing, kScan, kCounting, kThinning, kRanking, kPlain, kColour, kPreview };
constexpr int kPhases = 9;
const char* const kPhaseNames[kPhases] = {"configuration",  "clearing",        "listing scan",
                                          "counting",       "thinning",        "ranking",
                                          "plain bulletin", "colour bulletin", "preview"};

// Columns 0 to 7 are the file operations, column 8 the start of the command interpreter.
constexpr int kColumns = 9;
constexpr int kStart = 8;
constexpr Operation kOperations[kStart] = {
    Operation::kOpenRead, Operation::kOpenWrite, Operation::kRead,   Operation::kWrite,
    Operation::kClose,    Operation::kRemove,    Operation::kRename, Operation::kList};

const char* columnName(int column) {
  return column == kStart ? "start" : testing_support::operationName(kOperations[column]);
}

// The errno each column's failure is given.
int errorOf(int column) {
  constexpr int kErrors[kColumns] = {EACCES, ENOSPC, EIO, ENOSPC, EIO, EACCES, EIO, EIO, ENOENT};
  return kErrors[column];
}

// ---- The fixture ----------------------------------------------------------------------------

// 250 files: 10 downloaded once, 30 twice, 20 three times, and 190 with the counts 4 to 193, all
// different. Thinning keeps 240, 210 and then 190 records (thresholds 2, 3, 4); the last pass is
// the one that ends under 200. The top 30 are the counts 193 down to 164.
constexpr int kListed = 250;
int countOf(int i) { return i < 10 ? 1 : i < 40 ? 2 : i < 60 ? 3 : i - 56; }
std::string nameOf(int i) { return "FILE" + std::to_string(i) + ".ZIP"; }

std::string listing() {
  std::vector<std::pair<std::string, std::string>> files;
  for (int i = 0; i < kListed; ++i) files.emplace_back(nameOf(i), std::to_string(countOf(i)));
  return testing_support::listingOf(files);
}

// A record line: the name as columns 1 to 12 of its entry line, then the count.
std::string recordLine(int i) {
  std::string name = nameOf(i);
  name.resize(12, ' ');
  return "\"" + name + "\"," + std::to_string(countOf(i)) + "\r\n";
}

// "file1.dat" after the scan (threshold 1) or after the pass with `threshold`; "file2.dat" after
// that pass.
std::string recordSet(int threshold) {
  std::string lines;
  for (int i = 0; i < kListed; ++i) {
    if (countOf(i) >= threshold) lines += recordLine(i);
  }
  return lines;
}

// "file4.dat": places 1 to 30, the files 249 down to 220.
std::string topList() {
  std::string lines;
  for (int i = kListed - 1; i >= kListed - 30; --i) lines += recordLine(i);
  return lines;
}

const std::string kConfigText = "files.lst\r\nTop downloads\r\nansi.bbs\r\nplain.bbs\r\n";
const std::string kOldPlain = "old plain bulletin\r\n";
const std::string kOldPreview = "old preview\r\n";
const std::map<std::string, std::string> kOldWorkFiles = {{"file1.dat", "\"OLD1.ZIP    \",1\r\n"},
                                                          {"file2.dat", "\"OLD2.ZIP    \",2\r\n"},
                                                          {"file3.dat", "\"01-01-1990\"\r\n"},
                                                          {"file4.dat", "\"OLD4.ZIP    \",4\r\n"}};
const char* const kWorkFiles[] = {"file1.dat", "file2.dat", "file3.dat", "file4.dat"};

const std::string kTitle = "Zelvorin (V 1.2) By the Zelvorin developers";
const std::string kComspec = "/bin/command.com";

// ---- One run --------------------------------------------------------------------------------

struct Fault {
  int column;  // kStart: the n-th command fails to start
  int n;
};

struct Command {
  std::string line;
  std::size_t begin = 0, end = 0;  // the log entries it made
};

struct Outcome {
  bool external = false;  // the run's interpreter acted as an external one
  int status = -1;
  std::string errors;
  std::array<std::string, 26> rows;  // 1 to 25, without trailing blanks
  std::vector<std::string> log;
  std::vector<Command> commands;
  std::map<std::string, std::string> files;  // every file in the directory afterwards
  bool colourUntouched = false;              // the colour bulletin is the same file as before
  bool descriptorsClosed = false;
};

// Runs the program in a fresh directory holding the listing, the configuration, the old work
// files and the old bulletins. The old colour bulletin is `oldColour` (none when empty).
Outcome runOnce(bool external, const std::string& oldColour, std::optional<Fault> fault) {
  FakeServices fx(512);
  auto owned = std::make_unique<FailingInterpreter>(
      sys::makeBuiltInInterpreter(fx.files, fx.console), kComspec);
  FailingInterpreter& interpreter = *owned;
  if (external) interpreter.actAsExternal();
  fx.setInterpreter(std::move(owned));

  writeFile(fx.path("files.lst"), listing());
  writeFile(fx.path("cfg.txt"), kConfigText);
  for (const auto& [name, bytes] : kOldWorkFiles) writeFile(fx.path(name), bytes);
  writeFile(fx.path("plain.bbs"), kOldPlain);
  writeFile(fx.path("zelvorin.dat"), kOldPreview);
  if (!oldColour.empty()) writeFile(fx.path("ansi.bbs"), oldColour);
  struct stat colourBefore {};
  ::stat(fx.path("ansi.bbs").c_str(), &colourBefore);

  Outcome run;
  run.external = external;
  interpreter.observe([&](std::string_view line, bool finished) {
    std::size_t at = fx.fileSystem.log().size();
    if (!finished) run.commands.push_back({std::string(line), at, at});
    run.commands.back().end = at;
  });
  if (fault && fault->column == kStart) {
    interpreter.failAt(fault->n, errorOf(kStart));
  } else if (fault) {
    fx.fileSystem.failAt(kOperations[fault->column], fault->n, errorOf(fault->column));
  }

  testing::internal::CaptureStderr();
  run.status = run::runProgram(fx.services(), "CFG.TXT");
  run.errors = testing::internal::GetCapturedStderr();

  for (int row = 1; row <= 25; ++row) run.rows[row] = fx.trimmedRow(row);
  run.log = fx.fileSystem.log();
  for (const auto& entry : std::filesystem::directory_iterator(fx.dir.path())) {
    if (entry.is_regular_file()) {
      run.files[entry.path().filename()] = testing_support::readFile(entry.path());
    }
  }
  struct stat colourAfter {};
  run.colourUntouched = ::stat(fx.path("ansi.bbs").c_str(), &colourAfter) == 0 &&
                        colourAfter.st_ino == colourBefore.st_ino;
  run.descriptorsClosed = fx.fileSystem.openDescriptors().empty();
  return run;
}

// ---- The calls of a clean run, by phase -----------------------------------------------------

struct Call {
  int column;
  int n;             // the how-manieth call of its operation
  std::string path;  // as logged (for a rename, the file renamed)
  Phase phase;
  int command = -1;      // the command that made it, or -1
  bool reading = false;  // on a file open for reading
};

std::string baseName(const std::string& path) { return path.substr(path.rfind('/') + 1); }
bool isTemporary(const std::string& path) { return path.find(".zelvorin-") != std::string::npos; }
bool isOpen(const Call& call) { return call.column <= 1; }

// Tells each call of the clean run's log its phase, from the files the phases use and the
// order they use them in.
std::vector<Call> classify(const Outcome& clean) {
  std::vector<Call> calls;
  std::map<int, int> counts;
  for (std::size_t i = 0; i < clean.log.size(); ++i) {
    const std::string& entry = clean.log[i];
    std::string operation = entry.substr(0, entry.find(' '));
    std::string path = entry.substr(entry.find(' ') + 1);
    int column = 0;
    while (column < kStart && operation != columnName(column)) ++column;
    if (kOperations[column] == Operation::kRename) path = path.substr(0, path.find(' '));
    Call call{column, ++counts[column], path, kConfig};
    for (std::size_t c = 0; c < clean.commands.size(); ++c) {
      if (i >= clean.commands[c].begin && i < clean.commands[c].end) call.command = int(c);
    }
    calls.push_back(call);
  }

  Phase current = kConfig;
  int temporaries = 0;
  std::map<std::string, bool> openForReading;
  for (std::size_t i = 0; i < calls.size(); ++i) {
    Call& call = calls[i];
    std::string name = baseName(call.path);
    bool write = call.column == 1;
    if (call.command >= 0) {
      current = clean.commands[call.command].line.rfind("copy", 0) == 0 ? kThinning : kPreview;
    } else if (isOpen(call)) {
      if (name == "cfg.txt") {
        current = kConfig;
      } else if (name == "files.lst") {
        current = kScan;
      } else if (write && name != "file4.dat" && (current == kConfig || current == kClearing)) {
        current = kClearing;
      } else if (write && name == "file1.dat" && current == kScan) {
        // the scan's record file
      } else if (write && name == "file2.dat") {
        current = kThinning;
      } else if (!write && name == "file1.dat") {
        // Counting, a thinning pass or the ranking's load, told apart by the next file opened.
        current = kCounting;
        for (std::size_t j = i + 1; j < calls.size(); ++j) {
          if (!isOpen(calls[j]) || calls[j].command >= 0) continue;
          std::string next = baseName(calls[j].path);
          if (calls[j].column == 1 && next == "file2.dat") current = kThinning;
          if (calls[j].column == 1 && next == "file4.dat") current = kRanking;
          break;
        }
      } else if (name == "file4.dat") {
        current = kRanking;
      } else if (write && isTemporary(call.path)) {
        current = std::array{kPlain, kColour, kPreview}[temporaries++];
      }
    }
    call.phase = current;
    if (isOpen(call)) openForReading[call.path] = !write;
    call.reading = openForReading[call.path] && !write;
  }
  // A directory is listed while a name is looked up for the call that follows.
  for (std::size_t i = calls.size(); i-- > 0;) {
    if (kOperations[calls[i].column] == Operation::kList && i + 1 < calls.size()) {
      calls[i].phase = calls[i + 1].phase;
      calls[i].command = calls[i + 1].command;
    }
  }
  return calls;
}

// ---- What a cell must show ------------------------------------------------------------------

struct Cell {
  Phase phase;
  int column;
  int n;
  std::size_t at;  // the log position of the failing call (of the command's start)
};

enum class End { kFailure, kCopyHadNoEffect, kCompletes };

struct Expectation {
  End end = End::kFailure;
  std::string name;    // the file the message names, in quotes
  std::string reason;  // the message's end, after ": "; empty when not checked
  bool usage = false;
  bool readOnly = false;  // a file only read: the message may not speak of writing it
};

// The name a failing call's file has in the message: as the program or the configuration spells
// it, the target for a temporary file.
std::string messageName(const Call& call) {
  if (isTemporary(call.path)) {
    return call.phase == kPlain ? "plain.bbs" : call.phase == kColour ? "ansi.bbs" : "zelvorin.dat";
  }
  std::string name = baseName(call.path);
  return name == "cfg.txt" ? "CFG.TXT" : name;
}

Expectation expectationOf(const Cell& cell, const std::vector<Call>& calls, const Outcome& clean) {
  Expectation e;
  if (cell.column == kStart) {
    e.name = kComspec;
    e.reason = std::strerror(errorOf(kStart));
    return e;
  }
  const Call& call = calls[cell.at];
  Operation operation = kOperations[cell.column];
  if (call.command >= 0) {
    const Command& command = clean.commands[call.command];
    if (command.line.rfind("type", 0) == 0) {
      e.end = End::kCompletes;  // TYPE's failures are its own report on the screen
      return e;
    }
    // The copy has taken effect once its last write to "file1.dat" is done.
    std::size_t lastWrite = command.begin;
    for (std::size_t i = command.begin; i < command.end; ++i) {
      if (kOperations[calls[i].column] == Operation::kWrite) lastWrite = i;
    }
    e.end = cell.at > lastWrite ? End::kCompletes : End::kCopyHadNoEffect;
    return e;
  }
  if (operation == Operation::kList) {
    // A name that exists as spelled needs no listing; one created is made as spelled. Only the
    // configuration file, which the command line spells in capitals, is then not found.
    if (call.phase != kConfig) {
      e.end = End::kCompletes;
    } else {
      e.name = "CFG.TXT";
      e.usage = true;
    }
    return e;
  }
  if (call.phase == kPlain || call.phase == kColour || call.phase == kPreview) {
    // After the temporary file is closed: the same-bytes check and the removal of a temporary
    // file whose bytes are the old file's. Whatever fails there, the target ends up whole.
    std::size_t firstClose = cell.at;
    for (std::size_t i = 0; i < cell.at; ++i) {
      if (calls[i].phase == call.phase && kOperations[calls[i].column] == Operation::kClose) {
        firstClose = i;
        break;
      }
    }
    if (cell.at > firstClose && operation != Operation::kRename) {
      e.end = End::kCompletes;
      return e;
    }
  }
  e.name = messageName(call);
  e.reason = std::strerror(errorOf(cell.column));
  e.usage = call.phase == kConfig && operation == Operation::kOpenRead;
  e.readOnly = (operation == Operation::kOpenRead || operation == Operation::kRead ||
                operation == Operation::kClose) &&
               (call.reading || operation == Operation::kOpenRead);
  return e;
}

// The rows a phase shows when it starts, and those it has shown by its end.
std::map<int, std::string> startRows(Phase phase) {
  switch (phase) {
    case kClearing:
      return {{1, kTitle}, {3, "Killing old data files....."}};
    case kScan:
      return {{5, "Analyzing file listing....."}};
    case kThinning:
      return {{15, "Thinning files....."}};
    default:
      return {};
  }
}

std::map<int, std::string> endRows(Phase phase) {
  std::map<int, std::string> rows = startRows(phase);
  if (phase == kScan) rows[7] = "Downloaded files found =  250";
  if (phase == kThinning) rows[20] = "        1 file(s) copied";
  if (phase == kRanking) {
    rows[9] = "Working .....";
    rows[10] = "Percent Complete .....  100";
  }
  return rows;
}

// ---- The checks -----------------------------------------------------------------------------

std::vector<std::string> linesOf(const std::string& bytes, const std::string& end) {
  std::vector<std::string> lines;
  std::size_t from = 0;
  for (std::size_t at; (at = bytes.find(end, from)) != std::string::npos; from = at + end.size()) {
    lines.push_back(bytes.substr(from, at - from));
  }
  if (from < bytes.size()) lines.push_back(bytes.substr(from));
  return lines;
}

bool isPrefix(const std::string& part, const std::string& whole) {
  return whole.compare(0, part.size(), part) == 0 && part.size() <= whole.size();
}

// The date line the clearing writes, or the start of it when `whole` is false.
bool isDateLine(const std::string& bytes, bool whole) {
  const std::string shape = "\"##-##-####\"\r\n";
  if (bytes.size() > shape.size() || (whole && bytes.size() != shape.size())) return false;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    bool digit = bytes[i] >= '0' && bytes[i] <= '9';
    if (shape[i] == '#' ? !digit : bytes[i] != shape[i]) return false;
  }
  return true;
}

// A work file that has been written: complete, or (when `whole` is false) the start of what it
// would hold complete.
bool isWorkFileWritten(const std::string& name, const std::string& bytes, bool whole) {
  auto matches = [&](const std::string& form) {
    return whole ? bytes == form : isPrefix(bytes, form);
  };
  if (name == "file4.dat") return matches(topList());
  if (isDateLine(bytes, whole)) return true;
  if (name == "file3.dat") return false;
  for (int threshold = 1; threshold <= 4; ++threshold) {
    if (matches(recordSet(threshold))) return true;
  }
  return false;
}

bool isNewPlainBulletin(const std::string& bytes) {
  std::vector<std::string> lines = linesOf(bytes, "\r\n");
  return lines.size() == 19 && bytes.ends_with("\r\n") && lines[0] == "@MOREON@" &&
         lines[1] == "  Top downloads" && lines[17] == "@MORE@" && lines[18].empty() &&
         bytes.find("FILE249.ZIP") != std::string::npos;
}

bool isNewPreview(const std::string& bytes) {
  return linesOf(bytes, "\r\n").size() == 19 && bytes.ends_with("\r\n") && bytes[0] == '\x1b' &&
         bytes.find("FILE249.ZIP") != std::string::npos;
}

std::optional<std::string> fileIn(const Outcome& run, const std::string& name) {
  auto it = run.files.find(name);
  if (it == run.files.end()) return std::nullopt;
  return it->second;
}

void checkCommon(const Outcome& run, const std::string& oldColour) {
  EXPECT_TRUE(run.descriptorsClosed);
  for (const auto& [name, bytes] : run.files) {
    EXPECT_FALSE(name.starts_with(".zelvorin-")) << "temporary file left: " << name;
  }
  EXPECT_EQ(fileIn(run, "ansi.bbs"), oldColour);  // the same bytes, whatever the run did
  EXPECT_EQ(fileIn(run, "files.lst"), listing());
  EXPECT_EQ(fileIn(run, "cfg.txt"), kConfigText);
}

// A run that went on to its normal end: the files of a complete run.
void checkCompleted(const Outcome& run) {
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.errors, "");
  EXPECT_EQ(fileIn(run, "file1.dat"), recordSet(4));
  EXPECT_EQ(fileIn(run, "file2.dat"), recordSet(4));
  EXPECT_EQ(fileIn(run, "file3.dat"), std::nullopt);
  EXPECT_EQ(fileIn(run, "file4.dat"), topList());
  EXPECT_TRUE(isNewPlainBulletin(fileIn(run, "plain.bbs").value_or("")));
  EXPECT_TRUE(isNewPreview(fileIn(run, "zelvorin.dat").value_or("")));
}

void checkMessage(const Outcome& run, const Expectation& e) {
  EXPECT_EQ(run.status, 1);
  if (e.end == End::kCopyHadNoEffect) {
    std::string through = run.external ? " through COMSPEC \"" + kComspec + "\"" : "";
    EXPECT_EQ(run.errors,
              "zelvorin: copying file2.dat over file1.dat" + through + " had no effect\n");
    return;
  }
  std::vector<std::string> lines = linesOf(run.errors, "\n");
  ASSERT_EQ(lines.size(), e.usage ? 2u : 1u) << run.errors;
  EXPECT_TRUE(run.errors.ends_with("\n"));
  const std::string& message = lines[0];
  EXPECT_TRUE(message.starts_with("zelvorin: ")) << message;
  EXPECT_NE(message.find(sys::quoted(e.name)), std::string::npos) << message;
  if (e.reason.empty()) {
    EXPECT_NE(message.find(sys::quoted(e.name) + ": "), std::string::npos) << message;
  } else {
    EXPECT_TRUE(message.ends_with(": " + e.reason)) << message;
  }
  if (e.readOnly) {
    EXPECT_EQ(message.find("cannot write"), std::string::npos) << message;
    EXPECT_EQ(message.find("cannot create"), std::string::npos) << message;
  }
  if (e.usage) {
    EXPECT_EQ(lines[1], "usage: zelvorin CONFIG-FILE");
  }
}

// The screen after a run that ended early: the rows of every phase before, the rows of the
// failing phase that it shows from its start, nothing else but what the phase may have shown
// by the time of the failure.
void checkScreen(const Outcome& run, const Cell& cell, const std::vector<Call>& calls,
                 const Expectation& e) {
  std::map<int, std::string> exact = startRows(cell.phase);
  std::map<int, std::string> maybe = endRows(cell.phase);
  bool listingRead = false;
  for (std::size_t i = 0; i < cell.at && i < calls.size(); ++i) {
    if (calls[i].phase != cell.phase) exact.merge(endRows(calls[i].phase));
    if (baseName(calls[i].path) == "files.lst" && calls[i].column == 2) listingRead = true;
  }
  // Row 7 follows the first download line read; rows 9 and 10 come before "file4.dat".
  if (cell.phase == kScan && !listingRead) maybe.erase(7);
  if (cell.phase == kRanking && cell.column != kStart &&
      baseName(calls[cell.at].path) == "file4.dat") {
    exact.merge(endRows(kRanking));
  }
  if (e.end == End::kCopyHadNoEffect) {
    // The copy's own report from row 20: the source not found, or the copy failed.
    if (calls[cell.at].column == 0) exact[20] = "File not found - file2.dat";
    exact[21] = "        0 file(s) copied";
    EXPECT_TRUE(run.rows[20].starts_with("File ")) << run.rows[20];
  }
  for (int row = 1; row <= 25; ++row) {
    SCOPED_TRACE("row " + std::to_string(row));
    if (auto it = exact.find(row); it != exact.end()) {
      EXPECT_EQ(run.rows[row], it->second);
    } else if (maybe.count(row) == 0) {
      EXPECT_EQ(run.rows[row], "");
    }
  }
}

// The files after a run that ended early: each as the calls before the failing one left it.
void checkFilesAfterFailure(const Outcome& run, const Cell& cell, const std::vector<Call>& calls) {
  enum class State { kOld, kAbsent, kOpen, kComplete };
  std::map<std::string, State> states;
  for (const char* name : kWorkFiles) states[name] = State::kOld;
  std::map<std::string, bool> renamed;  // bulletin targets replaced before the failure
  for (std::size_t i = 0; i < cell.at; ++i) {
    const Call& call = calls[i];
    std::string name = baseName(call.path);
    Operation operation = kOperations[call.column];
    if (operation == Operation::kRename) renamed[messageName(call)] = true;
    if (!states.count(name)) continue;
    if (operation == Operation::kOpenWrite) states[name] = State::kOpen;
    if (operation == Operation::kClose && states[name] == State::kOpen && !call.reading) {
      states[name] = State::kComplete;
    }
    if (operation == Operation::kRemove) states[name] = State::kAbsent;
  }
  for (const auto& [name, state] : states) {
    SCOPED_TRACE(name);
    std::optional<std::string> bytes = fileIn(run, name);
    switch (state) {
      case State::kOld:
        EXPECT_EQ(bytes, kOldWorkFiles.at(name));
        break;
      case State::kAbsent:
        EXPECT_EQ(bytes, std::nullopt);
        break;
      case State::kOpen:  // closed by the failure with what had reached it
      case State::kComplete:
        ASSERT_TRUE(bytes.has_value());
        EXPECT_TRUE(isWorkFileWritten(name, *bytes, state == State::kComplete)) << *bytes;
        break;
    }
  }
  // A bulletin is the old one until its new one has been renamed over it.
  std::optional<std::string> plain = fileIn(run, "plain.bbs");
  std::optional<std::string> preview = fileIn(run, "zelvorin.dat");
  if (renamed["plain.bbs"]) {
    EXPECT_TRUE(isNewPlainBulletin(plain.value_or("")));
  } else {
    EXPECT_EQ(plain, kOldPlain);
  }
  if (renamed["zelvorin.dat"]) {
    EXPECT_TRUE(isNewPreview(preview.value_or("")));
  } else {
    EXPECT_EQ(preview, kOldPreview);
  }
  EXPECT_TRUE(run.colourUntouched);
}

// ---- The matrix -----------------------------------------------------------------------------

// The cells to try: the first, a middle and the last call of each operation in each phase, and
// the first and last start of the command interpreter in each phase that runs a command.
std::vector<Cell> cellsOf(const std::vector<Call>& calls, const Outcome& clean) {
  std::map<std::pair<int, int>, std::vector<Cell>> groups;
  for (std::size_t i = 0; i < calls.size(); ++i) {
    groups[{calls[i].phase, calls[i].column}].push_back(
        Cell{calls[i].phase, calls[i].column, calls[i].n, i});
  }
  for (std::size_t c = 0; c < clean.commands.size(); ++c) {
    Phase phase = clean.commands[c].line.rfind("copy", 0) == 0 ? kThinning : kPreview;
    groups[{phase, kStart}].push_back(Cell{phase, kStart, int(c) + 1, clean.commands[c].begin});
  }
  std::vector<Cell> cells;
  for (const auto& [key, group] : groups) {
    std::size_t picks[] = {0, group.size() / 2, group.size() - 1};
    for (std::size_t k = 0; k < 3; ++k) {
      if (k > 0 && picks[k] == picks[k - 1]) continue;
      cells.push_back(group[picks[k]]);
    }
  }
  return cells;
}

struct Tally {
  int tried = 0;
  int passed = 0;
};
using Matrix = std::array<std::array<Tally, kColumns>, kPhases>;

void printMatrix(const char* title, const Matrix& matrix) {
  std::printf("\nFault matrix, %s (cells passed/tried)\n%-16s", title, "phase");
  for (int column = 0; column < kColumns; ++column) std::printf("%11s", columnName(column));
  std::printf("\n");
  int tried = 0, passed = 0;
  for (int phase = 0; phase < kPhases; ++phase) {
    std::printf("%-16s", kPhaseNames[phase]);
    for (const Tally& tally : matrix[phase]) {
      std::string text =
          tally.tried == 0 ? "-" : std::to_string(tally.passed) + "/" + std::to_string(tally.tried);
      std::printf("%11s", text.c_str());
      tried += tally.tried;
      passed += tally.passed;
    }
    std::printf("\n");
  }
  std::printf("%d of %d cells passed\n", passed, tried);
}

// Counts the failed expectations of the running test, so that each cell can tell whether it passed.
class FailureCounter : public testing::EmptyTestEventListener {
 public:
  FailureCounter() { testing::UnitTest::GetInstance()->listeners().Append(this); }
  ~FailureCounter() override { testing::UnitTest::GetInstance()->listeners().Release(this); }
  void OnTestPartResult(const testing::TestPartResult& result) override {
    if (result.failed()) ++failures;
  }
  int failures = 0;
};

TEST(FaultMatrixTest, EveryFailingCallEndsTheRunAsItsPhaseSays) {
  FailureCounter counter;
  bool print = std::getenv("ZELVORIN_PRINT_FAULT_MATRIX") != nullptr &&
               std::string(std::getenv("ZELVORIN_PRINT_FAULT_MATRIX")) == "1";
  // The colour bulletin a run makes, kept as the old one: its phase then finds the same bytes.
  const std::string oldColour = runOnce(false, "", std::nullopt).files.at("ansi.bbs");

  for (bool external : {false, true}) {
    SCOPED_TRACE(external ? "every pass (external interpreter)" : "built-in interpreter");
    Outcome clean = runOnce(external, oldColour, std::nullopt);
    checkCompleted(clean);
    checkCommon(clean, oldColour);
    EXPECT_TRUE(clean.colourUntouched);
    EXPECT_EQ(clean.commands.size(), external ? 4u : 2u);  // three passes or one, then the type

    std::vector<Call> calls = classify(clean);
    Matrix matrix{};
    for (const Cell& cell : cellsOf(calls, clean)) {
      SCOPED_TRACE(std::string(kPhaseNames[cell.phase]) + ", " + columnName(cell.column) + " #" +
                   std::to_string(cell.n) +
                   (cell.column == kStart ? "" : " (" + calls[cell.at].path + ")"));
      int failedBefore = counter.failures;
      Outcome run = runOnce(external, oldColour, Fault{cell.column, cell.n});
      Expectation e = expectationOf(cell, calls, clean);
      checkCommon(run, oldColour);
      if (e.end == End::kCompletes) {
        checkCompleted(run);
        // Only a failure in its own phase may have it replaced, with the same bytes.
        if (cell.phase != kColour) {
          EXPECT_TRUE(run.colourUntouched);
        }
      } else {
        checkMessage(run, e);
        checkScreen(run, cell, calls, e);
        checkFilesAfterFailure(run, cell, calls);
      }
      Tally& tally = matrix[cell.phase][cell.column];
      ++tally.tried;
      if (counter.failures == failedBefore) ++tally.passed;
    }
    if (print)
      printMatrix(external ? "every pass (external interpreter)" : "built-in interpreter", matrix);
  }
}

}  // namespace
