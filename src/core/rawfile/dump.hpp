#pragma once
// The diagnostic dump of raw recordings: a folder's listing with its trace lines, and the
// headers, summary and control records of single recordings.  Everything goes to `out`
// except the readers' own trace lines, which go to standard output.
//
//   dump_folder(std::cout, env.RAWPATH / "AB123");   // the listed recordings, then the first in detail
//   if (auto done = dump_file(std::cout, path); !done) std::cerr << done.message() << '\n';

#include <filesystem>
#include <ostream>

#include "common/outcome.hpp"

namespace pravex::rawfile {

// Lists the client folder `folder` with rawlist (trace lines on) and prints the lines, the
// number of paths and the paths.  With `first_details`, then prints the summary of the
// first listed recording and each of its control records.  Returns the number listed.
std::size_t dump_folder(std::ostream& out, const std::filesystem::path& folder, bool first_details = true);

// One recording: its summary, channel parameters, decoded RawHeader, and for each channel
// its ChannelHeader and the DataBlockHeader of its first block.  The cause, naming the
// file, when it cannot be opened, is no recording or its control chain is damaged (the
// headers are still printed then).
common::Outcome dump_file(std::ostream& out, const std::filesystem::path& file);

// The summary of a recording and every control record: size, code ("%4x"), time, payload.
// The cause when the recording cannot be summarised or its records read.
common::Outcome dump_records(std::ostream& out, const std::filesystem::path& file);

}  // namespace pravex::rawfile
