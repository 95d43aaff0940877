// The user of a Windows process: a run keeps the account it was started under.
#include "system/user/run_user.h"

namespace sys {
namespace {

class HostRunUser : public RunUser {
 public:
  bool isRoot() override { return false; }
  void become(std::uint32_t, std::uint32_t) override {}
  std::string nameOf(std::uint32_t id) override { return std::to_string(id); }
};

}  // namespace

RunUser& hostRunUser() {
  static HostRunUser instance;
  return instance;
}

}  // namespace sys
