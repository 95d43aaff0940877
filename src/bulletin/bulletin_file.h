// Writing one of the run's output files whole: it replaces the old file only once complete.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "system/services.h"

namespace bulletin {

// Writes `lines`, each with CR LF, to `path` as file number 1; `role` names it in messages.
void writeWholeFile(sys::Services& services, std::string_view path, std::string_view role,
                    const std::vector<std::string>& lines);

}  // namespace bulletin
