/*
 * Checks templates from their bytes to the rendered text. Most tests go through rendered(), which
 * parses the bytes and fills them with the values of fourPlaces(). Faults are found by the parser
 * alone, so the refusal test never renders. The later tests cover HTML templates, the choice of
 * form by file name, and the example templates on disk.
 */
#include "bulletin/template.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "bulletin/sauce.h"
#include "support/failure_of.h"
#include "support/temp_dir.h"

namespace {

using bulletin::Template;
using bulletin::TemplateForm;
using testing_support::failureOf;

// Four ranked places of 30: a name that fits, one longer than the name cell, one with an escape
// sequence, and a count of six digits.
rank::TopValues fourPlaces() {
  rank::TopValues values;
  values.ranked = {{"ROCKET.ZIP", "1234", 1234, "games"},
                   {"linux-kernel-6.1.tar.xz", "987", 987, "linux"},
                   {"\x1b[2JPWN.ZIP", "55", 55, "uploads"},
                   {"BIG.ZIP", "123456", 123456, "games"}};
  // periodDays stays unset here, which the templates show as "all time".
  values.heading = "Top 30 Downloads";
  values.date = "01-03-2027";
  values.files = 1410;
  return values;
}

// Parses and renders in one step. The defaults suit a text template; a test passes its own values
// or form where those matter.
std::string rendered(std::string_view bytes, const rank::TopValues& values = fourPlaces(),
                     TemplateForm form = TemplateForm::kText) {
  return Template::parse(bytes, "TOP.TPL", form).render(values);
}

TEST(TemplateTest, FillsEveryPlaceholderForm) {
  // Placeholder names are taken in either case, as {HEADING} and {Name1} show. In "{{{name1}}}"
  // the first two braces write "{", the next opens the placeholder, and after its end "}}" writes
  // "}". CR LF, a lone LF and a lone CR each come out as they went in.
  const std::string drawn =
      "{heading:^20}|{date}|{files}|{period}\r\n"
      "{place1}.{name1:<12}{count1:>6}\r\n"
      "{place2:>2} {name2:<17}|{name2}|{name2:^10}\r\n"
      "{name3}|{count4:>5}|{count4:<8}|{count1:^7}\r\n"
      "[{place5}][{name5:<4}][{count5:>3}][{name1:>10}][{place30}{name30}{count30}]\r\n"
      "{{literal}} }} {{{name1}}}\r\n"
      "{HEADING:<5}{Name1:>3}{Count2:^3}\n"
      "{period:<3}\r";
  // Worked out by hand: the heading centred in 20 columns (2 blanks each side); the long name cut
  // to 17 bytes as "first 8, ~, last 8" and to 10 as "first 1, ~, last 8"; the escape byte a
  // blank; counts never cut; an odd fill centred with the extra blank on the right; empty places
  // as blanks; the heading cut to 5 bytes and ROCKET.ZIP to 3 ("R", "~", "P").
  const std::string expected =
      "  Top 30 Downloads  |01-03-2027|1410|all time\r\n"
      "1.ROCKET.ZIP    1234\r\n"
      " 2 linux-ke~1.tar.xz|linux-kernel-6.1.tar.xz|l~1.tar.xz\r\n"
      " [2JPWN.ZIP|123456|123456  | 1234  \r\n"
      "[][    ][   ][ROCKET.ZIP][]\r\n"
      "{literal} } {ROCKET.ZIP}\r\n"
      "Top 3R~P987\n"
      "all\r";
  EXPECT_EQ(rendered(drawn), expected);
}

TEST(TemplateTest, PeriodNamesItsDays) {
  rank::TopValues values = fourPlaces();
  values.periodDays = 7;
  EXPECT_EQ(rendered("{period}", values), "7 days");
  // One day takes the singular, and "1 day" has 5 bytes, so a width of 7 puts two blanks before
  // it.
  values.periodDays = 1;
  EXPECT_EQ(rendered("{period:>7}", values), "  1 day");
}

TEST(TemplateTest, CopiesBoardCodesAndEscapesByteForByte) {
  // Ctrl-A colours and @-codes, pipe codes, percent codes, ANSI sequences, CP437 art, a lone
  // Ctrl-Z and every other byte that is not a brace.
  std::string art = "\x01h\x01y@PAUSE@\x01n|PA|07|{{pausescr}}%SD@MORE@\x1b[1;33m\xdb\xb2\xb1\xb0";
  // The length is given because the first byte is NUL, at which a plain C string would end.
  art += std::string("\0\x1a\x7f\xff", 4);
  // Adds the 254 byte values other than the two braces, which are the only bytes with a meaning to
  // the parser.
  for (int byte = 0; byte < 256; ++byte) {
    if (byte != '{' && byte != '}') art += static_cast<char>(byte);
  }
  std::string expected = art;
  // The doubled braces are the one place where output differs from input: 12 bytes become 10.
  expected.replace(expected.find("{{pausescr}}"), 12, "{pausescr}");
  // The art stands on both sides of a placeholder, so bytes are checked before and after a filled
  // value. The Ctrl-Z inside it must not end the template, as no SAUCE record follows.
  EXPECT_EQ(rendered(art + "{name1}" + art), expected + "ROCKET.ZIP" + expected);
}

TEST(TemplateTest, DropsATrailingSauceRecord) {
  const std::string body = "\x1b[0m{name1:<12}|{count1:>5}\r\n";
  const std::string shown = "\x1b[0mROCKET.ZIP  | 1234\r\n";
  const std::string record =
      bulletin::sauceRecord(body, "Top", bulletin::SauceFileType::kAnsi, "20270103");
  std::string withComments = record;
  // In a SAUCE record of 128 bytes, byte 104 holds the number of comment lines.
  withComments[104] = 2;  // two comment lines
  // A comment block is "COMNT" followed by lines of 64 bytes. The second line is made of braces,
  // so a block left in the template would show in the output as 32 single braces.
  const std::string comments = "COMNT" + std::string(64, 'a') + std::string(64, '{');
  struct Case {
    std::string bytes;
    std::string expected;
    const char* what;
  };
  // Where a record is found, the Ctrl-Z before it goes too, but a missing one does no harm. In the
  // last case the tail is one byte short of a record, so it is kept as ordinary text together with
  // its Ctrl-Z.
  const Case cases[] = {
      {body + "\x1a" + record, shown, "a record"},
      {body + record, shown, "a record without its Ctrl-Z"},
      {body + "\x1a" + comments + withComments, shown, "a record with two comment lines"},
      // The record counts comment lines that are not there: the record alone is dropped.
      {body + "\x1a" + withComments, shown, "a record counting missing comments"},
      {body + "\x1a" + record.substr(0, 127), shown + "\x1a" + record.substr(0, 127),
       "127 bytes of a record are no record"},
  };
  for (const Case& c : cases) EXPECT_EQ(rendered(c.bytes), c.expected) << c.what;
}

// Each message is compared in full, so a change of wording in the parser has to be made here too.
// The hints common to several cases are built once below.
TEST(TemplateTest, RefusesFaultsNamingLineAndColumn) {
  struct Case {
    std::string bytes;
    std::string message;
  };
  const std::string unknownHint =
      " (the placeholders are name, count and place with 1 to 30, heading, date, files and "
      "period; \"{{\" writes \"{\")";
  const std::string unclosedHint =
      " (a placeholder ends with \"}\" on its line; \"{{\" writes \"{\")";
  const std::string widthHint =
      " (after \":\" come \"<\", \">\" or \"^\" and a width of 1 to 999, as in \"{name7:<17}\")";
  const std::string in = " in template \"TOP.TPL\" at ";
  // Lines and columns count from 1 and point at the brace at fault: in "{{name1}} x}" the doubled
  // braces take columns 1, 2, 8 and 9, and the stray one is in column 12. A long placeholder is
  // quoted up to 40 bytes, the brace and 39 letters, and a control byte is quoted as "\x01". A
  // place number of 11 digits, too large for 32 bits, is still named in full. Another "{" or a
  // line end before the "}" leaves the first brace unclosed. Widths with a leading zero are
  // refused, as are 0 and 1000.
  const Case cases[] = {
      {"Top\r\n  {nmae3}",
       "unknown placeholder \"{nmae3}\"" + in + "line 2, column 3" + unknownHint},
      {"{name}", "unknown placeholder \"{name}\"" + in + "line 1, column 1" + unknownHint},
      {"{names1}", "unknown placeholder \"{names1}\"" + in + "line 1, column 1" + unknownHint},
      {"{ name1 }", "unknown placeholder \"{ name1 }\"" + in + "line 1, column 1" + unknownHint},
      {"{na\x01me}", "unknown placeholder \"{na\\x01me}\"" + in + "line 1, column 1" + unknownHint},
      {"x{" + std::string(60, 'y') + "}", "unknown placeholder \"{" + std::string(39, 'y') +
                                              "\"..." + in + "line 1, column 2" + unknownHint},
      // Lines end at a lone CR, at CR LF and at a lone LF.
      {"a\rb\r\nc\nd{x}", "unknown placeholder \"{x}\"" + in + "line 4, column 2" + unknownHint},
      {"{name31}", "placeholder \"{name31}\"" + in +
                       "line 1, column 1 names place 31; the places "
                       "are 1 to 30"},
      {"ab{count0:>5}", "placeholder \"{count0:>5}\"" + in +
                            "line 1, column 3 names place 0; the "
                            "places are 1 to 30"},
      {"{place99999999999}",
       "placeholder \"{place99999999999}\"" + in +
           "line 1, column 1 names place 99999999999; the places are 1 to 30"},
      {"\n\n{name1", "unclosed \"{\"" + in + "line 3, column 1" + unclosedHint},
      {"{name1\r\n}", "unclosed \"{\"" + in + "line 1, column 1" + unclosedHint},
      {"{name1 {name2}", "unclosed \"{\"" + in + "line 1, column 1" + unclosedHint},
      {"{", "unclosed \"{\"" + in + "line 1, column 1" + unclosedHint},
      {"{{name1}} x}", "stray \"}\"" + in + "line 1, column 12 (\"}}\" writes \"}\")"},
      {"{name1}}", "stray \"}\"" + in + "line 1, column 8 (\"}}\" writes \"}\")"},
      {"{name7:17}",
       "bad width in placeholder \"{name7:17}\"" + in + "line 1, column 1" + widthHint},
      {"{name7:}", "bad width in placeholder \"{name7:}\"" + in + "line 1, column 1" + widthHint},
      {"{name7:<}", "bad width in placeholder \"{name7:<}\"" + in + "line 1, column 1" + widthHint},
      {"{name7:<0}",
       "bad width in placeholder \"{name7:<0}\"" + in + "line 1, column 1" + widthHint},
      {"{name7:<017}",
       "bad width in placeholder \"{name7:<017}\"" + in + "line 1, column 1" + widthHint},
      {"{name7:<1000}",
       "bad width in placeholder \"{name7:<1000}\"" + in + "line 1, column 1" + widthHint},
      {"{name7:=17}",
       "bad width in placeholder \"{name7:=17}\"" + in + "line 1, column 1" + widthHint},
      {"{date:<1x}",
       "bad width in placeholder \"{date:<1x}\"" + in + "line 1, column 1" + widthHint},
  };
  for (const Case& c : cases) {
    // Only parse is called: a faulty template must be refused before there are values to fill in.
    EXPECT_EQ(failureOf([&] { Template::parse(c.bytes, "TOP.TPL"); }), c.message) << c.bytes;
  }
}

TEST(TemplateTest, WidestWidthIsTaken) {
  // 999 is the upper limit: 989 blanks and the 10 bytes of the name.
  EXPECT_EQ(rendered("{name1:>999}"), std::string(989, ' ') + "ROCKET.ZIP");
}

// A template of a web page gets its values as escaped UTF-8; its own bytes stay as written.
TEST(TemplateTest, HtmlTemplateEscapesItsValues) {
  rank::TopValues values = fourPlaces();
  // Eleven bytes in CP437, where 0x81 is a u with diaeresis. The width of 12 counts these bytes
  // and not the longer escaped text, so one blank is added after the name.
  values.ranked[0].name = "<b>&\"'\x81.ZIP";
  values.heading = "Caf\x82 <Top>";
  // The e with acute accent at the end is UTF-8 already and belongs to the template, so it is not
  // converted again; the 0x82 in the heading is a value and becomes the same two bytes.
  EXPECT_EQ(rendered("<td class=\"n\">{name1:<12}</td><th>{heading}</th>\xc3\xa9", values,
                     TemplateForm::kHtml),
            "<td class=\"n\">&lt;b&gt;&amp;&quot;&#39;\xc3\xbc.ZIP </td>"
            "<th>Caf\xc3\xa9 &lt;Top&gt;</th>\xc3\xa9");
}

// The extension decides, in upper or lower case, and folders before the name play no part.
// "html.txt" is text because its extension is txt.
TEST(TemplateTest, FormFollowsTheFileName) {
  EXPECT_EQ(bulletin::templateFormOf("pages/050-top.HTML"), TemplateForm::kHtml);
  EXPECT_EQ(bulletin::templateFormOf("top.htm"), TemplateForm::kHtml);
  EXPECT_EQ(bulletin::templateFormOf("top.xjs"), TemplateForm::kHtml);
  EXPECT_EQ(bulletin::templateFormOf("TOPDL.ANS"), TemplateForm::kText);
  EXPECT_EQ(bulletin::templateFormOf("html.txt"), TemplateForm::kText);
}

// The examples shipped for each board package are templates the program takes.
TEST(TemplateTest, ExampleTemplatesRender) {
  rank::TopValues values = fourPlaces();
  // Fills places 5 to 30 with falling counts, 95 down to 70, so that an example using any of the
  // 30 places has a value for it.
  for (int k = 5; k <= 30; ++k) {
    values.ranked.push_back(
        {"FILE" + std::to_string(k) + ".ZIP", std::to_string(100 - k), 100.0 - k, std::nullopt});
  }
  int examples = 0;
  for (const auto& entry : std::filesystem::directory_iterator(
           std::filesystem::path(ZELVORIN_SOURCE_DIR) / "examples" / "templates")) {
    std::string name = entry.path().filename().string();
    if (name == "README.md") continue;
    examples += 1;
    std::string bytes = testing_support::readFile(entry.path().string());
    std::string out;
    // failureOf gives "(no failure)" when nothing is thrown; otherwise the parser's own message
    // appears in the test's report, next to the file name.
    EXPECT_EQ(failureOf([&] {
                out = Template::parse(bytes, name, bulletin::templateFormOf(name)).render(values);
              }),
              "(no failure)")
        << name;
    EXPECT_NE(out.find("ROCKET.ZIP"), std::string::npos) << name;
  }
  // Without a lower bound, a folder holding no templates would let the loop pass without checking
  // anything.
  EXPECT_GE(examples, 6);
}

}  // namespace
