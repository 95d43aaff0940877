// Fuzzes the state file's reader: whatever it reads, a run over it at the time of its newest
// snapshot (asking for the week, with a board that has no file left) writes a state file that
// reads back, and a second such run writes the same with one more empty snapshot: the snapshots
// kept are copied as they were and folding the first again changes nothing.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "period/period_tally.h"
#include "period/state_file.h"
#include "system/failure.h"

namespace {

constexpr std::string_view kShown = "\"TOPDL.STA\"";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  period::LocalTime now{{2027, 1, 1}, 0, 0, 0};
  std::string next;
  try {
    period::StateFile state = period::parseState(bytes, kShown);
    if (!state.snapshots().empty()) now = state.snapshots().back().when;
    next = period::PeriodTally(std::move(state), now, 7).nextStateBytes();
  } catch (const sys::Failure&) {
    return 0;
  }
  std::string again;
  try {
    again = period::PeriodTally(period::parseState(next, kShown), now, 7).nextStateBytes();
  } catch (const sys::Failure& failure) {
    fuzz::check(false, failure.message());
  }
  std::string expected =
      next.substr(0, next.size() - 4) + "snapshot " + period::timeText(now) + "\nend\n";
  fuzz::check(again == expected, "a second run changed more than its own snapshot");
  return 0;
}
