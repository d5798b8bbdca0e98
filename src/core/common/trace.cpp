/*
 * Supplies the standard output trace, or an empty one when the level is below the threshold.
 */
#include "common/trace.hpp"

#include <iostream>

namespace pravex::common {

Trace stdout_trace() {
  return [](std::string_view line) { std::cout << line << '\n'; };
}

Trace trace_for_level(int level, int threshold) { return level >= threshold ? stdout_trace() : Trace{}; }

}  // namespace pravex::common
