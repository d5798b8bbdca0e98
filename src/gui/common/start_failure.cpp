#include "gui/common/start_failure.hpp"

#include "gui/common/message_dialog.hpp"

namespace pravex::gui {

int report_start_failure(std::ostream& err, const QString& title, const QString& lead, const std::string& cause,
                         QWidget* parent) {
  err << "pravex: " << cause << '\n';
  show_message(parent, MessageKind::error, title, lead + QLatin1Char('\n') + QString::fromLocal8Bit(cause));
  return 1;
}

}  // namespace pravex::gui
