/*
 * Turns a name as the program spells it into a host path, and both into text for messages.
 * resolveName leads the way: it sets device names aside, splits and checks the name, picks the
 * starting folder from the network root or drive letter, then looks up the parts from left to
 * right. What differs between hosts comes in through HostNames, so the same code serves them all.
 * Host paths are joined with "/"; shownPath puts backslashes back for display. The remaining
 * functions compare paths, follow links and match wildcards.
 */
#include "system/file_system/file_name.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>

#include "system/ascii_case.h"
#include "system/command_line/environment.h"
#include "system/cp437.h"
#include "system/failure.h"
#include "system/file_system/device.h"
#include "system/file_system/file_system.h"

namespace sys {
namespace {

bool isSeparator(char c) { return c == '/' || c == '\\'; }

// The UTF-16 units of the host text `part`: its bytes, or on a host whose paths are UTF-8 its
// characters (two for one beyond U+FFFF).
std::size_t unitsOf(std::string_view part, const HostNames& names) {
  if (!names.utf8Paths) return part.size();
  std::size_t units = 0;
  for (unsigned char c : part) {
    // Counts each character at its lead byte, and once more for a four-byte lead: F0 9F 98 80
    // counts as two units.
    if ((c & 0xC0) != 0x80) ++units;
    if (c >= 0xF0) ++units;
  }
  return units;
}

// What is wrong with one part of a name (as host text), if anything. The last part of a
// `pattern` may hold "*" and "?".
std::optional<std::string> partFault(std::string_view part, const HostNames& names,
                                     bool pattern = false) {
  for (unsigned char c : part) {
    // The control test comes first because strchr also finds the closing null of its list, so a
    // zero byte would otherwise be reported as a mark.
    if (c < 0x20 || std::strchr("\"+,:;<=>[]|", c) != nullptr) {
      std::string shown = c < 0x20 ? "a control character" : std::string("\"") + char(c) + "\"";
      return shown + " is not allowed in a name";
    }
  }
  for (char c : part) {
    // Wildcards are let through before the host's own forbidden characters are tested, which may
    // include them.
    if (pattern && (c == '*' || c == '?')) continue;
    if (c != '\0' && names.forbiddenCharacters.find(c) != std::string_view::npos) {
      return std::string("\"") + c + "\" is not allowed in a Windows name";
    }
  }
  // A longest part of 0 means the host sets no limit here.
  if (names.longestPart != 0 && unitsOf(part, names) > names.longestPart) {
    return "a part of a Windows name holds at most " + std::to_string(names.longestPart) +
           " characters";
  }
  return std::nullopt;
}

// The parts of `name` on a host that names files as `names` says, or what is wrong with it.
std::optional<std::string> partsOf(std::string_view spelled, const HostNames& names, NameText text,
                                   bool pattern, NameParts& result) {
  // The rules look at host text, whose characters beyond ASCII are never separators or marks.
  std::string host = hostTextOf(spelled, text, names);
  // `name` and `rest` are views into `host`, which must stay unchanged while they are in use; the
  // parts are copied out as strings.
  std::string_view name = host;
  std::string_view rest = name;
  result = NameParts{};
  // `C:\A` leaves `\A`, an absolute name, while `C:A` leaves `A`, a relative one. Any later colon
  // is refused by partFault.
  if (rest.size() >= 2 && rest[1] == ':' && std::isalpha(static_cast<unsigned char>(rest[0]))) {
    result.drive = upperAscii(rest[0]);
    rest.remove_prefix(2);
  }
  if (rest.empty()) return "the name is empty";
  result.absolute = isSeparator(rest.front());
  if (names.networkPaths && result.drive == 0 && rest.size() >= 2 && isSeparator(rest[0]) &&
      isSeparator(rest[1])) {
    // A network path: its server and its share are its root, used as written.
    std::string_view tail = rest.substr(2);
    // For `\\SRV\PUB\A\B` the server is `SRV`, the share is `PUB` and the tail is `\A\B`, so the
    // root becomes `//SRV/PUB` and the parts are `A` and `B`.
    std::size_t serverEnd = tail.find_first_of("/\\");
    std::string_view server = tail.substr(0, serverEnd);
    std::string_view share;
    if (serverEnd != std::string_view::npos) {
      tail.remove_prefix(serverEnd + 1);
      std::size_t shareEnd = tail.find_first_of("/\\");
      share = tail.substr(0, shareEnd);
      tail = shareEnd == std::string_view::npos ? std::string_view() : tail.substr(shareEnd);
    }
    if (server.empty() || share.empty()) return "a network path names a server and a share";
    // "\\.\" and "\\?\" lead to the system's devices and raw paths, not to another machine.
    if (server == "." || server == "?") return "the name is a device path";
    // The server and share do not go through the loop over the parts below, so they are checked
    // here, with no wildcards allowed.
    for (std::string_view part : {server, share}) {
      if (std::optional<std::string> fault = partFault(part, names)) return fault;
    }
    result.root = "//" + std::string(server) + "/" + std::string(share);
    rest = tail;
  }
  std::string part;
  for (char c : rest) {
    if (isSeparator(c)) {
      // Empty parts are dropped, so doubled or trailing separators do not count: `A\\B\` gives `A`
      // and `B`.
      if (!part.empty()) result.parts.push_back(part);
      part.clear();
    } else {
      part += c;
    }
  }
  if (!part.empty()) result.parts.push_back(part);
  if (result.parts.empty() && !result.absolute) return "the name is empty";
  for (std::size_t i = 0; i < result.parts.size(); ++i) {
    bool last = i + 1 == result.parts.size();
    if (std::optional<std::string> fault = partFault(result.parts[i], names, pattern && last)) {
      return fault;
    }
  }
  return std::nullopt;
}

// `text` with a byte outside 0x20 to 0x7E as \xHH, or where `utf8` each well-formed UTF-8
// character beyond ASCII as it is.
std::string escapedText(std::string_view text, bool utf8) {
  if (!utf8) return escaped(text);
  std::string out;
  for (std::size_t i = 0; i < text.size();) {
    // Only bytes above 0x7F are measured, so control characters still reach the escaping, as does
    // a high byte that begins no valid character.
    std::size_t length = static_cast<unsigned char>(text[i]) > 0x7F ? utf8Length(text, i) : 0;
    if (length > 0) {
      out.append(text.substr(i, length));
      i += length;
    } else {
      out += escaped(text.substr(i, 1));
      ++i;
    }
  }
  return out;
}

}  // namespace

DriveMap DriveMap::fromEnvironment() {
  DriveMap drives;
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    std::string variable = std::string("ZELVORIN_DRIVE_") + letter;
    std::optional<std::string> folder = environmentVariable(variable);
    // An empty variable counts as unset, leaving the letter without a folder.
    if (folder && !folder->empty()) drives.map(letter, *folder);
  }
  return drives;
}

