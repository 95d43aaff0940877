// The run's outputs replaced whole and together (the bulletins and the preview): each one, once
// complete under its temporary name, waits here until putInPlace() puts them all in place at
// once; the folders they go into, and those written into, are locked against other runs, and
// what stopped runs left there is mended first. As a temporary file is kept or discarded, the set
// ends with keep() (the run completed) or discard() (it was cut short); one that goes with
// neither is discarded then.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "system/file_system/file_name.h"
#include "system/output_set/replacement.h"

namespace sys {

class FileSystem;

class OutputSet {
 public:
  explicit OutputSet(FileSystem& fileSystem) : fileSystem_(fileSystem) {}
  ~OutputSet();
  OutputSet(const OutputSet&) = delete;
  OutputSet& operator=(const OutputSet&) = delete;

  // Locks the working folder for the rest of the run, so that no second run works in it; one
  // that holds it already is a Failure.
  void lockWorkingFolder();
  // Locks, for the rest of the run, each folder that one of the files `outputs` (written whole)
  // goes into, in the order of the folders' device and inode numbers, so that no other run
  // writes into it meanwhile; one that another run holds is a Failure. The working folder counts
  // as locked already. `what`, where given, says for each output what it is, as the message of a
  // folder that another run holds names the outputs that go there (bulletins where one is not
  // said).
  void lockOutputFolders(const std::vector<ResolvedName>& outputs,
                         const std::vector<std::string>& what = {});
  // Locks, for the rest of the run, each output given to lockOutputFolders() that has other names
  // (so that it is written into) itself, against runs that reach it through a folder of another
  // of its names; one that another run holds is a Failure.
  void lockWrittenIntoOutputs();
  // Mends what stopped runs left in the locked folders (the repair of the outputs given to
  // lockOutputFolders()): gives the files whose old bytes were put back, as the names given to
  // lockOutputFolders() (or the host path of a file that is none of them) spell them, and in
  // `notes` one line for each other repair and for each file left alone.
  std::vector<std::string> repairStoppedRuns(std::vector<std::string>& notes);

  // What the output `output` holds now, up to `most` bytes (or a little more): nothing for a
  // device, a file that is not a regular one, or one that cannot be read.
  std::string currentBytes(const ResolvedName& output, std::size_t most);

  // `output`, complete, is the set's from now on, to be put in place with the others.
  void add(std::unique_ptr<Replacement> output);
  // Puts every output added since the last call in place, together: each one whose bytes differ
  // from its target's replaces the target, and the folders of the renames are synced. Everything
  // that can be done before the first rename is done before it (the targets written into are
  // written then, each with a copy of its old bytes on the disk first, and the record of the set,
  // where more than one changes); the renames then follow one another with nothing between them.
  // A failure on the way brings back the old targets, as far as the system lets it. A break or a
  // stop signal noted before the renames begin replaces none of them; one noted once they have
  // begun lets them finish and is left for the run's next step to notice.
  void putInPlace();
  // True once putInPlace() has put the run's outputs in place, or a failure after the first
  // rename could not bring every old target back.
  bool outputsReplaced() const { return outputsReplaced_; }
  // Once put in place: whether the output named by the host path `hostPath` changed its target
  // (kReplaced) or left it as it was, its bytes being the same (kLeft); kNotInSet for a name that
  // was no output of the set (a device, or a file that is not a regular one, written directly).
  enum class Outcome { kNotInSet, kReplaced, kLeft };
  Outcome outcomeOf(const std::string& hostPath) const;
  // Once put in place: a descriptor, open for reading, of the output written as one of the
  // program's own whose host path is `hostPath` (the very file the run put there), which the
  // caller takes over and closes; else -1.
  int takeShownOutput(const std::string& hostPath);

  // The end of a run that completed: what waits is put in place, then what was held for the run
  // (the outputs held for showing, the locks of the outputs written into) is let go.
  void keep();
  // The end of a run cut short: what waits is abandoned (its targets stay as they were), then
  // what was held is let go.
  void discard();

 private:
  // Writes the record of the set `members` in the working folder, flushed with its name to
  // stable storage; a failure is a Failure.
  void writeSetRecord(const std::vector<SetMember>& members, TemporaryFile& record);
  // Lets go of the outputs held for showing and of the locks of the outputs written into.
  void letGo();

  FileSystem& fileSystem_;
  std::vector<std::unique_ptr<Replacement>> waiting_;  // complete, to be put in place
  std::vector<std::unique_ptr<Replacement>> shown_;    // put in place, held open for reading
  std::vector<std::string> lockedFolders_;             // besides the working folder
  std::vector<int> lockedFiles_;                       // outputs written into, held locked
  // The outputs' names and where they are, as lockOutputFolders() found them.
  std::vector<std::pair<std::string, std::string>> outputPaths_;
  bool outputsReplaced_ = false;
  // The outputs put in place: the host path each was named by, and whether it changed.
  std::vector<std::pair<std::string, bool>> placed_;
};

}  // namespace sys
