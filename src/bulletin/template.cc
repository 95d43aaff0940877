/*
 * Turns a template into a list of parts once, then fills that list with values on each render. The
 * parser collects literal bytes in one string and records text parts as offsets into it, with
 * placeholders between them in template order. Rendering walks the parts, fits each value to its
 * width and only then converts it for the output form. Faults in the template surface while
 * parsing, so rendering has no syntax left to check.
 */
#include "bulletin/template.h"

#include <algorithm>
#include <array>
#include <utility>

#include "bulletin/sauce.h"
#include "rank/top_list.h"
#include "system/ascii_case.h"
#include "system/failure.h"
#include "text/html_text.h"
#include "text/shown_name.h"

namespace bulletin {
namespace {

// The limit itself is kept by the three-digit test in format(); this constant serves the check
// that it fits a part's 16-bit width.
constexpr std::size_t kMaxWidth = 999;
// The most of a faulty placeholder a message shows.
constexpr std::size_t kShownPlaceholder = 40;

// The placeholder as a message shows it: quoted, cut after kShownPlaceholder bytes.
std::string shownPlaceholder(std::string_view placeholder) {
  if (placeholder.size() <= kShownPlaceholder) return sys::quoted(placeholder);
  return sys::quoted(placeholder.substr(0, kShownPlaceholder)) + "...";
}

}  // namespace

TemplateForm templateFormOf(std::string_view fileName) {
  // Lower-cased first, so that "PAGE.HTM" matches too.
  std::string name = sys::lowerAscii(fileName);
  for (std::string_view ending : {".htm", ".html", ".xjs"}) {
    if (name.ends_with(ending)) return TemplateForm::kHtml;
  }
  return TemplateForm::kText;
}

// ---- Parsing

// One pass over the template's bytes, keeping the line and its start for messages.
class Template::Parser {
 public:
  // The views and the reference are kept, not copied, so the bytes, the name and the result must
  // outlive the parser.
  Parser(std::string_view bytes, std::string_view name, Template& result)
      : bytes_(bytes), name_(name), result_(result) {}

  // Copies ordinary stretches whole and stops only at braces and line ends. Each branch moves `at`
  // forward or fails, so the loop ends.
  void run() {
    std::size_t at = 0;
    while (at < bytes_.size()) {
      std::size_t special = bytes_.find_first_of("{}\r\n", at);
      if (special == std::string_view::npos) special = bytes_.size();
      result_.text_.append(bytes_.substr(at, special - at));
      at = special;
      if (at == bytes_.size()) break;
      char c = bytes_[at];
      bool doubled = at + 1 < bytes_.size() && bytes_[at + 1] == c;
      // Tested before `doubled`, because two equal line-end bytes in a row are two lines, not an
      // escape.
      if (c == '\r' || c == '\n') {
        // The comparison adds 1 for CR LF, so the pair counts as a single line end.
        std::size_t end = at + 1 + (c == '\r' && at + 1 < bytes_.size() && bytes_[at + 1] == '\n');
        result_.text_.append(bytes_.substr(at, end - at));
        at = end;
        line_ += 1;
        lineStart_ = at;
      } else if (doubled) {
        // One brace joins the text under way without starting a new part. "{{{name1}}}" thus gives
        // a brace, the name and a brace.
        result_.text_ += c;
        at += 2;
      } else if (c == '}') {
        fault("stray \"}\"", at, " (\"}}\" writes \"}\")");
      } else {
        at = placeholder(at);
      }
    }
    endText();
  }

 private:
  // The bytes of text_ since the last placeholder become a part.
  void endText() {
    // Between two adjacent placeholders the length is 0 and no part is made.
    std::size_t length = result_.text_.size() - textBegin_;
    if (length > 0) {
      Part part;
      part.begin = textBegin_;
      part.length = length;
      result_.parts_.push_back(part);
    }
    textBegin_ = result_.text_.size();
  }