// `letter` must be A to Z in either case, as its distance from 'A' is the index: 'c' gives 2.
void DriveMap::map(char letter, std::string folder) {
  folders_[static_cast<std::size_t>(upperAscii(letter) - 'A')] = std::move(folder);
}

const std::string& DriveMap::folderOf(char letter) const {
  // A static string, so the reference returned for something other than a letter stays valid.
  static const std::string none;
  char upper = upperAscii(letter);
  if (upper < 'A' || upper > 'Z') return none;
  return folders_[static_cast<std::size_t>(upper - 'A')];
}

// Applies the same rules as splitName but returns the fault instead of throwing; the split itself
// is discarded.
std::optional<std::string> nameFault(std::string_view name, const HostNames& names) {
  NameParts split;
  return partsOf(name, names, NameText::kCp437, false, split);
}

NameParts splitName(std::string_view name, const HostNames& names, NameText text, bool pattern) {
  NameParts split;
  if (std::optional<std::string> fault = partsOf(name, names, text, pattern, split)) {
    fail("invalid file name " + quotedName(name, text, names) + ": " + *fault);
  }
  return split;
}

std::string hostTextOf(std::string_view name, NameText text, const HostNames& names) {
  if (text == NameText::kCp437 && names.utf8Paths) return cp437ToUtf8(name);
  return std::string(name);
}

