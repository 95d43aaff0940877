/*
 * Gives the host's local time, or a fixed test time that is parsed and checked again at each call,
 * so a malformed one fails when the time is first asked for, not when the clock is made.
 */
#include "system/date/clock.h"

#include "system/failure.h"

namespace sys {
namespace {

bool isLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// `month` must be 1 to 12, as it indexes the table; parsedTime tests the month before it calls
// this.
int daysIn(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && isLeapYear(year) ? 29 : kDays[month - 1];
}

// The local time written YYYY-MM-DDTHH:MM in `text`, or nothing when it is not one.
std::optional<LocalTime> parsedTime(std::string_view text) {
  constexpr std::string_view kForm = "####-##-##T##:##";
  // The equal length lets the loop index both strings together and number() read its digits
  // unchecked.
  if (text.size() != kForm.size()) return std::nullopt;
  for (std::size_t i = 0; i < kForm.size(); ++i) {
    bool digit = text[i] >= '0' && text[i] <= '9';
    if (kForm[i] == '#' ? !digit : text[i] != kForm[i]) return std::nullopt;
  }
  auto number = [&](std::size_t at, std::size_t digits) {
    int value = 0;
    for (std::size_t i = at; i < at + digits; ++i) value = value * 10 + (text[i] - '0');
    return value;
  };
  // The form has no seconds, so they are 0.
  LocalTime time{{number(0, 4), number(5, 2), number(8, 2)}, number(11, 2), number(14, 2), 0};
  const LocalDate& date = time.date;
  if (date.year < 1 || date.month < 1 || date.month > 12 || date.day < 1 ||
      date.day > daysIn(date.year, date.month) || time.hour > 23 || time.minute > 59) {
    return std::nullopt;
  }
  return time;
}

}  // namespace

LocalTime HostClock::now() {
  if (!testTime_) return hostLocalTime();
  std::optional<LocalTime> time = parsedTime(*testTime_);
  if (!time) {
    fail(std::string(kTestTimeVariable) + " " + quoted(*testTime_) +
         " is not a local time written YYYY-MM-DDTHH:MM");
  }
  return *time;
}

}  // namespace sys