  [[noreturn]] void fault(const std::string& what, std::size_t at, std::string_view hint) {
    // Columns count bytes from 1: with a line starting at byte 100, a fault at byte 104 is in
    // column 5.
    sys::fail(what + " in template " + sys::quoted(name_) + " at line " + std::to_string(line_) +
              ", column " + std::to_string(at - lineStart_ + 1) + std::string(hint));
  }

  // Reads the placeholder whose "{" is at `at`; gives the position after its "}".
  std::size_t placeholder(std::size_t at) {
    // The search stops at the first brace or line end, so another "{" before the "}" also counts
    // as unclosed.
    std::size_t end = bytes_.find_first_of("{}\r\n", at + 1);
    if (end == std::string_view::npos || bytes_[end] != '}') {
      fault("unclosed \"{\"", at,
            " (a placeholder ends with \"}\" on its line; \"{{\" writes \"{\")");
    }
    std::string_view whole = bytes_.substr(at, end + 1 - at);
    std::string_view inside = whole.substr(1, whole.size() - 2);
    std::size_t colon = inside.find(':');
    Part part = partOf(inside.substr(0, colon), whole, at);
    // A colon with nothing after it still reaches format() and fails there.
    if (colon != std::string_view::npos) format(inside.substr(colon + 1), part, whole, at);
    // The text before the placeholder has to become a part first, or the output order would
    // change.
    endText();
    result_.parts_.push_back(part);
    return end + 1;
  }

  // The part that the placeholder's `key` names.
  Part partOf(std::string_view key, std::string_view whole, std::size_t at) {
    static constexpr std::pair<std::string_view, Field> kValues[] = {{"heading", Field::kHeading},
                                                                     {"date", Field::kDate},
                                                                     {"files", Field::kFiles},
                                                                     {"period", Field::kPeriod}};
    static constexpr std::pair<std::string_view, Field> kPlaces[] = {
        {"name", Field::kName}, {"count", Field::kCount}, {"place", Field::kPlace}};
    Part part;
    for (const auto& [word, named] : kValues) {
      if (sys::equalIgnoringCase(key, word)) {
        part.field = named;
        return part;
      }
    }
    for (const auto& [word, named] : kPlaces) {
      // A bare "name" without a number is passed over here and ends as an unknown placeholder.
      if (key.size() <= word.size() || !sys::equalIgnoringCase(key.substr(0, word.size()), word)) {
        continue;
      }
      std::string_view digits = key.substr(word.size());
      // No word in the table begins another, so once one has matched, a non-digit such as in
      // "name1x" ends the search.
      if (digits.find_first_not_of("0123456789") != std::string_view::npos) break;
      int place = 0;
      // Capped at 1000, so a long run of digits cannot overflow and still fails the range test.
      // Leading zeros are accepted: "name007" is place 7.
      for (char digit : digits) place = std::min(place * 10 + (digit - '0'), 1000);
      if (place < 1 || place > rank::kTopCount) {
        fault("placeholder " + shownPlaceholder(whole), at,
              " names place " + std::string(digits) + "; the places are 1 to 30");
      }
      part.field = named;
      part.place = static_cast<std::uint8_t>(place);
      return part;
    }
    fault("unknown placeholder " + shownPlaceholder(whole), at,
          " (the placeholders are name, count and place with 1 to 30, heading, date, files and "
          "period; \"{{\" writes \"{\")");
  }

  // The alignment and width after the colon.
  void format(std::string_view spec, Part& part, std::string_view whole, std::size_t at) {
    std::string_view digits = spec.empty() ? spec : spec.substr(1);
    // The empty tests come before the indexing they protect. One to three digits without a leading
    // zero give exactly 1 to 999, so the stoi() below cannot fail.
    bool good = !spec.empty() && (spec[0] == '<' || spec[0] == '>' || spec[0] == '^') &&
                !digits.empty() && digits.size() <= 3 && digits[0] != '0' &&
                digits.find_first_not_of("0123456789") == std::string_view::npos;
    if (!good) {
      fault("bad width in placeholder " + shownPlaceholder(whole), at,
            " (after \":\" come \"<\", \">\" or \"^\" and a width of 1 to 999, as in "
            "\"{name7:<17}\")");
    }
    part.align = spec[0] == '<' ? Align::kLeft : spec[0] == '>' ? Align::kRight : Align::kCentre;
    part.width = static_cast<std::uint16_t>(std::stoi(std::string(digits)));
    static_assert(kMaxWidth <= UINT16_MAX);
  }