std::string quotedName(std::string_view name, NameText text, const HostNames& names) {
  // A code page 437 name keeps its high bytes as \xHH even on a UTF-8 host: byte 0x94 is shown as
  // \x94.
  return "\"" + escapedText(name, text == NameText::kHost && names.utf8Paths) + "\"";
}

// Works on the text alone, without asking the file system. Where backslashes separate,
// `C:/A/../B/./C` is shown as `C:\B\C`.
std::string shownPath(std::string_view path, const HostNames& names) {
  if (!names.backslashSeparates) return escapedText(path, names.utf8Paths);
  // Windows' own form: its root ("C:", "C:\", "\\server\share\", "\"), then the parts with
  // "." dropped and ".." taking the part before it away.
  std::string root;
  std::string_view rest = path;
  if (rest.size() >= 2 && rest[1] == ':' && std::isalpha(static_cast<unsigned char>(rest[0]))) {
    root = std::string(1, upperAscii(rest[0])) + ":";
    rest.remove_prefix(2);
  }
  bool absolute = !rest.empty() && isSeparator(rest.front());
  std::vector<std::string> parts;
  std::size_t kept = 0;  // parts that ".." may not take away: a network path's server and share
  if (root.empty() && rest.size() >= 2 && isSeparator(rest[0]) && isSeparator(rest[1])) {
    root = "\\\\";
    rest.remove_prefix(2);
    // The two backslashes of the root already stand in front, so no further one is added before
    // the server.
    absolute = false;
    kept = 2;
  }
  std::string part;
  auto endPart = [&] {
    if (part == "..") {
      // A ".." removes a real part before it; on a relative path with none left it is kept, so
      // `../A` shows as `..\A`. At a root it is dropped: `/../A` shows as `\A`, and
      // `//SRV/PUB/../A` as `\\SRV\PUB\A`.
      if (parts.size() > kept && parts.back() != "..") {
        parts.pop_back();
      } else if (!absolute && kept == 0) {
        parts.push_back(part);
      }
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    } else if (part == "." && parts.empty() && !absolute && root.empty() &&
               rest.find_first_not_of("./\\") == std::string_view::npos) {
      parts.push_back(part);  // the current folder itself
    }
    part.clear();
  };
  for (char c : rest) {
    if (isSeparator(c)) {
      endPart();
    } else {
      part += c;
    }
  }
  // The last part has no separator after it to end it.
  endPart();
  std::string shown = root + (absolute ? "\\" : "");
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) shown += '\\';
    shown += parts[i];
  }
  // A bare share is shown with a closing backslash, as `\\SRV\PUB\`.
  if (kept == 2 && parts.size() == 2) shown += '\\';
  return escapedText(shown, names.utf8Paths);
}

std::string quotedPath(std::string_view path, const HostNames& names) {
  return "\"" + shownPath(path, names) + "\"";
}

std::string joinParts(const std::string& base, bool absolute, const std::vector<std::string>& parts,
                      std::size_t count) {
  // A base replaces both defaults, so `absolute` matters only without one. `count` must not exceed
  // the number of parts.
  std::string path = !base.empty() ? base : absolute ? "/" : ".";
  for (std::size_t i = 0; i < count; ++i) path = childPath(path, parts[i]);
  return path;
}

std::string childPath(const std::string& directory, std::string_view name) {
  // Keeps paths in the current folder free of a leading "./".
  if (directory == ".") return std::string(name);
  std::string path = directory;
  // "C:" is the current folder of drive C, which takes the name as it is.
  if (path.empty() || (path.back() != '/' && path.back() != ':')) path += '/';
  path += name;
  return path;
}

std::string folderOf(const std::string& path) {
  bool drive = path.size() >= 2 && path[1] == ':';
  std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return drive ? path.substr(0, 2) : ".";
  // The slash belongs to a root and must stay: `/A` gives `/` and `C:/A` gives `C:/`, whereas `C:`
  // alone would mean the drive's current folder.
  if (slash == 0 || (drive && slash == 2)) return path.substr(0, slash + 1);
  return path.substr(0, slash);
}

