#pragma once
// Diagnostic trace lines.  A reader takes a Trace and calls it with one line at a time;
// an empty Trace means no tracing, and results never depend on it.  The suite's numeric
// diagnostic levels (`why`, `prt`) map onto it through trace_for_level.
//
//   const Trace trace = trace_for_level(why, 2);   // stdout_trace() when why >= 2, else none
//   if (trace) trace("rawcb: 12 records");
//   const Trace collect = [&lines](std::string_view line) { lines.emplace_back(line); };   // tests

#include <functional>
#include <string_view>

namespace pravex::common {

using Trace = std::function<void(std::string_view line)>;

// Writes each line to standard output followed by a line end.
Trace stdout_trace();

// stdout_trace() when `level` reaches `threshold`, else no trace.
Trace trace_for_level(int level, int threshold = 1);

}  // namespace pravex::common
