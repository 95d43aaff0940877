// The system's reason for a failure on Windows, in its own words: the message text of the Win32
// error that the call met, not an errno text.
#include "system/file_system/failure_reason.h"
#include "system/windows_support.h"

namespace sys {

std::string errorText(int error) { return systemReason(error); }

}  // namespace sys