// The counterpart of folderOf: `C:A` splits into `C:` and `A`, which childPath joins again.
std::string lastPartOf(const std::string& path) {
  std::size_t slash = path.rfind('/');
  if (slash != std::string::npos) return path.substr(slash + 1);
  bool drive = path.size() >= 2 && path[1] == ':';
  return drive ? path.substr(2) : path;
}

std::string findPart(FileSystem& fileSystem, const std::string& directory,
                     const std::string& part) {
  if (part == "." || part == "..") return part;
  std::string exact = childPath(directory, part);
  FileStatus status;
  if (fileSystem.status(exact, status) == 0 && status.exists) return part;
  std::vector<std::string> names;
  // A folder that cannot be listed is not a failure here; the part stays as spelled.
  if (fileSystem.list(directory, names) < 0) return part;
  std::string best;
  bool found = false;
  for (const std::string& candidate : names) {
    // Taking the smallest name makes the choice independent of the listing's order: for
    // `notes.txt`, `NOTES.txt` wins over `Notes.TXT`.
    if (equalIgnoringCase(candidate, part) && (!found || candidate < best)) {
      best = candidate;
      found = true;
    }
  }
  return found ? best : part;
}

std::string baseFolder(const NameParts& name, const DriveMap& drives,
                       const FileSystem& fileSystem) {
  if (!name.root.empty()) return name.root;
  // Empty leaves the choice between "/" and "." to joinParts.
  if (name.drive == 0) return {};
  const std::string& mapped = drives.folderOf(name.drive);
  // A mapped folder goes before the host's own drive, and serves `C:\A` and `C:A` alike. Without a
  // mapping, a host that keeps no drive letters gets the empty string, which drops the letter.
  if (!mapped.empty() || !fileSystem.hostNames().keepsDriveLetters) return mapped;
  std::string drive = std::string(1, name.drive) + ":";
  return name.absolute ? drive + "/" : drive;
}

std::string hostPathOf(FileSystem& fileSystem, const NameParts& name, const DriveMap& drives) {
  std::string path = joinParts(baseFolder(name, drives, fileSystem), name.absolute, {}, 0);
  // Each part is sought in the folder found so far, so the real spelling of one part is needed
  // before the next: `\docs\a.txt` may become `/Docs` and then `/Docs/A.TXT`.
  for (const std::string& part : name.parts)
    path = childPath(path, findPart(fileSystem, path, part));
  return path;
}

std::string ResolvedName::described(std::string_view role) const {
  return describedFile(role, shownName, hostPathTellsMore ? std::string_view(shownHost) : "");
}

ResolvedName resolveName(FileSystem& fileSystem, std::string_view name, const DriveMap& drives,
                         NameText text) {
  ResolvedName resolved;
  HostNames names = fileSystem.hostNames();
  resolved.name = std::string(name);
  resolved.text = text;
  // Set before the early returns, so that a device can be named in messages too; its host path
  // stays empty.
  resolved.shownName = quotedName(name, text, names);
  // Must come before splitName, which would refuse the colon in `KYBD:` as a fault.
  resolved.device = deviceOf(name);
  if (resolved.device != Device::kNone) return resolved;
  NameParts parts = splitName(name, names, text);
  if (names.reservedDeviceNames &&
      std::any_of(parts.parts.begin(), parts.parts.end(), isReservedDeviceName)) {
    resolved.device = Device::kOther;
    return resolved;
  }
  resolved.parts = std::move(parts);
  resolved.hostPath = hostPathOf(fileSystem, resolved.parts, drives);
  // The name is compared as host text, so a mere change of encoding does not count as a
  // difference.
  resolved.hostPathTellsMore =
      hostPathTellsMore(hostTextOf(name, text, names), resolved.hostPath, names);
  resolved.shownHost = shownPath(resolved.hostPath, names);
  return resolved;
}

std::string describedFile(std::string_view role, std::string_view shownName,
                          std::string_view shownHost) {
  std::string text =
      role.empty() ? std::string(shownName) : std::string(role) + " " + std::string(shownName);
  if (!shownHost.empty()) text += " (" + std::string(shownHost) + ")";
  return text;
}

