// The program's file names on a case-sensitive file system: the name rules, drive letters
// (mapped to a host folder, or dropped), the case-insensitive lookup of each part, a name resolved
// once on its way to an open, and the wildcard match of deleteFile.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "system/file_system/device.h"
#include "system/file_system/name_text.h"

namespace sys {

class FileSystem;
struct HostNames;

// The host folders that DOS drive letters stand for (ZELVORIN_DRIVE_C=/srv/dos/c maps C:).
class DriveMap {
 public:
  // The folders named by ZELVORIN_DRIVE_A to ZELVORIN_DRIVE_Z; an empty value maps nothing.
  static DriveMap fromEnvironment();

  void map(char letter, std::string folder);
  // The folder of drive `letter` (either case), or empty when it is not mapped.
  const std::string& folderOf(char letter) const;

 private:
  std::array<std::string, 26> folders_;
};

// The parts of a name: its drive letter (upper case, 0 when none), whether it starts at the
// root, and its parts between "\" or "/", as host text (made UTF-8 on a host whose paths are). On
// a host with network paths, a name that begins with two of them ("\\server\share\...") has
// "//server/share" as its root, and the parts after it. Breaking the name rules (a control
// character or one of "+,:;<=>[]| in a part; a character the host allows in no name, such as
// Windows' "?" and "*"; a network path without its share) is a Failure. A `pattern` may hold "*"
// and "?" in its last part.
struct NameParts {
  char drive = 0;
  bool absolute = false;
  std::string root;  // "//server/share" for a network path, else empty
  std::vector<std::string> parts;
};
NameParts splitName(std::string_view name, const HostNames& names, NameText text = NameText::kCp437,
                    bool pattern = false);

// What is wrong with `name` by the name rules of a host that names files as `names` says ("the
// name is empty", "\"|\" is not allowed in a name", "\"?\" is not allowed in a Windows name"),
// or nothing when it follows them.
std::optional<std::string> nameFault(std::string_view name, const HostNames& names);

// `name` as host text: a code page 437 name made UTF-8 on a host whose paths are; else as it is.
std::string hostTextOf(std::string_view name, NameText text, const HostNames& names);

// `name` in quotes as a message shows it: code page 437 bytes outside 0x20 to 0x7E as \xHH
// (quoted()); host text on a host whose paths are UTF-8 with its characters.
std::string quotedName(std::string_view name, NameText text, const HostNames& names);

// The host path `path` as a message shows it: on a host that takes "\" between parts, in its own
// form ("\" between parts, "." and ".." resolved, the drive letter upper case) and with its
// characters where its paths are UTF-8; elsewhere as escaped() shows it. quotedPath adds quotes.
std::string shownPath(std::string_view path, const HostNames& names);
std::string quotedPath(std::string_view path, const HostNames& names);

// The host path of the first `count` of `parts` below `base` ("" for none): from the root when
// `absolute`, else from the current folder.
std::string joinParts(const std::string& base, bool absolute, const std::vector<std::string>& parts,
                      std::size_t count);

// The path of `name` inside `directory` ("." for the current one, "/" for the root).
std::string childPath(const std::string& directory, std::string_view name);

// The folder that holds `path` ("." when it has no folder part, "C:" or "C:/" for a drive's).
std::string folderOf(const std::string& path);

// The last part of `path`: what follows its last "/", or the drive's colon ("C:TOP.ANS" is
// "TOP.ANS").
std::string lastPartOf(const std::string& path);

// Finds `part` in directory `directory`: an exact match wins, else the byte-wise first name that
// differs only in the case of ASCII letters, else `part` as spelled.
std::string findPart(FileSystem& fileSystem, const std::string& directory, const std::string& part);

// The host folder a name's parts are found in: the root of a network path; the mapped folder of
// its drive; the drive itself ("C:" or "C:/") on a host that keeps drive letters; else empty (the
// root or the current folder).
std::string baseFolder(const NameParts& name, const DriveMap& drives, const FileSystem& fileSystem);

// The host path for the name whose parts are `name`, each existing part found without regard to
// case. A drive letter with a mapped folder puts the name below that folder (used as written); any
// other drive letter stays on a host that keeps them and is dropped elsewhere.
std::string hostPathOf(FileSystem& fileSystem, const NameParts& name, const DriveMap& drives);

// A name resolved once, on its way to an open: the name as written, the device it stands for,
// and for a file its parts, its host path and whether messages show that path beside the name.
struct ResolvedName {
  std::string name;  // as the program or the configuration spells it
  NameText text = NameText::kCp437;
  Device device = Device::kNone;  // kNone for a file
  NameParts parts;                // a file's; none for a device
  std::string hostPath;           // a file's (hostPathOf its parts); empty for a device
  bool hostPathTellsMore = false;
  std::string shownName;  // the name in quotes, as messages show it (quotedName)
  std::string shownHost;  // the host path as messages show it (shownPath)

  // The file as messages name it: `role`, the name in quotes and, where it tells more, the host
  // path in brackets: listing "C:\BBS\FILES.LST" (/srv/dos/c/BBS/FILES.LST).
  std::string described(std::string_view role) const;
};

// Resolves `name`: one of the program's device names, or on a host with reserved device names a
// name with such a part (a device not available); else a file, at hostPathOf its parts. Breaking
// the name rules is a Failure.
ResolvedName resolveName(FileSystem& fileSystem, std::string_view name, const DriveMap& drives,
                         NameText text = NameText::kCp437);

// `role`, the name as `shownName` shows it (in quotes) and, unless `shownHost` is empty, the host
// path it shows in brackets: how messages name a file.
std::string describedFile(std::string_view role, std::string_view shownName,
                          std::string_view shownHost);

// Where the host path `path` leads through symbolic links: the canonical path of what is there,
// or, when nothing is there yet, the canonical path of its folder with its last part.
std::string followLinks(FileSystem& fileSystem, const std::string& path);

// The spelling under which the host takes `path` for one file: on a host that ignores case, its
// letters upper-cased (code page 437's too); on one that drops them, each part without its
// trailing dots and blanks. Elsewhere `path` as it is.
std::string foldedPath(std::string_view path, const HostNames& names);

// Whether the host paths `a` and `b` name one file by their spelling: the same folded path.
bool sameHostPath(std::string_view a, std::string_view b, const HostNames& names);

// Whether a message needs `hostPath` beside `name` to say where the file is: they differ, and on
// a host that takes "\" and "/" alike, by more than their separators.
bool hostPathTellsMore(std::string_view name, std::string_view hostPath, const HostNames& names);

// Whether `name` matches `pattern` with "*" and "?", without regard to ASCII case.
bool matchesWildcard(std::string_view pattern, std::string_view name);

}  // namespace sys
