/*
 * Shows the preference code's complaints about stored values in an error box, directly or through
 * a callback.
 */
#include "gui/common/config_error_box.hpp"

#include <QPointer>

#include "gui/common/message_dialog.hpp"
#include "gui/common/suite_text.hpp"

namespace pravex::gui {

void saywhy(QWidget* root, std::string_view value, std::string_view comment) {
  const std::string text = config::saywhy_message(value, comment);
  show_message(root, MessageKind::error, suite_text(kConfigErrorTitle), suite_text(text));
}

config::SayWhy saywhy_for(QWidget* root) {
  // A report may arrive after root is destroyed; the guard then yields null instead of a dangling
  // pointer.
  QPointer<QWidget> guard(root);
  return [guard](std::string_view value, std::string_view comment, const config::StreamValue&, std::string_view) {
    saywhy(guard.data(), value, comment);
  };
}

}  // namespace pravex::gui
