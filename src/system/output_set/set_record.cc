/*
 * Writes the members of a set as lines of text and reads them back. The writer puts out fixed
 * words, numbers and paths in one order, and the parser eats the same sequence from the front of a
 * view that its helpers shorten, so a change to one side needs the same change in the other. The
 * first mismatch makes the whole record invalid.
 */
#include "system/output_set/set_record.h"

#include <charconv>
#include <string_view>

namespace sys {
namespace {

// The first line of a record; a member's lines follow for each member, then "end".
constexpr std::string_view kMagic = "zelvorin set 1\n";

const char* wordOf(SetMember::How how) {
  switch (how) {
    case SetMember::How::kRenamed:
      return "renamed";
    case SetMember::How::kExchanged:
      return "exchanged";
    case SetMember::How::kWrittenInto:
      return "written-into";
  }
  return "?";
}

// A path as the record holds it: its length, a blank and its bytes.
std::string pathField(const std::string& path) { return std::to_string(path.size()) + " " + path; }

// On a mismatch `text` stays as it was, so the parser can try one word after another at the same
// place.
bool take(std::string_view& text, std::string_view expected) {
  if (!text.starts_with(expected)) return false;
  text.remove_prefix(expected.size());
  return true;
}

// Takes decimal digits only, with no sign or blank before them; a value too big for 64 bits is
// refused.
bool number(std::string_view& text, std::uint64_t& value) {
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end == text.data()) return false;
  text.remove_prefix(static_cast<std::size_t>(end - text.data()));
  return true;
}

// The length tells where the path ends, so a path may hold blanks or line breaks: "4 /a b" gives
// "/a b". The size is checked first, since remove_prefix() past the end is undefined.
bool path(std::string_view& text, std::string& value) {
  std::uint64_t length = 0;
  if (!number(text, length) || !take(text, " ") || text.size() < length) return false;
  value = std::string(text.substr(0, length));
  text.remove_prefix(length);
  return true;
}

}  // namespace

std::string setRecordBytes(const std::vector<SetMember>& members) {
  std::string text(kMagic);
  for (const SetMember& member : members) {
    text += "output " + pathField(member.target) + "\n";
    text += std::string("how ") + wordOf(member.how) + "\n";
    text +=
        "old " + std::to_string(member.oldDevice) + " " + std::to_string(member.oldInode) + "\n";
    text += "new " + pathField(member.newPath) + " " + std::to_string(member.newDevice) + " " +
            std::to_string(member.newInode) + "\n";
    text += "kept " + pathField(member.keptPath) + "\n";
  }
  text += "end\n";
  return text;
}

bool parseSetRecord(const std::string& bytes, std::vector<SetMember>& members, bool* done) {
  members.clear();
  if (done != nullptr) *done = false;
  std::string_view text = bytes;
  if (!take(text, kMagic)) return false;
  // Bytes cut off before "end" fail a take() below; `members` then still holds those read so far.
  while (!take(text, "end\n")) {
    SetMember member;
    if (!take(text, "output ") || !path(text, member.target) || !take(text, "\nhow ")) {
      return false;
    }
    if (take(text, "renamed")) {
      member.how = SetMember::How::kRenamed;
    } else if (take(text, "exchanged")) {
      member.how = SetMember::How::kExchanged;
    } else if (take(text, "written-into")) {
      member.how = SetMember::How::kWrittenInto;
    } else {
      return false;
    }
    if (!take(text, "\nold ") || !number(text, member.oldDevice) || !take(text, " ") ||
        !number(text, member.oldInode) || !take(text, "\nnew ") || !path(text, member.newPath) ||
        !take(text, " ") || !number(text, member.newDevice) || !take(text, " ") ||
        !number(text, member.newInode) || !take(text, "\nkept ") || !path(text, member.keptPath) ||
        !take(text, "\n")) {
      return false;
    }
    members.push_back(std::move(member));
  }
  // The trailer may be absent, but a part of it, such as "do", or anything after it fails the
  // record.
  bool finished = take(text, kSetDone);
  if (done != nullptr) *done = finished;
  return text.empty() && !members.empty();
}

}  // namespace sys
