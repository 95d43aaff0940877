// The formats of the board's counts that --from names, one row each: the option's choices, its
// help and its messages, and the reading of the board come from this table. A format is its
// reader, a file of its own beside the others, and its row here.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "listing/record_sink.h"

namespace sys {
class Files;
}

namespace listing {

// A board's store, checked and ready to be read.
class BoardStore {
 public:
  virtual ~BoardStore() = default;
  // Reads every file of the board into `sink`, from its begin() to its finish(), adding to
  // `warnings` (when not null) what the sysop should know of what was read.
  virtual void read(sys::Files& files, RecordSink& sink, std::vector<std::string>* warnings) = 0;
};

struct BoardFormat {
  std::string_view name;   // as --from takes it
  std::string_view label;  // what its store holds one of per file: "no files in ..." names them
  bool hasAreas;           // its files lie in areas, which --exclude-area can leave out
  // Checks the store that line 1 names (`path`) before the screen is cleared and gives it ready
  // to be read: one that is missing or not what it should be is a Failure.
  std::unique_ptr<BoardStore> (*check)(sys::Files& files, const std::string& path);
};

// The check of each format's store, in the file of its reader.
std::unique_ptr<BoardStore> checkListing(sys::Files& files, const std::string& path);
std::unique_ptr<BoardStore> checkFilesBbs(sys::Files& files, const std::string& path);
std::unique_ptr<BoardStore> checkSynchronetList(sys::Files& files, const std::string& path);
std::unique_ptr<BoardStore> checkEnigmaDatabase(sys::Files& files, const std::string& path);
std::unique_ptr<BoardStore> checkMysticBases(sys::Files& files, const std::string& path);
std::unique_ptr<BoardStore> checkWwivAreas(sys::Files& files, const std::string& path);
std::unique_ptr<BoardStore> checkTalismanAreas(sys::Files& files, const std::string& path);
std::unique_ptr<BoardStore> checkRa2FileBase(sys::Files& files, const std::string& path);

// The formats, the default first.
inline constexpr BoardFormat kBoardFormats[] = {
    {"listing", "download lines", false, &checkListing},
    {"files-bbs", "files", true, &checkFilesBbs},
    {"synchronet", "files", true, &checkSynchronetList},
    {"enigma", "files", true, &checkEnigmaDatabase},
    {"mystic", "files", true, &checkMysticBases},
    {"wwiv", "files", true, &checkWwivAreas},
    {"talisman", "files", true, &checkTalismanAreas},
    {"ra2", "files", true, &checkRa2FileBase},
};

// The format named `name` (exactly so), or null.
const BoardFormat* boardFormatNamed(std::string_view name);

// The formats' names in the table's order (with `onlyWithAreas`, of those with areas), as a list
// in words: "listing, files-bbs, synchronet, ... or ra2"; `defaultNote` follows the default's.
std::string formatList(bool onlyWithAreas = false, std::string_view defaultNote = "");

}  // namespace listing
