#pragma once
// The session chart: one recording at a glance.  Rewards per minute as bars, each
// stream's threshold as a step line over time on an axis of its own and, where the EEG
// was read, the stream's band amplitude (per-minute mean) on the same axis beside it, the
// percent of each minute above the threshold as thin bars in a strip below, and the spans
// the figures leave out as artifacts hatched over both; the feedback periods shaded and
// numbered, the marks as labelled flags (laid out so that none covers another, see
// chart_labels.hpp), and a title with the client, the date and the headline figures.  The
// legend stands beside the plot.  The keyboard cursor moves minute by minute.
//
//   auto session = session::read_session(path);
//   SessionChart chart(nullptr, *session, brain);   // brain: analysis::BrainFigures, or nothing
//   chart.show();                               // or save_chart(chart.plot(), "s.png")

#include <optional>
#include <vector>

class QCPAxisRect;

#include "analysis/brain_figures.hpp"
#include "gui/charts/chart_window.hpp"
#include "session/session_figures.hpp"

namespace pravex::gui::charts {

inline constexpr const char* kRewardsAxisTitle = "Rewards per minute";
inline constexpr const char* kThresholdAxisTitle = "Threshold";
inline constexpr const char* kThresholdAmplitudeAxisTitle = "Threshold, band amplitude (\u00b5V)";
inline constexpr const char* kTimeAxisTitle = "Time (minutes)";
inline constexpr const char* kPercentAboveAxisTitle = "% above";

class ChartLabels;

class SessionChart : public ChartWindow {
  Q_OBJECT
 public:
  // `suggestions`: artifact spans not yet judged, which the figures keep; hatched apart.
  SessionChart(QWidget* parent, session::Session session, std::optional<analysis::BrainFigures> brain = {},
               std::vector<artifacts::ArtifactSpan> suggestions = {});

  const session::Session& session() const { return session_; }
  // The EEG's figures, the artifacts of the choice left out; nothing without EEG.
  const std::optional<analysis::BrainFigures>& brain() const { return brain_; }
  QString title_text() const { return title_; }
  // The marks' flags and the periods' numbers.
  const ChartLabels& flags() const { return *flags_; }
  const ChartLabels& period_numbers() const { return *numbers_; }
  // The strip of percent above threshold per minute; null without the EEG's figures.
  QCPAxisRect* percent_strip() const { return percent_strip_; }
  QString hover_text(QPointF pixel) const override;

 protected:
  int item_count() const override;
  QString item_text(int index) const override;
  double item_x(int index) const override { return index + 0.5; }
  std::optional<int> item_at(QPointF pixel) const override;

 private:
  // What happens at `minutes` into the session: rewards of that minute, thresholds then,
  // the feedback period it lies in.
  QString text_at(double minutes) const;
  // The strip of percent above threshold per minute, as row `row` of the plot's layout.
  void add_percent_strip(int row);
  void keep_data_below_labels();

  session::Session session_;
  std::optional<analysis::BrainFigures> brain_;
  std::vector<artifacts::ArtifactSpan> suggestions_;
  QString title_;
  ChartLabels* flags_ = nullptr;
  ChartLabels* numbers_ = nullptr;
  QCPAxisRect* percent_strip_ = nullptr;
  double rewards_top_ = 4;               // the highest bar (at least 4)
  std::optional<double> threshold_top_;  // the threshold axis's highest value with its margin
};

}  // namespace pravex::gui::charts
