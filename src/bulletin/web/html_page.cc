/*
 * Builds the page from top to bottom in one string and returns it, leaving the writing to the
 * caller. The heading, date, names and counts go through htmlText() before they join the markup.
 * Title and date are prepared first because each is used twice.
 */
#include "bulletin/web/html_page.h"

#include "text/html_text.h"

namespace bulletin {
namespace {

// The heading without its outer blanks; a page without one is named for what it shows.
std::string pageTitle(const std::string& heading) {
  // An empty heading and one of blanks alone both give npos here and get the fixed title.
  std::size_t first = heading.find_first_not_of(' ');
  if (first == std::string::npos) return "Most downloaded files";
  // For "  Top 10 " first is 2 and the last non-blank is 7, so 7 + 1 - 2 = 6 characters are kept.
  return text::htmlText(heading.substr(first, heading.find_last_not_of(' ') + 1 - first));
}

}  // namespace

std::string htmlPage(const rank::TopValues& values) {
  const std::string title = pageTitle(values.heading);
  const std::string date = text::htmlText(rank::isoDate(values));
  std::string page =
      "<!DOCTYPE html>\n"
      "<html lang=\"en\">\n"
      "<head>\n"
      "<meta charset=\"utf-8\">\n"
      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
      "<meta name=\"generator\" content=\"Zelvorin\">\n";
  page += "<title>" + title + "</title>\n";
  page +=
      "<link rel=\"stylesheet\" href=\"zelvorin.css\">\n"
      "</head>\n"
      "<body class=\"zelvorin\">\n"
      "<main>\n"
      "<table class=\"zelvorin-top\">\n";
  page += "<caption>" + title + "</caption>\n";
  page +=
      "<thead>\n"
      "<tr><th class=\"place\" scope=\"col\">Place</th><th class=\"name\" scope=\"col\">File</th>"
      "<th class=\"count\" scope=\"col\">Downloads</th></tr>\n"
      "</thead>\n"
      "<tbody>\n";
  // Places are the positions in ranked, counted from 1; with nothing ranked the table body stays
  // empty.
  for (std::size_t k = 0; k < values.ranked.size(); ++k) {
    const rank::RankedFile& file = values.ranked[k];
    page += "<tr><td class=\"place\">" + std::to_string(k + 1) + "</td>";
    page += "<td class=\"name\">" + text::htmlText(file.name) + "</td>";
    page += "<td class=\"count\">" + text::htmlText(file.count) + "</td></tr>\n";
  }
  page +=
      "</tbody>\n"
      "</table>\n";
  // What the top covers, below the table.
  page += "<p class=\"zelvorin-facts\">Period: <span class=\"period\">" + rank::periodText(values) +
          "</span>";
  // C2 B7 is the middle dot in UTF-8, the charset declared above. The blank after it also ends the
  // hex escape.
  page += " \xC2\xB7 Files read: <span class=\"files\">" + std::to_string(values.files) + "</span>";
  page += " \xC2\xB7 Date: <time datetime=\"" + date + "\">" + date + "</time></p>\n";
  page +=
      "</main>\n"
      "</body>\n"
      "</html>\n";
  return page;
}

}  // namespace bulletin
