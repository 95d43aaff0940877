// Boards whose counts tie get a full top 30: the thinning stops before a pass that would keep
// fewer than 30 files, and the files then left (more than 200 of them) are ranked by the first 30
// steps of the selection sort. Each case runs the whole program, with the built-in COPY (which goes
// straight to the last pass) and with a COMSPEC that runs every pass and types no preview, so
// that the last screen shows the progress rows.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "bulletin/expected_bulletin.h"
#include "support/host.h"
#include "support/listing_builder.h"
#include "support/program_run.h"
#include "support/temp_dir.h"

namespace {

using namespace testing_support;

using Files = std::vector<std::pair<std::string, int>>;  // name, count, in listing order

// The 30 places of `files` as the selection sort over all of them gives them: each step takes
// the first file of the largest count from its place on and exchanges it with the one there.
expected_bulletin::Places placesOf(Files files) {
  for (std::size_t i = 0; i < files.size() && i < 30; ++i) {
    std::size_t best = i;
    for (std::size_t j = i + 1; j < files.size(); ++j) {
      if (files[j].second > files[best].second) best = j;
    }
    std::swap(files[i], files[best]);
  }
  expected_bulletin::Places places;
  for (int p = 1; p <= 30; ++p) {
    std::string name = p <= static_cast<int>(files.size()) ? files[p - 1].first : "";
    std::string count =
        p <= static_cast<int>(files.size()) ? std::to_string(files[p - 1].second) : "0";
    places.name[p] = name + std::string(18 - name.size(), ' ');
    places.count[p] = count + std::string(5 - count.size(), ' ');
  }
  return places;
}

Files withCountsAtLeast(const Files& files, int threshold) {
  Files kept;
  for (const auto& file : files) {
    if (file.second >= threshold) kept.push_back(file);
  }
  return kept;
}

std::string listingOf(const Files& files) {
  std::vector<std::pair<std::string, std::string>> texts;
  for (const auto& [name, count] : files) texts.push_back({name, std::to_string(count)});
  return testing_support::listingOf(texts);
}

int lines(const std::string& bytes) {
  return static_cast<int>(std::count(bytes.begin(), bytes.end(), '\n'));
}

std::vector<std::string> screenRows(const std::string& plainScreen) {
  std::vector<std::string> rows;
  std::size_t start = 0;
  while (start < plainScreen.size()) {
    std::size_t end = plainScreen.find('\n', start);
    if (end == std::string::npos) end = plainScreen.size();
    rows.push_back(plainScreen.substr(start, end - start));
    start = end + 1;
  }
  rows.resize(25);
  return rows;
}

struct Case {
  const char* what;
  Files files;
  int passes;     // thinning passes that run
  int threshold;  // the count from which files stay in file1.dat, after the passes
};

std::vector<Case> cases() {
  std::vector<Case> all;
  {
    // 201 files that all have 7 downloads: six passes keep all of them, the pass to 8 would keep
    // none.
    Files files;
    for (int i = 0; i < 201; ++i) files.push_back({"TIED" + std::to_string(i) + ".ZIP", 7});
    all.push_back({"201 files tied at 7", files, 6, 7});
  }
  {
    // A young board: 20 files with 40 to 90 downloads, 350 with 2 and 1,130 with 0 or 1. One pass
    // keeps 370; the next would keep 20.
    Files files;
    int popular = 0, twos = 0, rest = 0;
    for (int i = 0; i < 1500; ++i) {
      if (i % 75 == 3 && popular < 20) {
        files.push_back({"HOT" + std::to_string(popular) + ".ZIP", 40 + (popular * 53) % 51});
        ++popular;
      } else if (i % 4 == 1 && twos < 350) {
        files.push_back({"TWO" + std::to_string(twos++) + ".ZIP", 2});
      } else if (rest < 1130) {
        files.push_back({"NEW" + std::to_string(rest) + ".ZIP", rest % 2});
        ++rest;
      }
    }
    all.push_back({"a young board", files, 1, 2});
  }
  {
    // A board whose 5,000 files have no downloads yet: no pass, 30 files with 0.
    Files files;
    for (int i = 0; i < 5000; ++i) files.push_back({"ZERO" + std::to_string(i) + ".ZIP", 0});
    all.push_back({"a board of zeros", files, 0, 1});
  }
  return all;
}

TEST(FullTopListTest, TiedCountsStillFillThe30Places) {
  for (const Case& c : cases()) {
    SCOPED_TRACE(c.what);
    Files ranked = c.passes == 0 ? c.files : withCountsAtLeast(c.files, c.threshold);
    expected_bulletin::Places places = placesOf(ranked);
    for (bool everyPass : {false, true}) {
      if (everyPass && hostIsWindows()) continue;  // an sh script stands for COMSPEC
      SCOPED_TRACE(everyPass ? "COMSPEC, every pass" : "built-in COPY");
      TempDir dir;
      writeFile(dir / "files.lst", listingOf(c.files));
      writeFile(dir / "cfg.txt", configText("files.lst", "Top downloads", "ansi.bbs", "plain.bbs"));
      std::map<std::string, std::string> environment;
      if (everyPass) {
        // Copies as COPY does, and shows no preview, so that the progress rows stay on screen.
        std::string comspec = dir / "comspec.sh";
        writeFile(comspec,
                  "#!/bin/sh\nset -- $2\nif [ \"$1\" = copy ]; then cp \"$2\" \"$3\" && echo "
                  "'        1 file(s) copied'; fi\n");
        chmod(comspec.c_str(), 0755);
        environment["COMSPEC"] = comspec;
      }
      ProgramResult result = runZelvorin(dir.path(), {"cfg.txt"}, environment);
      EXPECT_EQ(result.exitStatus, 0);
      EXPECT_EQ(result.standardError, "");
      EXPECT_EQ(
          readFile(dir / "plain.bbs"),
          expected_bulletin::crlfJoined(expected_bulletin::plainLines("Top downloads", places)));
      EXPECT_EQ(
          readFile(dir / "ansi.bbs"),
          expected_bulletin::crlfJoined(expected_bulletin::ansiLines("Top downloads", places)));
      // file1.dat as the last pass that ran left it, file2.dat only where one ran.
      EXPECT_EQ(lines(readFile(dir / "file1.dat")), static_cast<int>(ranked.size()));
      EXPECT_EQ(fileExists(dir / "file2.dat"), c.passes > 0);
      if (c.passes > 0) {
        EXPECT_EQ(readFile(dir / "file2.dat"), readFile(dir / "file1.dat"));
      }
      if (!everyPass) continue;
      std::vector<std::string> rows = screenRows(result.standardOutput);
      EXPECT_EQ(rows[6], "Downloaded files found =  " + std::to_string(c.files.size()));
      EXPECT_EQ(rows[8], "Working .....");
      EXPECT_EQ(rows[9], "Percent Complete .....  100");
      EXPECT_EQ(rows[14], c.passes > 0 ? "Thinning files....." : "");
      EXPECT_EQ(rows[19], c.passes > 0 ? "        1 file(s) copied" : "");
    }
  }
}

}  // namespace
