// The system's reason for a failure on a POSIX system: its errno text.
#include <cstring>

#include "system/file_system/failure_reason.h"

namespace sys {

std::string errorText(int error) { return std::strerror(-error); }

}  // namespace sys
