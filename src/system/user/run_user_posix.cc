// The user of a POSIX process: its ids and groups, through the system's user database.
#include <grp.h>
#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "system/failure.h"
#include "system/user/run_user.h"

namespace sys {
namespace {

// The entry of the user with id `id` in the system's user database; false when there is none.
bool entryOf(std::uint32_t id, std::string& name, gid_t& group) {
  long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
  struct passwd entry {};
  struct passwd* found = nullptr;
  while (::getpwuid_r(id, &entry, buffer.data(), buffer.size(), &found) == ERANGE) {
    buffer.resize(buffer.size() * 2);
  }
  if (found == nullptr) return false;
  name = found->pw_name;
  group = found->pw_gid;
  return true;
}

class HostRunUser : public RunUser {
 public:
  bool isRoot() override { return ::geteuid() == 0; }

  void become(std::uint32_t id, std::uint32_t group) override {
    std::string name;
    gid_t primary = group;
    std::vector<gid_t> groups;
    if (entryOf(id, name, primary)) {
      int count = 32;
      groups.resize(static_cast<std::size_t>(count));
      while (::getgrouplist(name.c_str(), primary, groups.data(), &count) < 0) {
        groups.resize(static_cast<std::size_t>(count) + 16);
        count = static_cast<int>(groups.size());
      }
      groups.resize(static_cast<std::size_t>(count));
    } else {
      name = std::to_string(id);
      groups = {primary};
    }
    std::string what = "cannot work as user " + quoted(name) + ", who owns the working folder: ";
    // The groups first: once the user id is given up, they can no longer be changed.
    if (::setgroups(groups.size(), groups.data()) < 0 ||
        ::setresgid(primary, primary, primary) < 0 || ::setresuid(id, id, id) < 0) {
      fail(what + std::strerror(errno));
    }
    if (id != 0 && (::setuid(0) == 0 || ::seteuid(0) == 0)) fail(what + "root could be had back");
  }

  std::string nameOf(std::uint32_t id) override {
    std::string name;
    gid_t group;
    return entryOf(id, name, group) ? name : std::to_string(id);
  }
};

}  // namespace

RunUser& hostRunUser() {
  static HostRunUser instance;
  return instance;
}

}  // namespace sys
