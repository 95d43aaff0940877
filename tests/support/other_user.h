// Other users of the machine, for the tests of what a run as root meets in folders that they can
// write: ids without an entry in the user database, and processes that act as them.
#pragma once

#include <sys/types.h>

#include <functional>

namespace testing_support {

struct OtherUser {
  unsigned id;
  unsigned group;
};
// The board's user, who owns the board's folders, and another who has no business there.
inline constexpr OtherUser kBoardUser{64801, 64801};
inline constexpr OtherUser kMallory{64802, 64802};

// Runs `what` in a child process as `user` (real, effective and saved ids, the user's group
// alone); true when it returned true there.
bool asUser(const OtherUser& user, const std::function<bool()>& what);

// A process that does `what` as `user` until it is ended, when the object goes. `what` calls its
// argument once it is ready; the constructor waits for that.
class ProcessAsUser {
 public:
  ProcessAsUser(const OtherUser& user,
                const std::function<void(const std::function<void()>&)>& what);
  ~ProcessAsUser();
  ProcessAsUser(const ProcessAsUser&) = delete;
  ProcessAsUser& operator=(const ProcessAsUser&) = delete;

 private:
  pid_t pid_ = -1;
};

}  // namespace testing_support
