// The fault matrix: the whole run over a listing that needs thinning, once for every cell of
// phase x column, where a column is one of three things:
//  - a file operation, with one call failing: the first, a middle and the last call of that
//    operation that a clean run makes in the phase;
//  - "start", the command interpreter failing to start: each command of the phase;
//  - SIGTERM or SIGHUP, noted just before the first, a middle and the last call of the phase.
// A failing call ends the run at that point with exit status 1, one message line naming the file
// (or the folder) and the reason, the progress rows shown up to that point and no later ones, and
// the work files as the calls before the failure left them: removed, complete, or closed with what
// reached them. A stop signal ends the run at the next step with exit status 128 plus its number,
// "zelvorin: stopped by SIGTERM" (or SIGHUP) and no "*Break*", the work files holding the start of
// what they would hold.
// The plain bulletin, the colour bulletin and the preview copy are replaced together: all three
// stay old after anything that ends the run before the renames begin or while they are under way
// (a target replaced already is brought back as the very file it was, with its time stamp, and a
// target written into gets its old bytes and time stamp back), and are all new once they are in
// place; a stop that comes once the renames have begun lets them finish. No temporary file is
// ever left (but one whose removal failed once the outputs were in place), and every descriptor
// is closed.
// Some failures the run gets past, and then it completes: a folder listed while a name is looked
// up (the name is used as spelled), the look at the listing's first bytes before the screen, the
// lock of a temporary file, a hard link for an old target
// (its bytes are kept instead), and, while the outputs are put in place, closing a file, removing
// a temporary file whose bytes are the target's (it is renamed over the target instead), and
// removing what is left once they are in place. Reading an old target ends the run before any is
// replaced: its bytes decide what is replaced, and would bring it back after a failure. Calls
// that look at a name (its status, where a link leads, whether it may be written) are made in
// many places for many reasons: a failing one is either got past, and the run completes, or ends
// the run with a message that names the file or its folder and the reason. Calls made by the
// built-in COPY and TYPE are the commands' own business: their reports go to the screen and the
// run goes on, and a copy that leaves "file1.dat" without the kept records ends the run through
// that check.
//
// The matrix is run for three boards: one with the built-in interpreter, whose old colour bulletin
// already holds the bytes a run makes (so it is left as it is, not renamed); one with an external
// interpreter (every thinning pass runs) and no colour bulletin yet (so it is made, and removed
// again when the others are brought back); and one whose plain bulletin has a second name (a hard
// link), so that it is written into, with a copy of its old bytes kept meanwhile.
//
// ZELVORIN_PRINT_FAULT_MATRIX=1 prints the table of cells tried and passed for each board.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "run/run_program.h"
#include "run/run_sequence.h"
#include "support/failing_interpreter.h"
#include "support/fake_services.h"
#include "support/host.h"
#include "support/listing_builder.h"
#include "system/break_key/break_key.h"
#include "system/commands/built_in_interpreter.h"
#include "system/failure.h"
#include "system/file_system/file_system.h"

