#pragma once
// The charts' outside effects as replaceable calls: the boxes that say why a chart cannot
// be shown, and the windows a chart opens beside itself (its "Report…" buttons).  The
// reports draw charts, so the charts cannot know them; whoever opens a chart hands them
// in, and an unset one leaves its button out.  Tests replace entries.

#include <QWidget>
#include <filesystem>
#include <functional>
#include <string>

#include "gui/common/message_dialog.hpp"
#include "gui/common/start_failure.hpp"

namespace pravex::gui::charts {

struct ChartServices {
  // Tells the user why a chart cannot be shown, or what it leaves out: a message box.
  ShowMessage tell = [](QWidget* parent, MessageKind kind, const QString& title, const QString& text) {
    show_message(parent, kind, title, text);
  };
  // The session report dialog of a recording.
  std::function<void(QWidget* parent, const std::filesystem::path& recording)> session_report;
  // The progress report dialog of client `client` of installation `install_dir`.
  std::function<void(QWidget* parent, const std::filesystem::path& install_dir, const std::string& client)>
      progress_report;
};

}  // namespace pravex::gui::charts
