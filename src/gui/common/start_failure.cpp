/*
 * Reports a failed start twice, first as a line on the error stream and then in a message box, and
 * hands back 1 as the exit status; the two overloads differ in how the cause becomes text.
 */
#include "gui/common/start_failure.hpp"

#include "gui/common/message_dialog.hpp"
#include "gui/common/suite_text.hpp"

namespace pravex::gui {

namespace {

void show_start_failure(const ShowMessage& show, QWidget* parent, const QString& title, const QString& text) {
  if (show)
    show(parent, MessageKind::error, title, text);
  else
    show_message(parent, MessageKind::error, title, text);
}

}  // namespace

int report_start_failure(std::ostream& err, const QString& title, const QString& lead, const std::string& cause,
                         QWidget* parent, const ShowMessage& show) {
  err << "pravex: " << cause << '\n';
  show_start_failure(show, parent, title, lead + QLatin1Char('\n') + QString::fromLocal8Bit(cause));
  return 1;
}

int report_start_failure(std::ostream& err, const QString& title, const QString& lead, const common::Outcome& cause,
                         QWidget* parent, const ShowMessage& show) {
  err << "pravex: " << cause.message() << '\n';
  // outcome_text() decodes the file and the sentence separately, which a single decoding of
  // message() could not do.
  show_start_failure(show, parent, title, lead + QLatin1Char('\n') + outcome_text(cause));
  return 1;
}

}  // namespace pravex::gui
