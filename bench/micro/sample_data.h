// Listing text and work-file records made up for the benchmarks, the same on every run.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace bench {

// The lines of a listing of `files` files, without line ends: area headings, entry lines,
// continuation lines and download lines, laid out as boards print them.
std::vector<std::string> listingLines(std::size_t files);

// The lines joined, each ended by CR LF.
std::string withLineEnds(const std::vector<std::string>& lines);

// `records` record lines of the form "NAME        ",COUNT with CR LF.
std::string recordLines(std::size_t records);

// Download counts spread like a board's: most small, a few up to 99,999.
std::vector<float> counts(std::size_t n);

}  // namespace bench
