/*
 * Renders one set of top values into the extra outputs. The constructor reads and parses the
 * templates, so one that fails does so before write() opens an output. write() then renders each
 * result and hands it to writeOutput(). Templates go first, then the page, then the JSON, the same
 * order outputs() gives.
 */
#include "bulletin/top_outputs.h"

#include "bulletin/web/html_page.h"
#include "bulletin/web/json_top.h"
#include "system/files/files.h"

namespace bulletin {
namespace {

// A template is a screen or a page the sysop drew; a file far larger is not one.
constexpr std::size_t kMostTemplateBytes = 16 << 20;

void writeOutput(sys::Services& services, std::string_view name, std::string_view role,
                 const std::string& bytes) {
  // The outputs share file number 1, so each is closed before the next is opened.
  sys::Files& files = services.files;
  files.openForWriting(1, name, sys::Files::Writing::kReplaceWhole, role);
  files.writeText(1, bytes);
  files.closeFile(1);
}

}  // namespace

std::vector<std::pair<std::string_view, std::string>> TopOutputNames::outputs() const {
  std::vector<std::pair<std::string_view, std::string>> named;
  for (const Drawn& output : drawn) named.emplace_back(kTemplateOutputRole, output.outputName);
  if (!htmlPage.empty()) named.emplace_back(kHtmlPageRole, htmlPage);
  if (!jsonFile.empty()) named.emplace_back(kJsonFileRole, jsonFile);
  return named;
}

TopOutputs::TopOutputs(sys::Files& files, TopOutputNames names) : names_(std::move(names)) {
  // The loop uses names_, since the initializer has already moved from names.
  for (const TopOutputNames::Drawn& output : names_.drawn) {
    std::string bytes = files.readWhole(output.templateName, kTemplateRole, kMostTemplateBytes);
    // A template "top.txt" with the output "top.html" is parsed as HTML, because of its output's
    // name.
    bool web = templateFormOf(output.templateName) == TemplateForm::kHtml ||
               templateFormOf(output.outputName) == TemplateForm::kHtml;
    templates_.push_back(Template::parse(bytes, output.templateName,
                                         web ? TemplateForm::kHtml : TemplateForm::kText));
  }
}

void TopOutputs::write(sys::Services& services, const rank::TopValues& values) const {
  // templates_[k] was parsed from names_.drawn[k]; the two lists must keep the same order and
  // length.
  for (std::size_t k = 0; k < templates_.size(); ++k) {
    writeOutput(services, names_.drawn[k].outputName, kTemplateOutputRole,
                templates_[k].render(values));
  }
  if (!names_.htmlPage.empty()) {
    writeOutput(services, names_.htmlPage, kHtmlPageRole, htmlPage(values));
  }
  if (!names_.jsonFile.empty()) {
    writeOutput(services, names_.jsonFile, kJsonFileRole, jsonTop(values));
  }
}

}  // namespace bulletin
