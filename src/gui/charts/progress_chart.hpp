#pragma once
// The progress chart: one point per session of a client, in date order.  Rewards per
// feedback minute and feedback minutes on the left and right axes, each stream's last
// threshold on an axis of its own.  Hovering a point names the recording; a double click
// (or Return on the keyboard cursor) opens that session's chart through `open_session`.
//
//   ProgressChart chart(nullptr, "AB123", all.sessions, [](const fs::path& p) { ... });

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "gui/charts/chart_window.hpp"
#include "session/session_figures.hpp"

class QCPAxis;

namespace pravex::gui::charts {

inline constexpr const char* kRateAxisTitle = "Rewards per feedback minute";
inline constexpr const char* kFeedbackAxisTitle = "Feedback minutes";
inline constexpr const char* kLastThresholdAxisTitle = "Last threshold";
inline constexpr const char* kSessionAxisTitle = "Session (date)";

using OpenSession = std::function<void(const std::filesystem::path& recording)>;

class ProgressChart : public ChartWindow {
  Q_OBJECT
 public:
  ProgressChart(QWidget* parent, const std::string& client, std::vector<session::SessionFigures> sessions,
                OpenSession open_session = {});

  const std::vector<session::SessionFigures>& sessions() const { return sessions_; }
  QCPAxis* threshold_axis() const { return threshold_axis_; }
  QString hover_text(QPointF pixel) const override;

 protected:
  int item_count() const override { return static_cast<int>(sessions_.size()); }
  QString item_text(int index) const override;
  double item_x(int index) const override { return index + 1; }
  std::optional<int> item_at(QPointF pixel) const override;

 private:
  std::vector<session::SessionFigures> sessions_;
  QCPAxis* threshold_axis_ = nullptr;
};

}  // namespace pravex::gui::charts
