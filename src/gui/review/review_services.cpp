#include "gui/review/review_services.hpp"

#include "gui/common/message_dialog.hpp"

namespace pravex::gui {

ReviewServices review_services(int rewards, config::TraceDisplay display) {
  ReviewServices s;
  s.display = std::move(display);
  // What the first page needs; the window reads the rest on other threads.
  s.load = [rewards](const std::filesystem::path& recording) { return review::open_review(recording, rewards); };
  s.show_error = [](QWidget* parent, const QString& title, const QString& text) {
    show_message(parent, MessageKind::error, title, text);
  };
  return s;
}

}  // namespace pravex::gui
