// Where the bytes of a name come from: the program and its files spell names in code page 437; a
// name the host gives (an argument) is host text, UTF-8 on a host whose paths are UTF-8.
#pragma once

namespace sys {

enum class NameText { kCp437, kHost };

}  // namespace sys
