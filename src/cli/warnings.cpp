/*
 * Writes one line per warning in the order given, and nothing for an empty list.
 */
#include "cli/warnings.hpp"

#include <iostream>

namespace pravex::cli {

void print_warnings(std::string_view command, const std::vector<common::Outcome>& warnings) {
  for (const common::Outcome& w : warnings) std::cerr << command << ": warning: " << w.message() << '\n';
}

}  // namespace pravex::cli