std::string followLinks(FileSystem& fileSystem, const std::string& hostPath) {
  constexpr int kMaxLinks = 40;  // in a row, before the target counts as not found
  std::string path = hostPath;
  std::string target;
  // Links are followed by hand because realPath may fail on a link whose target does not exist
  // yet, and the target's place is still wanted.
  for (int hop = 0; hop < kMaxLinks && fileSystem.readLink(path, target) == 0; ++hop) {
    // A relative target counts from the link's own folder: `D/L` pointing to `X` leads to `D/X`.
    path = !target.empty() && target.front() == '/' ? target : childPath(folderOf(path), target);
  }
  std::string canonical;
  if (fileSystem.realPath(path, canonical) == 0) return canonical;
  // Nothing there yet: named by its folder's real path, as an existing file is.
  std::string folder;
  if (fileSystem.realPath(folderOf(path), folder) == 0) {
    return childPath(folder, lastPartOf(path));
  }
  return path;
}

std::string foldedPath(std::string_view spelled, const HostNames& names) {
  // UTF-8 host paths are folded by their characters, code page 437 ones by their bytes.
  std::string upper = names.ignoresCase && names.utf8Paths ? upperUtf8(spelled) : std::string();
  std::string_view path = names.ignoresCase && names.utf8Paths ? std::string_view(upper) : spelled;
  bool upperBytes = names.ignoresCase && !names.utf8Paths;
  std::string folded;
  folded.reserve(path.size());
  std::size_t partStart = 0;
  // Runs one step past the end so that the last part is trimmed like those before a "/".
  for (std::size_t i = 0; i <= path.size(); ++i) {
    if (i < path.size() && path[i] != '/') {
      unsigned char c = static_cast<unsigned char>(path[i]);
      folded += static_cast<char>(upperBytes ? upperCp437(c) : c);
      continue;
    }
    if (names.dropsTrailingDotsAndBlanks) {
      // "." and ".." are names of their own.
      std::string_view part = std::string_view(folded).substr(partStart);
      if (part != "." && part != "..") {
        // Stops at the start of the part, so the separator and earlier parts stay: `A. /B..` folds
        // to `A/B` where the host drops such endings.
        while (folded.size() > partStart && (folded.back() == '.' || folded.back() == ' ')) {
          folded.pop_back();
        }
      }
    }
    if (i < path.size()) folded += '/';
    partStart = folded.size();
  }
  return folded;
}

bool sameHostPath(std::string_view a, std::string_view b, const HostNames& names) {
  return foldedPath(a, names) == foldedPath(b, names);
}

bool hostPathTellsMore(std::string_view name, std::string_view hostPath, const HostNames& names) {
  if (hostPath.empty() || hostPath == name) return false;
  if (!names.backslashSeparates) return true;
  // The same parts between separators, a run of them counting as one.
  auto separatorsAsOne = [](std::string_view text) {
    std::string result;
    for (char c : text) {
      if (isSeparator(c)) {
        // The size test lets a second leading separator through, so `\\SRV` stays distinct from
        // `\SRV`, while later runs shrink to one.
        if (!result.empty() && result.back() == '/' && result.size() > 1) continue;
        c = '/';
      }
      result += c;
    }
    return result;
  };
  return separatorsAsOne(name) != separatorsAsOne(hostPath);
}

bool matchesWildcard(std::string_view pattern, std::string_view name) {
  // Iterative match with backtracking to the last "*".
  std::size_t p = 0, n = 0, star = std::string_view::npos, mark = 0;
  while (n < name.size()) {
    if (p < pattern.size() &&
        (pattern[p] == '?' || lowerAscii(pattern[p]) == lowerAscii(name[n]))) {
      ++p;
      ++n;
    } else if (p < pattern.size() && pattern[p] == '*') {
      // A "*" first stands for nothing; its place and the name's are noted for a later retry.
      star = p++;
      mark = n;
    } else if (star != std::string_view::npos) {
      p = star + 1;
      // On a mismatch the last "*" takes in one more character and matching restarts after it.
      // With `*.BAK` and `A.B.BAK`, the first dot fails at the second one, and the retries then
      // reach `.BAK`.
      n = ++mark;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  // Any pattern left over other than "*" needs a character the name lacks: `*.*` does not match
  // `README`.
  return p == pattern.size();
}

}  // namespace sys
