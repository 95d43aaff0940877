#include "rank/listing_scanner.h"

#include "rank/work_files.h"
#include "run/screen_layout.h"
#include "text/number_form.h"
#include "text/parse_number.h"
#include "text/record_line.h"

namespace rank {
namespace {

std::string_view withoutLeadingBlanks(std::string_view line) {
  std::size_t start = line.find_first_not_of(' ');
  return start == std::string_view::npos ? std::string_view() : line.substr(start);
}

}  // namespace

LineMeaning examineLine(std::string_view line) {
  LineMeaning meaning;
  std::string_view trimmed = withoutLeadingBlanks(line);
  if (trimmed.size() > kEntryLineThreshold && line.find('-') != std::string_view::npos) {
    meaning.entry = true;
    meaning.name = withoutLeadingBlanks(line.substr(0, kNameWidth));
  }
  if (line.find(kDownloadMarker) != std::string_view::npos) {
    meaning.download = true;
    if (trimmed.size() >= kCountStart) {
      meaning.countText = trimmed.substr(kCountStart - 1, kCountWidth);
    }
  }
  return meaning;
}

float scanListing(text::Services& services, const std::string& listingPath) {
  namespace layout = run::layout;
  text::Console& console = services.console;
  text::Files& files = services.files;
  console.locate(layout::kScanning.row, 1);
  console.writeLine(layout::kScanning.text);

  files.openForReading(1, listingPath, "listing");
  files.openForWriting(2, kRecordFile);
  ScannerState state;
  std::string counter;
  while (!files.atEnd(1)) {
    std::string line = files.readLine(1);
    LineMeaning meaning = examineLine(line);
    if (meaning.entry) state.currentName.assign(meaning.name);
    if (!meaning.download) continue;
    state.downloadsFound += 1;
    console.setColor(layout::kDownloadsFound.foreground, layout::kBackground);
    console.locate(layout::kDownloadsFound.row, 1);
    console.writeText(layout::kDownloadsFound.text);
    counter.clear();
    text::appendPrintForm(counter, state.downloadsFound);
    console.writeLine(counter);
    float count = text::parseSingle(meaning.countText);
    text::writeRecord(files.writer(2), {state.currentName, count});
  }
  files.closeFile(1);
  files.closeFile(2);
  return state.downloadsFound;
}

}  // namespace rank
