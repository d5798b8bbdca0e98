#pragma once
// The progress chart: a client's sessions of one protocol class on a date axis, so that two
// days and eight weeks between sessions look as different as they are.  Two views:
//
//   Training  stacked panels, one axis each: rewards per feedback minute, feedback
//             minutes, and each stream's last threshold, named by its band and site.
//   Brain     per stream the session's mean band amplitude beside its last threshold,
//             and per channel the theta/beta ratio, each with its least-squares trend
//             (slope and 95 % interval in the legend) and the resting baselines before
//             and after feedback as a joined pair of points.
//
// The class is chosen in the window (or given: `--protocol`, the client list's line); a
// session without a date has no place on the axis and is named in the title instead.
// Hovering a session tells its figures; a double click (or Return on the keyboard
// cursor) opens that session through `open_session`.
//
//   ProgressChart chart(nullptr, "AB123", all.sessions, "AT", [](const fs::path& p) { ... });
//   chart.show_view(ProgressView::brain);

#include <QComboBox>
#include <QTabBar>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "analysis/progress_figures.hpp"
#include "gui/charts/chart_window.hpp"

class QCPAxisRect;
class QCPItemRect;
class QCPLegend;

namespace pravex::gui::charts {

inline constexpr const char* kRateAxisTitle = "Rewards per feedback minute";
inline constexpr const char* kFeedbackAxisTitle = "Feedback minutes";
inline constexpr const char* kLastThresholdAxisTitle = "Last threshold";
inline constexpr const char* kSessionAxisTitle = "Session date";
inline constexpr const char* kThetaBetaAxisTitle = "Theta/beta";

using OpenSession = std::function<void(const std::filesystem::path& recording)>;

enum class ProgressView { training = 0, brain = 1 };

class ProgressChart : public ChartWindow {
  Q_OBJECT
 public:
  // `protocol`: the class shown first (any case); empty or not among the sessions: the
  // class of the latest session.
  ProgressChart(QWidget* parent, const std::string& client, std::vector<analysis::ProgressSession> sessions,
                const std::string& protocol = {}, OpenSession open_session = {});

  // The sessions on the chart: those of the chosen class that have a date, by date.
  const std::vector<analysis::ProgressSession>& shown() const { return shown_; }
  const std::string& protocol() const { return protocol_; }
  ProgressView view() const { return view_; }
  QComboBox* protocol_box() const { return protocol_box_; }
  QTabBar* view_tabs() const { return view_tabs_; }
  // The panels from top to bottom; each has its own value axis and shares the date axis.
  const std::vector<QCPAxisRect*>& panels() const { return panels_; }
  QString title_text() const { return title_; }

  void show_protocol(const std::string& protocol);
  void show_view(ProgressView view);

  QString hover_text(QPointF pixel) const override;

 protected:
  int item_count() const override { return static_cast<int>(shown_.size()); }
  QString item_text(int index) const override;
  double item_x(int index) const override;
  std::optional<int> item_at(QPointF pixel) const override;
  void place_cursor(int index) override;

 private:
  void rebuild();
  QCPAxisRect* add_panel(const QString& axis_title);
  void build_training();
  void build_brain();

  std::string client_;
  std::vector<analysis::ProgressSession> all_;
  std::vector<analysis::ProgressSession> shown_;
  std::size_t undated_ = 0;  // sessions of the class without a date
  std::string protocol_;
  ProgressView view_ = ProgressView::training;
  QComboBox* protocol_box_;
  QTabBar* view_tabs_;
  std::vector<QCPAxisRect*> panels_;
  std::vector<QCPLegend*> legends_;  // each beside its panel
  std::vector<QCPItemRect*> cursors_;
  QString title_;
};

}  // namespace pravex::gui::charts
