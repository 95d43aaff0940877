// The outputs of the top that the options ask for besides the bulletins: the sysop's templates
// filled in, the web page and the JSON file. The templates are read and checked before the
// screen is cleared; each output is written whole, to be replaced together with the bulletins.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "bulletin/template.h"
#include "rank/top_values.h"
#include "system/files/files.h"
#include "system/services.h"

namespace bulletin {

// How messages name the files of these outputs.
inline constexpr std::string_view kTemplateRole = "template";
inline constexpr std::string_view kTemplateOutputRole = "template output";
inline constexpr std::string_view kHtmlPageRole = "HTML page";
inline constexpr std::string_view kJsonFileRole = "JSON file";

// What the options name: each template with the output it fills, the web page and the JSON file
// (empty for none), as the sysop wrote them.
struct TopOutputNames {
  struct Drawn {
    std::string templateName;
    std::string outputName;
  };
  std::vector<Drawn> drawn;
  std::string htmlPage;
  std::string jsonFile;

  bool empty() const { return drawn.empty() && htmlPage.empty() && jsonFile.empty(); }
  // Every output as (role, name), in the order they are written.
  std::vector<std::pair<std::string_view, std::string>> outputs() const;
};

class TopOutputs {
 public:
  // Reads and parses each template of `names` (its SAUCE record dropped). A template that cannot
  // be read, or whose placeholders are not right, is a Failure that names it (and the line and
  // column). A template that is a web page, or whose output is one (a name that ends in ".htm",
  // ".html" or ".xjs"), gets its values in UTF-8, escaped.
  TopOutputs(sys::Files& files, TopOutputNames names);

  bool empty() const { return names_.empty(); }

  // Writes each output filled with `values`, whole, for the output set to put in place with the
  // bulletins.
  void write(sys::Services& services, const rank::TopValues& values) const;

 private:
  TopOutputNames names_;
  std::vector<Template> templates_;  // one for each of names_.drawn
};

}  // namespace bulletin