namespace {

using testing_support::FailingInterpreter;
using testing_support::FakeServices;
using testing_support::Operation;
using testing_support::writeFile;

// ---- The phases of a run and the columns of the matrix -------------------------------------

enum Phase {
  kConfig,       // reading the configuration, checking the paths, locking the working folder
  kFolderLocks,  // the bulletins' folders locked, copies of killed runs put back
  kClearing,     // the work files cleared
  kScan,
  kCounting,  // the records of "file1.dat" counted
  kThinning,
  kRanking,
  kPlain,  // each output written under its temporary name
  kColour,
  kPreview,
  kKept,     // the old targets read and kept under names of their own, the new files made ready
  kCopy,     // a target written into: the copy of its old bytes, then the new bytes
  kInPlace,  // the three put in place together: the renames, and what goes once they are done
  kShown,    // "type zelvorin.dat"
};
constexpr int kPhases = 14;
const char* const kPhaseNames[kPhases] = {
    "configuration",    "folder locks",  "clearing",       "listing scan",    "counting",
    "thinning",         "ranking",       "plain bulletin", "colour bulletin", "preview copy",
    "old targets kept", "in-place copy", "put in place",   "preview shown"};

// The file operations a run makes, each with the errno its failure is given; then the start of
// the command interpreter and the two stop signals.
struct FileColumn {
  Operation operation;
  int error;
};
constexpr FileColumn kFileColumns[] = {{Operation::kOpenRead, EACCES},
                                       {Operation::kOpenWrite, ENOSPC},
                                       {Operation::kRead, EIO},
                                       {Operation::kWrite, ENOSPC},
                                       {Operation::kClose, EIO},
                                       {Operation::kRemove, EACCES},
                                       {Operation::kRename, EIO},
                                       {Operation::kList, EIO},
                                       {Operation::kSync, EIO},
                                       {Operation::kLock, ENOLCK},
                                       {Operation::kTryLock, ENOLCK},
                                       {Operation::kStatus, EIO},
                                       {Operation::kSetPermissions, EPERM},
                                       {Operation::kCheckWritable, EIO},
                                       {Operation::kRealPath, EIO},
                                       {Operation::kReadLink, EIO},
                                       {Operation::kLink, EPERM},
                                       {Operation::kSetTimes, EIO},
                                       {Operation::kTruncate, EIO},
                                       {Operation::kOpenReadNoFollow, EACCES},
                                       {Operation::kOpenWriteNoFollow, ENOSPC},
                                       {Operation::kReadAt, EIO},
                                       {Operation::kExchange, EIO},
                                       {Operation::kLinkStatus, EIO},
                                       {Operation::kFileStatus, EIO},
                                       {Operation::kAttributes, EIO},
                                       {Operation::kSetAttributes, EPERM},
                                       {Operation::kHoldLock, ENOLCK}};
constexpr int kStart = std::size(kFileColumns);
constexpr int kStartError = ENOENT;
constexpr int kSigterm = kStart + 1;
constexpr int kSighup = kStart + 2;
constexpr int kColumns = kStart + 3;

bool isFileColumn(int column) { return column < kStart; }
// Calls that look at a name (its status, where a link leads, whether it may be written): many
// places look, and what a failure does there depends on which place looked. A failing one either
// is got past, and the run completes, or ends the run with a message that names the file (or its
// folder) and the reason.
bool looksAtAName(int column) {
  if (!isFileColumn(column)) return false;
  Operation operation = kFileColumns[column].operation;
  return operation == Operation::kStatus || operation == Operation::kCheckWritable ||
         operation == Operation::kRealPath || operation == Operation::kReadLink ||
         operation == Operation::kLinkStatus || operation == Operation::kFileStatus;
}
// Opens for reading and for writing, following a link at the name or not.
bool isReadOpen(Operation operation) {
  return operation == Operation::kOpenRead || operation == Operation::kOpenReadNoFollow;
}
bool isWriteOpen(Operation operation) {
  return operation == Operation::kOpenWrite || operation == Operation::kOpenWriteNoFollow;
}
bool isSignalColumn(int column) { return column == kSigterm || column == kSighup; }
int signalOf(int column) { return column == kSigterm ? SIGTERM : testing_support::kSighup; }
Operation operationOf(int column) { return kFileColumns[column].operation; }
int errorOf(int column) { return kFileColumns[column].error; }

const char* columnName(int column) {
  if (isFileColumn(column)) return testing_support::operationName(operationOf(column));
  if (column == kStart) return "start";
  return sys::signalName(signalOf(column));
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
// The outputs as the configuration and the program name them, in the order they are written.
const char* const kOutputs[] = {"plain.bbs", "ansi.bbs", "zelvorin.dat"};

const std::string kTitle = "Zelvorin (V 1.2) By the Zelvorin developers";
const std::string kComspec = "/bin/command.com";
// Stands for the run's working folder (canonical) in an expected message.
const std::string kFolder = "<folder>";

struct Board {
  const char* title;
  bool external;             // the interpreter acts as an external one: every thinning pass runs
  std::string oldColour;     // the old colour bulletin; none when empty
  bool plainLinked = false;  // the plain bulletin has a second name: it is written into
  bool colourIsNew = false;  // the old colour bulletin holds the bytes a run makes
};

// The second name of a linked plain bulletin, and the old outputs' time stamp.
const char* const kPlainLink = "plain.lnk";
const auto kOldTime = std::filesystem::file_time_type(std::chrono::hours(24 * 365 * 30));

// ---- One run --------------------------------------------------------------------------------

// What one run meets: the `n`-th call of a file operation fails, the `n`-th command fails to
// start, or a stop signal is noted just before the `n`-th call of `operation`.
struct Fault {
  int column;
  int n;
  Operation operation = Operation::kOpenRead;  // for a signal
};

struct Command {
  std::string line;
  std::size_t begin = 0, end = 0;  // the log entries it made
};

struct Outcome {
  bool external = false;  // the run's interpreter acted as an external one
  std::string folder;     // the working folder, canonical
  int status = -1;
  std::string errors;
  std::array<std::string, 26> rows;  // 1 to 25, without trailing blanks
  std::vector<std::string> log;
  std::vector<Command> commands;
  std::map<std::string, std::string> files;  // every file in the directory afterwards
  bool colourUntouched = false;              // the colour bulletin is the same file as before
  bool descriptorsClosed = false;
  // Each old output that is still there as the same file (inode) with its old time stamp.
  std::map<std::string, bool> sameOldFile;
  bool linkKept = true;  // a linked plain bulletin still has both names on one file
};

// Runs the program in a fresh directory holding the listing, the configuration, the old work
// files and the board's old bulletins.
Outcome runOnce(const Board& board, std::optional<Fault> fault) {
  FakeServices fx(512);
  auto owned = std::make_unique<FailingInterpreter>(
      sys::makeBuiltInInterpreter(fx.files, fx.console), kComspec);
  FailingInterpreter& interpreter = *owned;
  if (board.external) interpreter.actAsExternal();
  fx.setInterpreter(std::move(owned));

  writeFile(fx.path("files.lst"), listing());
  writeFile(fx.path("cfg.txt"), kConfigText);
  for (const auto& [name, bytes] : kOldWorkFiles) writeFile(fx.path(name), bytes);
  writeFile(fx.path("plain.bbs"), kOldPlain);
  writeFile(fx.path("zelvorin.dat"), kOldPreview);
  if (!board.oldColour.empty()) writeFile(fx.path("ansi.bbs"), board.oldColour);
  if (board.plainLinked) {
    std::filesystem::create_hard_link(fx.path("plain.bbs"), fx.path(kPlainLink));
  }
  // Each old output's identity and time stamp, as the system gives them.
  std::map<std::string, sys::FileStatus> olds;
  for (const char* output : kOutputs) {
    if (!std::filesystem::exists(fx.path(output))) continue;
    std::filesystem::last_write_time(fx.path(output), kOldTime);
    sys::hostFileSystem().status(fx.path(output), olds[output]);
  }
  struct stat colourBefore {};
  ::stat(fx.path("ansi.bbs").c_str(), &colourBefore);

  Outcome run;
  run.external = board.external;
  run.folder = std::filesystem::canonical(fx.dir.path()).generic_string();
  interpreter.observe([&](std::string_view line, bool finished) {
    std::size_t at = fx.fileSystem.log().size();
    if (!finished) run.commands.push_back({std::string(line), at, at});
    run.commands.back().end = at;
  });
  if (fault && fault->column == kStart) {
    interpreter.failAt(fault->n, kStartError);
  } else if (fault && isSignalColumn(fault->column)) {
    int signal = signalOf(fault->column);
    fx.fileSystem.hookAt(fault->operation, fault->n, [signal] { sys::noteSignal(signal); });
  } else if (fault) {
    fx.fileSystem.failAt(operationOf(fault->column), fault->n, errorOf(fault->column));
  }

  testing::internal::CaptureStderr();
  run.status = run::runProgram(fx.services(), {"CFG.TXT"});
  run.errors = testing::internal::GetCapturedStderr();
  sys::clearBreak();  // a signal the run never noticed must not reach the next one

  for (int row = 1; row <= 25; ++row) run.rows[row] = fx.trimmedRow(row);
  run.log = fx.fileSystem.log();
  for (const auto& entry : std::filesystem::directory_iterator(fx.dir.path())) {
    if (entry.is_regular_file()) {
      run.files[entry.path().filename().string()] =
          testing_support::readFile(entry.path().string());
    }
  }
  struct stat colourAfter {};
  run.colourUntouched = ::stat(fx.path("ansi.bbs").c_str(), &colourAfter) == 0 &&
                        colourAfter.st_ino == colourBefore.st_ino;
  run.descriptorsClosed = fx.fileSystem.openDescriptors().empty();
  for (const auto& [output, old] : olds) {
    sys::FileStatus now;
    sys::hostFileSystem().status(fx.path(output), now);
    run.sameOldFile[output] = now.exists && now.device == old.device && now.inode == old.inode &&
                              now.modified == old.modified;
  }
  if (board.plainLinked) {
    sys::FileStatus plain, link;
    sys::hostFileSystem().status(fx.path("plain.bbs"), plain);
    sys::hostFileSystem().status(fx.path(kPlainLink), link);
    run.linkKept = plain.exists && link.exists && plain.inode == link.inode;
  }
  return run;
}

// ---- The calls of a run ---------------------------------------------------------------------

struct Call {
  int column = 0;
  int n = 0;             // the how-manieth call of its operation
  std::string path;      // as logged (for a rename, the file renamed; for a link, the file)
  std::string second;    // the new name of a rename or a link
  int command = -1;      // the command that made it, or -1
  bool reading = false;  // on a file open for reading
  Phase phase = kConfig;
  std::string output;      // the output it is about (its temporary file or its target), or empty
  bool finishing = false;  // once the outputs are in place and on the disk: their leftovers go
};

std::string baseName(const std::string& path) { return path.substr(path.rfind('/') + 1); }
// A host path from the root ("/srv/...", "C:/..."): the replacement's own, canonical ones.
bool isAbsolute(const std::string& path) {
  return path.starts_with("/") || (path.size() > 2 && path[1] == ':' && path[2] == '/');
}
bool isTemporary(const std::string& path) { return path.find(".zelvorin-") != std::string::npos; }
bool isOutput(const std::string& name) {
  return name == kOutputs[0] || name == kOutputs[1] || name == kOutputs[2];
}
bool is(const Call& call, Operation operation) {
  return isFileColumn(call.column) && operationOf(call.column) == operation;
}
bool isReadOpen(const Call& call) {
  return isFileColumn(call.column) && isReadOpen(operationOf(call.column));
}
bool isWriteOpen(const Call& call) {
  return isFileColumn(call.column) && isWriteOpen(operationOf(call.column));
}
bool isOpen(const Call& call) { return isReadOpen(call) || isWriteOpen(call); }
// A call on the record of the set being put in place (in the working folder).
bool isRecord(const Call& call) { return call.path.ends_with(".set"); }
bool isCopy(const Command& command) { return command.line.rfind("copy", 0) == 0; }

// The calls of a run's log: each with its column, its count and the command that made it.
std::vector<Call> callsOf(const Outcome& run) {
  std::vector<Call> calls;
  std::map<int, int> counts;
  std::map<std::string, bool> openForReading;
  for (std::size_t i = 0; i < run.log.size(); ++i) {
    const std::string& entry = run.log[i];
    std::string operation = entry.substr(0, entry.find(' '));
    std::string path = entry.substr(entry.find(' ') + 1);
    int column = 0;
    while (column < kStart && operation != columnName(column)) ++column;
    EXPECT_LT(column, kStart) << "a call the matrix has no column for: " << entry;
    if (column == kStart) continue;
    Call call;
    if (operationOf(column) == Operation::kRename || operationOf(column) == Operation::kLink) {
      call.second = path.substr(path.find(' ') + 1);
      path = path.substr(0, path.find(' '));
    }
    call.column = column;
    call.n = ++counts[column];
    call.path = path;
    for (std::size_t c = 0; c < run.commands.size(); ++c) {
      if (i >= run.commands[c].begin && i < run.commands[c].end) call.command = int(c);
    }
    if (isOpen(call)) openForReading[path] = isReadOpen(call);
    call.reading = openForReading[path] && !isWriteOpen(call);
    calls.push_back(call);
  }
  return calls;
}

// Tells each call of the clean run its phase, from the files the phases use and the order they
// use them in, and the output it is about.
void assignPhases(std::vector<Call>& calls, const Outcome& clean) {
  Phase current = kConfig;
  bool renamed = false;
  std::map<std::string, std::string> outputOf;  // temporary files and host paths of outputs
  // The outputs written into, in the order their copies are made.
  std::vector<std::string> writtenInto;
  for (const Call& call : calls) {
    std::string name = baseName(call.path);
    if (isWriteOpen(call) && isAbsolute(call.path) && isOutput(name)) {
      writtenInto.push_back(name);
    }
  }
  std::size_t copies = 0;
  std::string lastCopy;
  for (std::size_t i = 0; i < calls.size(); ++i) {
    Call& call = calls[i];
    std::string name = baseName(call.path);
    bool write = isWriteOpen(call);
    if (call.command >= 0) {
      current = isCopy(clean.commands[call.command]) ? kThinning : kShown;
    } else if (current == kPreview && is(calls[i - 1], Operation::kWrite) &&
               isTemporary(calls[i - 1].path)) {
      current = kKept;  // the preview is complete under its temporary name: the three go in place
    }
    if (call.command >= 0) {
      // a command's own calls
    } else if (is(call, Operation::kLock) && call.path == ".") {
      call.phase = kConfig;
      current = kFolderLocks;
      continue;
    } else if (current == kFolderLocks && name == "file1.dat") {
      current = kClearing;
    } else if (current >= kRanking && current < kPreview &&
               call.path == kOutputs[current - kRanking]) {
      current = Phase(kPlain + (current - kRanking));  // the next output's name looked up
    } else if (current == kRanking && name == "file4.dat") {
      // the top list
    } else if (current >= kKept && is(call, Operation::kRename)) {
      current = kInPlace;
      renamed = true;
    } else if (isOpen(call) && current < kPlain) {
      if (name == "cfg.txt") {
        current = kConfig;
      } else if (name == "files.lst") {
        // Its first bytes are looked at before the screen, with the configuration.
        if (current != kConfig) current = kScan;
      } else if (write && name != "file4.dat" && current == kClearing) {
        // a work file made to be deleted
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
          if (isWriteOpen(calls[j]) && next == "file2.dat") current = kThinning;
          if (isWriteOpen(calls[j]) && next == "file4.dat") current = kRanking;
          break;
        }
      } else if (name == "file4.dat") {
        current = kRanking;
      }
    }
    call.phase = current;
    if (current >= kKept && current <= kInPlace && call.command < 0) {
      bool isCopyFile = call.path.ends_with(".old");
      if (isCopyFile && write) outputOf[call.path] = writtenInto.at(copies++);
      // The copies and the writing into a target come before the renames; what goes after them
      // is the leftovers' removal.
      bool intoTarget =
          copies > 0 && isAbsolute(call.path) && isOutput(name) &&
          std::find(writtenInto.begin(), writtenInto.end(), name) != writtenInto.end();
      // The copy's folder is synced right after the copy.
      isCopyFile = isCopyFile || (is(call, Operation::kSync) && i > 0 &&
                                  calls[i - 1].path.ends_with(".old") && !renamed);
      if (!renamed && (isCopyFile || intoTarget)) call.phase = kCopy;
      if (call.phase == kCopy && isCopyFile && outputOf.count(call.path)) {
        lastCopy = outputOf[call.path];
      }
      if (call.phase == kCopy && !isCopyFile && !intoTarget) call.phase = kKept;
      if (renamed && (is(call, Operation::kRemove) || is(call, Operation::kClose))) {
        call.finishing = true;
      }
      if (renamed && i > 0 && calls[i - 1].finishing) call.finishing = true;
    }
    if (is(call, Operation::kLink)) outputOf[call.second] = name;
    if (write && isTemporary(call.path) && !call.path.ends_with(".old") && current >= kPlain &&
        current <= kPreview) {
      outputOf[call.path] = kOutputs[current - kPlain];
    }
    if (outputOf.count(call.path)) {
      call.output = outputOf[call.path];
    } else if (call.command < 0 && isOutput(name) && current >= kPlain) {
      call.output = name;
    } else if (call.phase == kCopy) {
      call.output = lastCopy;  // the folder of the copy being made
    }
  }
  // A directory is listed while a name is looked up for the call that follows, and a name is
  // looked at just before it is opened or removed.
  auto looks = [](const Call& call) {
    return is(call, Operation::kStatus) || is(call, Operation::kReadLink) ||
           is(call, Operation::kRealPath) || is(call, Operation::kCheckWritable) ||
           is(call, Operation::kLinkStatus);
  };
  for (std::size_t i = calls.size(); i-- > 0;) {
    if (i + 1 >= calls.size()) continue;
    const Call* next = &calls[i + 1];
    bool lookup = is(calls[i], Operation::kList) && calls[i].phase != kFolderLocks;
    if (looks(calls[i]) && calls[i].command < 0) {
      std::size_t j = i + 1;
      while (j + 1 < calls.size() && (looks(calls[j]) || is(calls[j], Operation::kList))) ++j;
      next = &calls[j];
      lookup = (isOpen(*next) || is(*next, Operation::kRemove)) &&
               baseName(calls[i].path) == baseName(next->path);
    }
    if (lookup) {
      calls[i].phase = next->phase;
      calls[i].command = next->command;
    }
  }
}

// ---- What a cell must show ------------------------------------------------------------------

struct Cell {
  Phase phase;
  int column;
  int n;
  std::size_t at;  // the log position of the call (of the command's start)
};

enum class End { kFailure, kCopyHadNoEffect, kCompletes };

struct Expectation {
  End end = End::kFailure;
  std::string name;    // the file the message names, in quotes
  std::string reason;  // the message's end, after ": "; empty when not checked
  std::string exact;   // the whole message line, where it is checked whole
  bool usage = false;
  bool readOnly = false;             // a file only read: the message may not speak of writing it
  bool outputsNew = false;           // the three outputs are all new afterwards
  bool colourMayBeReplaced = false;  // with the same bytes: a tolerated failure on its way
  bool loose = false;                // a call that looks at a name: completes or fails (above)
  bool leavesTemporary = false;      // a leftover whose removal failed stays for the next run
};

// The name a failing call's file has in the message: as the program or the configuration spells
// it, the target for a temporary file.
std::string messageName(const Call& call) {
  if (!call.output.empty()) return call.output;
  std::string name = baseName(call.path);
  return name == "cfg.txt" ? "CFG.TXT" : name;
}

std::string reasonOf(int error) { return testing_support::reasonText(error); }

// A failure the run gets past (see the top of this file).
bool isTolerated(const std::vector<Call>& calls, std::size_t at) {
  const Call& call = calls[at];
  if (is(call, Operation::kList)) {
    // Only the configuration file, which the command line spells in capitals, is then not found.
    std::size_t next = at + 1;
    while (next < calls.size() && looksAtAName(calls[next].column)) ++next;
    return !(next < calls.size() && isReadOpen(calls[next]) &&
             baseName(calls[next].path) == "cfg.txt");
  }
  // The look at the listing's first bytes before the screen (for another board's store): what
  // is wrong with the listing is for the scan to say.
  if (call.phase == kConfig && baseName(call.path) == "files.lst" && !looksAtAName(call.column)) {
    return true;
  }
  // A temporary file's lock; a hard link for an old target (its bytes are kept instead); the
  // old target's attributes on the new file (it is written into instead).
  if (is(call, Operation::kTryLock) || is(call, Operation::kLink) ||
      is(call, Operation::kSetAttributes)) {
    return true;
  }
  if (call.phase == kKept) {
    // Closing a new file, or removing one whose bytes are its target's (renamed instead).
    return is(call, Operation::kClose) || is(call, Operation::kRemove);
  }
  // The record's word that all are in place, once they are: a run killed before it would only
  // mend what was mended already.
  if (call.phase == kInPlace && isRecord(call) &&
      (is(call, Operation::kWrite) || is(call, Operation::kSync))) {
    return true;
  }
  // The preview held open for its showing is let go at the run's end.
  if (call.phase == kShown && call.command < 0 && is(call, Operation::kClose)) return true;
  // Once the outputs are in place and on the disk, the old targets' kept names and the copies go.
  return call.phase == kInPlace && call.finishing;
}
// How messages name an output.
std::string roleOf(const std::string& output) {
  if (output == "plain.bbs") return "plain bulletin";
  if (output == "ansi.bbs") return "colour bulletin";
  return "preview copy";
}

Expectation expectationOf(const Cell& cell, const std::vector<Call>& calls, const Outcome& clean) {
  Expectation e;
  if (cell.column == kStart) {
    e.exact = "zelvorin: cannot start command interpreter " + sys::quoted(kComspec) + ": " +
              reasonOf(kStartError);
    e.outputsNew = cell.phase == kShown;  // the type comes after the outputs are in place
    if (e.outputsNew) e.exact += " (the bulletins were replaced)";
    return e;
  }
  const Call& call = calls[cell.at];
  if (call.command >= 0) {
    const Command& command = clean.commands[call.command];
    // A command's own look at a name: the copy it makes takes effect, or has none.
    e.loose = looksAtAName(cell.column);
    if (!isCopy(command)) {
      e.end = End::kCompletes;  // TYPE's failures are its own report on the screen
      e.outputsNew = true;
      return e;
    }
    // The copy has taken effect once its last write to "file1.dat" is done.
    std::size_t lastWrite = command.begin;
    for (std::size_t i = command.begin; i < command.end; ++i) {
      if (is(calls[i], Operation::kWrite)) lastWrite = i;
    }
    e.end = cell.at > lastWrite ? End::kCompletes : End::kCopyHadNoEffect;
    e.outputsNew = e.end == End::kCompletes;
    return e;
  }
  if (isTolerated(calls, cell.at)) {
    e.end = End::kCompletes;
    e.outputsNew = true;
    e.colourMayBeReplaced = call.output == "ansi.bbs";
    e.leavesTemporary = call.finishing && is(call, Operation::kRemove);
    return e;
  }
  Operation operation = operationOf(cell.column);
  std::string reason = reasonOf(errorOf(cell.column));
  e.name = messageName(call);
  e.reason = reason;
  if (looksAtAName(cell.column)) {
    e.loose = true;
    e.outputsNew = call.phase >= kInPlace;
    e.usage = call.phase == kConfig;
    return e;
  }
  if (operation == Operation::kLock) {
    e.exact = "zelvorin: cannot lock the working folder " + sys::quoted(kFolder) + ": " + reason;
  } else if ((operation == Operation::kSync && call.output.empty()) || isRecord(call)) {
    // The folders of the renames, and the record of the set, written in the working folder.
    e.exact = "zelvorin: cannot write the folder " + sys::quoted(kFolder) + ": " + reason;
  } else if (operation == Operation::kHoldLock) {
    e.exact = "zelvorin: cannot lock " + sys::quoted(messageName(call)) + ": " + reason;
  } else if (!call.output.empty() && call.phase == kKept &&
             (isReadOpen(operation) || operation == Operation::kRead ||
              operation == Operation::kAttributes)) {
    // The old target, read before any is replaced.
    e.exact = "zelvorin: cannot read " + roleOf(call.output) + " " + sys::quoted(call.output) +
              ": " + reason;
  } else if (!call.output.empty() && (!isWriteOpen(operation) || call.phase == kCopy)) {
    // The temporary file's write or sync, or its rename over the target; the copy of a target's
    // old bytes, or the new bytes written into it.
    e.exact = "zelvorin: cannot write " + roleOf(call.output) + " " + sys::quoted(call.output) +
              ": " + reason;
  } else if (operation == Operation::kList) {
    e.name = "CFG.TXT";
    e.reason = reasonOf(ENOENT);
  }
  e.usage = call.phase == kConfig && (isReadOpen(operation) || operation == Operation::kList);
  e.readOnly =
      (isReadOpen(operation) || operation == Operation::kRead || operation == Operation::kClose) &&
      (call.reading || isReadOpen(operation));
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

bool isNewColourBulletin(const std::string& bytes) {
  std::vector<std::string> lines = linesOf(bytes, "\r\n");
  return lines.size() == 20 && bytes.ends_with("\r\n") && lines[0] == "@MOREON@" &&
         lines[1].starts_with("\x1b") && lines[19].ends_with("@MORE@") &&
         bytes.find("Top downloads") != std::string::npos &&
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

// What every run must leave, however it ended.
void checkCommon(const Outcome& run, bool mayLeaveTemporary = false) {
  EXPECT_TRUE(run.descriptorsClosed);
  int left = 0;
  for (const auto& [name, bytes] : run.files) {
    if (!name.starts_with(".zelvorin-")) continue;
    ++left;
    // A copy of old bytes that could not be removed is emptied, so that no run puts it back.
    if (name.ends_with(".old")) {
      EXPECT_EQ(bytes, "") << name;
    }
  }
  EXPECT_LE(left, mayLeaveTemporary ? 1 : 0) << "temporary files left";
  EXPECT_EQ(fileIn(run, "files.lst"), listing());
  EXPECT_EQ(fileIn(run, "cfg.txt"), kConfigText);
}

// The three outputs: all new, or all as the board had them. An old colour bulletin holds the
// bytes a run makes, so it stays the very same file unless a tolerated failure had it replaced.
void checkOutputs(const Outcome& run, const Board& board, bool allNew, bool colourMayBeReplaced) {
  std::optional<std::string> plain = fileIn(run, "plain.bbs");
  std::optional<std::string> colour = fileIn(run, "ansi.bbs");
  std::optional<std::string> preview = fileIn(run, "zelvorin.dat");
  if (allNew) {
    EXPECT_TRUE(isNewPlainBulletin(plain.value_or("")));
    EXPECT_TRUE(isNewColourBulletin(colour.value_or("")));
    EXPECT_TRUE(isNewPreview(preview.value_or("")));
  } else {
    EXPECT_EQ(plain, kOldPlain);
    EXPECT_EQ(colour, board.oldColour.empty() ? std::nullopt : std::optional(board.oldColour));
    EXPECT_EQ(preview, kOldPreview);
    // Put back as the very file it was, its time stamp too.
    for (const auto& [output, same] : run.sameOldFile) {
      EXPECT_TRUE(same) << output << " is not the old file with its old time stamp";
    }
  }
  if (board.plainLinked) {
    EXPECT_TRUE(run.linkKept) << "the plain bulletin lost its second name";
    EXPECT_EQ(fileIn(run, kPlainLink), plain);
  }
  if (board.colourIsNew && !colourMayBeReplaced) {
    EXPECT_TRUE(run.colourUntouched);
  }
}

// A run that went on to its normal end: the files of a complete run.
void checkCompleted(const Outcome& run) {
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.errors, "");
  EXPECT_EQ(fileIn(run, "file1.dat"), recordSet(4));
  EXPECT_EQ(fileIn(run, "file2.dat"), recordSet(4));
  EXPECT_EQ(fileIn(run, "file3.dat"), std::nullopt);
  EXPECT_EQ(fileIn(run, "file4.dat"), topList());
}

void checkMessage(const Outcome& run, const Expectation& e) {
  EXPECT_EQ(run.status, 1);
  if (e.loose) {
    std::vector<std::string> lines = linesOf(run.errors, "\n");
    ASSERT_GE(lines.size(), 1u) << run.errors;
    ASSERT_LE(lines.size(), e.usage ? 2u : 1u) << run.errors;
    const std::string& message = lines[0];
    EXPECT_TRUE(message.starts_with("zelvorin: ")) << message;
    EXPECT_TRUE(message.find(sys::quoted(e.name)) != std::string::npos ||
                message.find(sys::quoted(testing_support::shownHost(run.folder))) !=
                    std::string::npos)
        << message;
    EXPECT_TRUE(message.ends_with(": " + e.reason)) << message;
    if (lines.size() == 2) {
      EXPECT_EQ(lines[1], "usage: zelvorin [OPTION]... CONFIG-FILE");
    }
    return;
  }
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
  if (!e.exact.empty()) {
    std::string exact = e.exact;
    if (std::size_t at = exact.find(kFolder); at != std::string::npos) {
      exact.replace(at, kFolder.size(), testing_support::shownHost(run.folder));
    }
    EXPECT_EQ(message, exact);
  } else {
    EXPECT_TRUE(message.starts_with("zelvorin: ")) << message;
    EXPECT_NE(message.find(sys::quoted(e.name)), std::string::npos) << message;
    EXPECT_TRUE(message.ends_with(": " + e.reason)) << message;
  }
  if (e.readOnly) {
    EXPECT_EQ(message.find("cannot write"), std::string::npos) << message;
    EXPECT_EQ(message.find("cannot create"), std::string::npos) << message;
  }
  if (e.usage) {
    EXPECT_EQ(lines[1], "usage: zelvorin [OPTION]... CONFIG-FILE");
  }
}

// The screen after a run that ended early at the call `cell.at` (which itself took effect when
// `callDone`): the rows of every phase before, the rows of its phase that it shows from its
// start, nothing else but what the phase may have shown by then.
void checkScreen(const Outcome& run, const Cell& cell, const std::vector<Call>& calls,
                 bool callDone, End end) {
  std::map<int, std::string> exact = startRows(cell.phase);
  std::map<int, std::string> maybe = endRows(cell.phase);
  bool listingRead = false;
  for (std::size_t i = 0; i < cell.at + (callDone ? 1 : 0) && i < calls.size(); ++i) {
    if (calls[i].phase != cell.phase) exact.merge(endRows(calls[i].phase));
    if (baseName(calls[i].path) == "files.lst" && is(calls[i], Operation::kRead)) {
      listingRead = true;
    }
  }
  // Row 7 follows the first download line read; rows 9 and 10 come before "file4.dat".
  if (cell.phase == kScan && !listingRead) maybe.erase(7);
  if (cell.phase == kRanking && cell.column != kStart &&
      baseName(calls[cell.at].path) == "file4.dat") {
    exact.merge(endRows(kRanking));
  }
  if (end == End::kCopyHadNoEffect) {
    // The copy's own report from row 20: the source not found, or the copy failed.
    if (isReadOpen(calls[cell.at])) exact[20] = "File not found - file2.dat";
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

// What the work files are after the calls [0, upTo): as the run found them, removed, written
// and still open, or written and closed.
enum class WorkFile { kOld, kAbsent, kOpen, kClosed };

std::map<std::string, WorkFile> workFilesAfter(const std::vector<Call>& calls, std::size_t upTo) {
  std::map<std::string, WorkFile> states;
  for (const char* name : kWorkFiles) states[name] = WorkFile::kOld;
  for (std::size_t i = 0; i < upTo && i < calls.size(); ++i) {
    const Call& call = calls[i];
    auto state = states.find(baseName(call.path));
    if (state == states.end()) continue;
    if (isWriteOpen(call)) state->second = WorkFile::kOpen;
    if (is(call, Operation::kClose) && state->second == WorkFile::kOpen && !call.reading) {
      state->second = WorkFile::kClosed;
    }
    if (is(call, Operation::kRemove)) state->second = WorkFile::kAbsent;
  }
  return states;
}

// The work files on disk against `states`; a file closed holds all it would hold when
// `closedIsComplete`, else (like one still open when the run ended) the start of it.
void checkWorkFiles(const Outcome& run, const std::map<std::string, WorkFile>& states,
                    bool closedIsComplete) {
  for (const auto& [name, state] : states) {
    SCOPED_TRACE(name);
    std::optional<std::string> bytes = fileIn(run, name);
    switch (state) {
      case WorkFile::kOld:
        EXPECT_EQ(bytes, kOldWorkFiles.at(name));
        break;
      case WorkFile::kAbsent:
        EXPECT_EQ(bytes, std::nullopt);
        break;
      case WorkFile::kOpen:  // closed by the end of the run with what had reached it
      case WorkFile::kClosed:
        ASSERT_TRUE(bytes.has_value());
        EXPECT_TRUE(isWorkFileWritten(name, *bytes, state == WorkFile::kClosed && closedIsComplete))
            << *bytes;
        break;
    }
  }
}

// A run stopped by a signal noted just before the call `cell.at`: noticed at the next step, so
// the work files are as the run's own calls left them, the outputs all new only once they were
// put in place.
void checkStopped(const Outcome& run, const Board& board, const Cell& cell,
                  const std::vector<Call>& calls) {
  int signal = signalOf(cell.column);
  EXPECT_EQ(run.status, 128 + signal);
  // A signal noted while the outputs are put in place lets them go in place first.
  std::string replaced = cell.phase >= kInPlace ? " (the bulletins were replaced)" : "";
  EXPECT_EQ(run.errors,
            std::string("zelvorin: stopped by ") + sys::signalName(signal) + replaced + "\n");
  for (int row = 1; row <= 25; ++row) {
    EXPECT_EQ(run.rows[row].find("*Break*"), std::string::npos) << "row " << row;
  }
  // The preview typed fills the screen as it likes.
  if (cell.phase != kShown) checkScreen(run, cell, calls, true, End::kFailure);
  std::vector<Call> made = callsOf(run);
  checkWorkFiles(run, workFilesAfter(made, made.size()), false);
  checkOutputs(run, board, cell.phase >= kInPlace, false);
}

// ---- The matrix -----------------------------------------------------------------------------

// The first, a middle and the last of `group`.
template <typename T>
std::vector<T> firstMiddleLast(const std::vector<T>& group) {
  if (group.size() <= 3) return group;
  return {group.front(), group[group.size() / 2], group.back()};
}

// The failing cells to try: the first, a middle and the last call of each operation in each
// phase, and each start of the command interpreter.
std::vector<Cell> failureCellsOf(const std::vector<Call>& calls, const Outcome& clean) {
  std::map<std::pair<int, int>, std::vector<Cell>> groups;
  for (std::size_t i = 0; i < calls.size(); ++i) {
    groups[{calls[i].phase, calls[i].column}].push_back(
        Cell{calls[i].phase, calls[i].column, calls[i].n, i});
  }
  std::vector<Cell> cells;
  for (const auto& [key, group] : groups) {
    for (const Cell& cell : firstMiddleLast(group)) cells.push_back(cell);
  }
  for (std::size_t c = 0; c < clean.commands.size(); ++c) {
    Phase phase = isCopy(clean.commands[c]) ? kThinning : kShown;
    cells.push_back(Cell{phase, kStart, int(c) + 1, clean.commands[c].begin});
  }
  return cells;
}

// The signal cells: just before the first, a middle and the last call of each phase.
std::vector<Cell> signalCellsOf(const std::vector<Call>& calls, int column) {
  std::map<Phase, std::vector<Cell>> phases;
  for (std::size_t i = 0; i < calls.size(); ++i) {
    // What was held for the run is let go at its very end, with no step after it to notice a
    // signal: one then comes after the run.
    if (calls[i].phase == kShown && calls[i].command < 0 && is(calls[i], Operation::kClose)) {
      continue;
    }
    phases[calls[i].phase].push_back(Cell{calls[i].phase, column, calls[i].n, i});
  }
  std::vector<Cell> cells;
  for (const auto& [phase, group] : phases) {
    for (const Cell& cell : firstMiddleLast(group)) cells.push_back(cell);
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
  for (int column = 0; column < kColumns; ++column) std::printf(" %s", columnName(column));
  std::printf("\n");
  int tried = 0, passed = 0;
  for (int phase = 0; phase < kPhases; ++phase) {
    std::printf("%-16s", kPhaseNames[phase]);
    for (int column = 0; column < kColumns; ++column) {
      const Tally& tally = matrix[phase][column];
      std::string text =
          tally.tried == 0 ? "-" : std::to_string(tally.passed) + "/" + std::to_string(tally.tried);
      std::printf(" %*s", int(std::strlen(columnName(column))), text.c_str());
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

std::string describe(const Cell& cell, const std::vector<Call>& calls) {
  std::string text = std::string(kPhaseNames[cell.phase]) + ", " + columnName(cell.column);
  if (cell.column == kStart) return text + " #" + std::to_string(cell.n);
  const Call& call = calls[cell.at];
  if (isSignalColumn(cell.column)) text += " before";
  return text + " " + columnName(call.column) + " #" + std::to_string(call.n) + " (" + call.path +
         ")";
}

TEST(FaultMatrixTest, EveryFailingCallAndStopSignalEndsTheRunAsItsPhaseSays) {
  FailureCounter counter;
  bool print = std::getenv("ZELVORIN_PRINT_FAULT_MATRIX") != nullptr &&
               std::string(std::getenv("ZELVORIN_PRINT_FAULT_MATRIX")) == "1";
  // The colour bulletin a run makes, kept as the old one by the first board.
  const std::string madeColour = runOnce(Board{"", false, ""}, std::nullopt).files.at("ansi.bbs");
  const Board boards[] = {
      {"built-in interpreter, colour bulletin unchanged", false, madeColour, false, true},
      {"external interpreter (every pass), no colour bulletin yet", true, ""},
      {"plain bulletin with a second name (written into)", false, "old colour bulletin\r\n", true}};

  for (const Board& board : boards) {
    SCOPED_TRACE(board.title);
    Outcome clean = runOnce(board, std::nullopt);
    checkCommon(clean);
    checkCompleted(clean);
    checkOutputs(clean, board, true, false);
    EXPECT_EQ(clean.commands.size(), board.external ? 4u : 2u);  // three passes or one, the type

    std::vector<Call> calls = callsOf(clean);
    assignPhases(calls, clean);
    Matrix matrix{};
    auto tally = [&](const Cell& cell, int failedBefore) {
      Tally& t = matrix[cell.phase][cell.column];
      ++t.tried;
      if (counter.failures == failedBefore) ++t.passed;
    };

    for (const Cell& cell : failureCellsOf(calls, clean)) {
      SCOPED_TRACE(describe(cell, calls));
      int failedBefore = counter.failures;
      Outcome run = runOnce(board, Fault{cell.column, cell.n});
      Expectation e = expectationOf(cell, calls, clean);
      if (e.loose && run.status == 0) {
        e.end = End::kCompletes;  // got past: the name was found, or looked at, another way
        e.outputsNew = true;
      }
      if (e.end == End::kCopyHadNoEffect) e.loose = false;
      checkCommon(run, e.leavesTemporary);
      checkOutputs(run, board, e.outputsNew, e.colourMayBeReplaced);
      if (e.end == End::kCompletes) {
        checkCompleted(run);
      } else {
        checkMessage(run, e);
        checkScreen(run, cell, calls, false, e.end);
        checkWorkFiles(run, workFilesAfter(calls, cell.at), true);
      }
      tally(cell, failedBefore);
    }

    for (int column : {kSigterm, kSighup}) {
      for (const Cell& cell : signalCellsOf(calls, column)) {
        SCOPED_TRACE(describe(cell, calls));
        int failedBefore = counter.failures;
        Outcome run = runOnce(board, Fault{column, cell.n, operationOf(calls[cell.at].column)});
        checkCommon(run);
        checkStopped(run, board, cell, calls);
        tally(cell, failedBefore);
      }
    }
    if (print) printMatrix(board.title, matrix);
  }
}

}  // namespace
