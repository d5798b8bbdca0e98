/*
 * Prints each warning's message on its own prefixed line, in the vector's order.
 */
#include "gui/common/reader_warnings.hpp"

namespace pravex::gui {

void show_reader_warnings(std::ostream& err, const std::vector<common::Outcome>& warnings) {
  for (const common::Outcome& w : warnings) err << "pravex: warning: " << w.message() << '\n';
}

}  // namespace pravex::gui
