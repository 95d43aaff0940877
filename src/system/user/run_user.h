// The user a run works as: root can give a run to another user for good, and users are named by
// their ids in messages.
#pragma once

#include <cstdint>
#include <string>

namespace sys {

class RunUser {
 public:
  virtual ~RunUser() = default;

  // Whether this process works as root, who may become any user.
  virtual bool isRoot() = 0;
  // Becomes the user with id `id` for good, as su or cron would start one of its jobs: that
  // user's id, its primary group and its supplementary groups, real, effective and saved alike,
  // so that no way back is left; `group` is the primary group of a user the system has no entry
  // for (who then has no others). A change that the system refuses is a Failure.
  virtual void become(std::uint32_t id, std::uint32_t group) = 0;
  // The name of the user with id `id`, or the id in digits when the system knows no such user.
  virtual std::string nameOf(std::uint32_t id) = 0;
};

// The user of this process on this machine.
RunUser& hostRunUser();

}  // namespace sys
