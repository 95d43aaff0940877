/*
 * Forks a child that takes on another user's ids before it runs the given work. The work either
 * runs to its end, its yes or no carried back in the exit status, or goes on in the background
 * until it is killed. For the background kind a pipe of one byte tells the parent that the work is
 * ready.
 */
#include <grp.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/other_user.h"

namespace testing_support {
namespace {

// The groups change first and the user id last, since a process that has given up root may no
// longer change its groups.
bool become(const OtherUser& user) {
  gid_t group = user.group;
  return setgroups(1, &group) == 0 && setresgid(group, group, group) == 0 &&
         setresuid(user.id, user.id, user.id) == 0;
}

}  // namespace

bool asUser(const OtherUser& user, const std::function<bool()>& what) {
  pid_t child = fork();
  if (child < 0) return false;
  // _exit skips the exit handlers and stream buffers that the child has copied from the test.
  if (child == 0) _exit(become(user) && what() ? 0 : 1);
  int status = 0;
  return waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

ProcessAsUser::ProcessAsUser(const OtherUser& user,
                             const std::function<void(const std::function<void()>&)>& what) {
  int ready[2];
  if (pipe(ready) < 0) return;
  pid_ = fork();
  if (pid_ == 0) {
    close(ready[0]);
    if (!become(user)) _exit(1);
    what([&] {
      char done = 1;
      if (write(ready[1], &done, 1) != 1) _exit(1);
      close(ready[1]);
    });
    _exit(0);
  }
  // Without this the parent would hold a write end itself, and the read below would never end for
  // a child that died early.
  close(ready[1]);
  // One that ended before it was ready is waited for at the end all the same.
  char done = 0;
  ssize_t got = pid_ > 0 ? read(ready[0], &done, 1) : 0;
  (void)got;
  close(ready[0]);
}

ProcessAsUser::~ProcessAsUser() {
  if (pid_ <= 0) return;
  kill(pid_, SIGKILL);
  waitpid(pid_, nullptr, 0);
}

}  // namespace testing_support
