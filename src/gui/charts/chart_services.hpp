#pragma once
// The charts' outside effects as replaceable calls: the windows a chart opens beside
// itself (its "Report…" buttons).  The reports draw charts, so the charts cannot know
// them; whoever opens a chart hands them in, and an unset one leaves its button out.

#include <QWidget>
#include <filesystem>
#include <functional>
#include <string>

namespace pravex::gui::charts {

struct ChartServices {
  // The session report dialog of a recording.
  std::function<void(QWidget* parent, const std::filesystem::path& recording)> session_report;
  // The progress report dialog of client `client` of installation `install_dir`.
  std::function<void(QWidget* parent, const std::filesystem::path& install_dir, const std::string& client)>
      progress_report;
};

}  // namespace pravex::gui::charts
