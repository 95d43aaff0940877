/*
 * Makes a listing line by line out of one random generator that the caller hands in. Each line is
 * drawn as a plain or an odd one, sometimes has bytes replaced, and then gets its line end. Every
 * choice takes numbers from the same generator in turn, so in one build the same state and
 * arguments give the same bytes, and a draw added or left out changes what follows it.
 */
#include "support/random_listing.h"

#include <string_view>
#include <vector>

namespace testing_support {
namespace {

// Keeps a reference to the caller's generator, which moves on with the draws and must outlive this
// object.
class Draw {
 public:
  explicit Draw(std::mt19937& random) : random_(random) {}

  // Gives 0 to n - 1; for n of 0 it gives 0 and takes nothing from the generator.
  std::size_t below(std::size_t n) { return n == 0 ? 0 : random_() % n; }
  // Both bounds can come up: between(1, 14) is 1 plus 0 to 13. `low` must not exceed `high`, or
  // the unsigned difference wraps round.
  std::size_t between(std::size_t low, std::size_t high) { return low + below(high - low + 1); }
  // The draw is 0 to 99, so 0 is never true and 100 always is. A number is taken in both cases.
  bool percent(int p) { return static_cast<int>(below(100)) < p; }
  template <typename T>
  const T& oneOf(const std::vector<T>& choices) {
    return choices[below(choices.size())];
  }

  // Picks single characters, not words, so the text may hold runs of blanks and may begin or end
  // with a blank or a hyphen.
  std::string text(std::size_t length) {
    static const std::string kWords = "new utility for dos vga game door chess editor add-on the ";
    std::string result;
    while (result.size() < length) result += kWords[below(kWords.size())];
    return result;
  }