  std::string_view bytes_;
  std::string_view name_;
  Template& result_;
  std::size_t line_ = 1;
  std::size_t lineStart_ = 0;  // where line_ begins in bytes_
  std::size_t textBegin_ = 0;  // where the bytes of the text part under way begin in text_
};

Template Template::parse(std::string_view bytes, std::string_view name, TemplateForm form) {
  Template result;
  result.form_ = form;
  // The SAUCE record is cut off before parsing, since its bytes could hold braces or line ends. It
  // sits at the end, so reported lines and columns are not shifted.
  Parser(withoutSauce(bytes), name, result).run();
  return result;
}

// ---- Rendering

std::string Template::render(const rank::TopValues& values) const {
  // Each value once; places without a ranked file stay empty.
  std::array<std::string, rank::kTopCount + 1> names, counts, places;
  // Places count from 1 and `ranked` from 0; element 0 of the arrays stays unused. The loop stops
  // at the shorter of the list and kTopCount.
  for (std::size_t k = 1; k <= values.ranked.size() && k <= rank::kTopCount; ++k) {
    names[k] = text::blankControlBytes(values.ranked[k - 1].name);
    counts[k] = values.ranked[k - 1].count;
    places[k] = std::to_string(k);
  }
  const std::string files = std::to_string(values.files);
  const std::string period = rank::periodText(values);

  std::string out;
  out.reserve(text_.size() + 8 * parts_.size());
  std::string shown;
  for (const Part& part : parts_) {
    // A view into the strings prepared above or into `values`, which all outlive the loop.
    std::string_view value;
    switch (part.field) {
      case Field::kText:
        out.append(text_, part.begin, part.length);
        // Goes straight to the next part: template text is neither fitted to a width nor escaped,
        // even in the HTML form.
        continue;
      case Field::kName:
        value = names[part.place];
        break;
      case Field::kCount:
        value = counts[part.place];
        break;
      case Field::kPlace:
        value = places[part.place];
        break;
      case Field::kHeading:
        value = values.heading;
        break;
      case Field::kDate:
        value = values.date;
        break;
      case Field::kFiles:
        value = files;
        break;
      case Field::kPeriod:
        value = period;
        break;
    }
    std::size_t width = part.width;
    if (part.align == Align::kNone || value.size() >= width) {
      // Numbers overrun their width rather than lose digits: a count of 1234567 under ">6" takes
      // seven columns.
      bool number =
          part.field == Field::kCount || part.field == Field::kPlace || part.field == Field::kFiles;
      if (part.align == Align::kNone || value.size() == width || number) {
        shown = value;
      } else if (part.field == Field::kName) {
        shown = text::shortenedName(value, width);
      } else {
        shown = value.substr(0, width);
      }
    } else {
      std::size_t fill = width - value.size();
      // Centring puts the odd blank after the value: "abc" in 8 columns gets 2 before and 3 after.
      std::size_t before = part.align == Align::kLeft    ? 0
                           : part.align == Align::kRight ? fill
                                                         : fill / 2;
      shown.assign(before, ' ');
      shown += value;
      shown.append(fill - before, ' ');
    }
    // Escaping comes last because it can lengthen the text: done earlier, it would upset the
    // width, and a cut could split an escape.
    if (form_ == TemplateForm::kHtml) {
      out += text::htmlText(shown);
    } else {
      out += shown;
    }
  }
  return out;
}

}  // namespace bulletin
