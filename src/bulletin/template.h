// A bulletin the sysop draws: a template whose placeholders in braces ({name7:<17}, {count7:>6},
// {heading:^78}, ...) are filled with the top, every other byte copied as it is, so that a board
// package's own colour and paging codes and ANSI art keep working.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "rank/top_values.h"

namespace bulletin {

// What the values become in the output: code-page-437 bytes as the bulletins hold them, or, for
// a template of a web page, UTF-8 text escaped for HTML.
enum class TemplateForm : std::uint8_t { kText, kHtml };

// kHtml for a file name that ends in ".htm", ".html" or ".xjs" (in any case), kText otherwise.
TemplateForm templateFormOf(std::string_view fileName);

class Template {
 public:
  // The template `bytes` of the file `name` (as the sysop named it, for messages), without the
  // SAUCE record at their end. A placeholder is one of name, count and place followed by a place
  // from 1 to 30, heading, date, files and period (in any case), with an optional ":", alignment
  // ("<" left, ">" right, "^" centred) and width of 1 to 999 columns; "{{" and "}}" stand for a
  // brace. An unknown placeholder, a place outside 1 to 30, a "{" not closed on its line, a "}" of
  // its own and a bad alignment or width are Failures that name the template, the line and the
  // column (a line ends at CR LF, a lone CR or a lone LF).
  static Template parse(std::string_view bytes, std::string_view name,
                        TemplateForm form = TemplateForm::kText);

  // The template filled with `values`. A place without a ranked file gives an empty name, count
  // and place. A name's control bytes become blanks; the heading stays as written. A value
  // shorter than its width is filled with blanks as its alignment says; a longer name is
  // shortened (its start, "~" and its end), a longer heading, date or period is cut, and a number
  // (a count, a place, the files) is never cut.
  std::string render(const rank::TopValues& values) const;

 private:
  enum class Field : std::uint8_t {
    kText,
    kName,
    kCount,
    kPlace,
    kHeading,
    kDate,
    kFiles,
    kPeriod
  };
  enum class Align : std::uint8_t { kNone, kLeft, kRight, kCentre };

  struct Part {
    Field field = Field::kText;
    Align align = Align::kNone;
    std::uint8_t place = 0;   // 1 to 30 for a name, a count or a place
    std::uint16_t width = 0;  // with an alignment
    std::size_t begin = 0;    // kText: `length` bytes of text_ from `begin`
    std::size_t length = 0;
  };

  class Parser;

  std::string text_;  // the bytes of every kText part, one after another
  std::vector<Part> parts_;
  TemplateForm form_ = TemplateForm::kText;
};

}  // namespace bulletin