 private:
  std::mt19937& random_;
};

std::string blanks(std::size_t n) { return std::string(n, ' '); }

// Cut to the 12 characters of an 8.3 name, which can cut the extension: "ABCDEFGH", 57 and ".ZIP"
// give "ABCDEFGH57.Z".
std::string fileName(Draw& draw) {
  static const std::vector<std::string> kStems = {"ROCKET",   "TILES",   "A",
                                                  "ABCDEFGH", "Q\"UOTE", "DEMO"};
  static const std::vector<std::string> kExtensions = {".ZIP", ".ARC", "", ".LZH", ".\"X"};
  std::string name = draw.oneOf(kStems) + std::to_string(draw.below(100)) + draw.oneOf(kExtensions);
  return name.substr(0, 12);
}

// Short names are padded to 12, so the size starts in the same column whatever the name. One line
// in five is indented as a whole, which shifts all its columns.
std::string entryLine(Draw& draw) {
  std::string name = fileName(draw);
  name += blanks(name.size() < 12 ? 12 - name.size() : 0);
  std::string line = blanks(draw.percent(20) ? draw.between(1, 14) : 0) + name;
  line += blanks(2) + std::to_string(draw.between(1000, 9999999));
  line += blanks(2) + "09-14-92" + blanks(2) + draw.text(draw.between(5, 45));
  return line;
}

// A plain count has a blank in front up to 9999 and none from five digits on: 42 gives " 42",
// 12345 gives "12345". Half the plain counts are drawn below 10, so that small ones are frequent.
std::string countText(Draw& draw, int oddPercent, bool failures) {
  if (draw.percent(oddPercent)) {
    static const std::vector<std::string> kOdd = {
        "",     "     7", " 123456", " abc",   "&H1F",        " 1 2",
        "12.5", " -3",    "\t9",     "00012",  " 5%",         "1E3",
        "   ",  " 99999", " 12345",  "123456", " 1234567890", "1234567 8"};
    // Beyond the largest single-precision number, about 3.4E+38. The draw is made only when
    // `failures` is true, so that flag also changes what is drawn afterwards.
    if (failures && draw.percent(3)) return "1E+39";
    return draw.oneOf(kOdd);
  }
  std::size_t count = draw.percent(50) ? draw.below(10) : draw.below(100000);
  return count >= 10000 ? std::to_string(count) : " " + std::to_string(count);
}

// Indent, marker and count are each odd or plain on their own. With `oddPercent` at 10, all three
// are drawn plain in 0.9 x 0.9 x 0.9, about 73 of 100 lines.
std::string downloadLine(Draw& draw, int oddPercent, bool failures) {
  std::string indent = blanks(31);
  if (draw.percent(oddPercent)) {
    // The last choice puts an entry in front of the marker, so that both stand on one line.
    static const std::vector<std::string> kIndents = {"", "\t", blanks(12), blanks(40),
                                                      "DEMO.ZIP      1024  09-01-92  "};
    indent = draw.oneOf(kIndents);
  }
  std::string marker = "# Downloads:";
  if (draw.percent(oddPercent)) {
    static const std::vector<std::string> kMarkers = {
        "# downloads:", "#  Downloads:", "## Downloads:",
        "#Downloads:",  "# Downloads",   "# # Downloads:"};
    marker = draw.oneOf(kMarkers);
  }
  return indent + marker + countText(draw, oddPercent, failures);
}

// Out of ten lines, on average two are entries, three descriptions and two download lines, with
// one each of the other three kinds. `oddPercent` reaches only the download lines here.
std::string plainLine(Draw& draw, int oddPercent, bool failures) {
  switch (draw.below(10)) {
    case 0:
    case 1:
      return entryLine(draw);
    case 2:
    case 3:
    case 4:
      return blanks(32) + draw.text(draw.between(10, 40));
    case 5:
    case 6:
      return downloadLine(draw, oddPercent, failures);
    case 7:
      return blanks(draw.between(20, 34)) + "- " + draw.text(draw.between(40, 60));
    case 8:
      return draw.percent(50) ? std::string(78, '-') : blanks(20) + "Area 3: Games";
    default:
      return draw.percent(50) ? "" : draw.text(draw.between(0, 120));
  }
}

// The six kinds are equally likely. They include a marker far behind the start of a long line, a
// "#" that begins no marker, bytes above 0x7F and a lone hyphen.
std::string oddLine(Draw& draw, bool failures) {
  switch (draw.below(6)) {
    case 0:
      // Longer than a block of the line scan.
      return draw.text(draw.between(4000, 9000)) + " - # Downloads: 4";
    case 1:
      // One byte over 32,767, the length past which a scan fails.
      if (failures && draw.percent(20)) return draw.text(32768);
      return blanks(draw.between(0, 70)) + "#" + draw.text(draw.between(0, 60));
    case 2:
      return "\xB3 \xDA\xC4\xBF \x80\xFF" + draw.text(draw.between(40, 70)) + "-";
    case 3:
      return blanks(draw.between(45, 60)) + "-";
    case 4:
      return "\t" + entryLine(draw);
    default:
      return std::string(draw.between(1, 3), '#') + " Downloads: 77";
  }
}

std::string lineEnd(Draw& draw, int oddPercent) {
  if (!draw.percent(oddPercent)) return "\r\n";
  // The empty end joins the line to the next one, and the last choice adds an empty line, so the
  // listing may not have as many lines as were asked for.
  static const std::vector<std::string> kEnds = {"\r", "\n", "\n\r", "\r\r\n", "", "\r\n\r\n"};
  return draw.oneOf(kEnds);
}

// A few bytes of the line replaced by zero bytes, Ctrl-Z or an LF.
void spoil(Draw& draw, std::string& line, bool ctrlZ) {
  if (line.empty()) return;
  // The zero byte stands twice to come up twice as often. With Ctrl-Z turned into zero as well, it
  // makes up three draws in five.
  static const std::vector<char> kBytes = {'\0', '\0', '\n', '\r', '\x1A'};
  std::size_t times = draw.between(1, 3);
  for (std::size_t i = 0; i < times; ++i) {
    char byte = draw.oneOf(kBytes);
    if (byte == '\x1A' && !ctrlZ) byte = '\0';
    line[draw.below(line.size())] = byte;
  }
}

}  // namespace

std::string randomListing(std::mt19937& random, std::size_t lines, int oddPercent, bool failures) {
  Draw draw(random);
  std::string listing;
  // Now and then the byte-order mark an editor puts first: UTF-8's, or UTF-16's.
  static const std::vector<std::string> kMarks = {"\xEF\xBB\xBF", "\xFF\xFE", "\xFE\xFF"};
  // Whole-number division: an `oddPercent` of 20 gives a mark in 10 of 100 listings and odd lines
  // at 5 of 100, while one below 4 gives no odd or spoiled lines at all.
  if (draw.percent(oddPercent / 2)) listing = draw.oneOf(kMarks);
  for (std::size_t i = 0; i < lines; ++i) {
    std::string line = draw.percent(oddPercent / 4) ? oddLine(draw, failures)
                                                    : plainLine(draw, oddPercent, failures);
    // Done before the line end is added, so the end itself stays as it was drawn.
    if (draw.percent(oddPercent / 4)) spoil(draw, line, draw.percent(10));
    listing += line + lineEnd(draw, oddPercent);
  }
  return listing;
}

}  // namespace testing_support
