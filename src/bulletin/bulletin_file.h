// Writing one of the run's output files whole: it replaces the old file only once complete.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "bulletin/bulletin_style.h"
#include "bulletin/sauce.h"
#include "system/files/files.h"
#include "system/services.h"

namespace bulletin {

// Writes `lines`, each with CR LF, to `path` as file number 1; `role` names it in messages.
void writeWholeFile(sys::Services& services, std::string_view path, std::string_view role,
                    const std::vector<std::string>& lines,
                    sys::Files::Writing writing = sys::Files::Writing::kReplaceWhole);

// Writes a bulletin's `lines` the same way, followed by a SAUCE record of `type` when `style`
// asks for one (with the old file's date where nothing else of the record or the file changed).
void writeBulletin(sys::Services& services, std::string_view path, std::string_view role,
                   const std::vector<std::string>& lines, std::string_view heading,
                   const BulletinStyle& style, SauceFileType type);

}  // namespace bulletin
