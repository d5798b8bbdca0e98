#pragma once
// What a reader read past in a damaged recording (rawfile/recording_warnings.hpp), on the
// tool's standard error: with --diagnostics that is the diagnostics window and the error
// log, so the warning is seen beside everything else the run says.
//
//   show_reader_warnings(std::cerr, listing.warnings);   // "pravex: warning: R.RAW: control block ..."
#include <ostream>
#include <vector>

#include "common/outcome.hpp"

namespace pravex::gui {

void show_reader_warnings(std::ostream& err, const std::vector<common::Outcome>& warnings);

}  // namespace pravex::gui
