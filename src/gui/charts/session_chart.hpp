#pragma once
// The session chart: one recording at a glance.  Rewards per minute as bars, each
// stream's threshold as a step line over time on an axis of its own and, where the EEG
// was read, the stream's band amplitude (per-minute mean) on the same axis beside it, the
// feedback periods shaded and numbered, the marks as labelled flags, and a title with the
// client, the date and the headline figures.  The keyboard cursor moves minute by minute.
//
//   auto session = session::read_session(path);
//   SessionChart chart(nullptr, *session, brain);   // brain: analysis::BrainFigures, or nothing
//   chart.show();                               // or save_chart(chart.plot(), "s.png")

#include <optional>

#include "analysis/brain_figures.hpp"
#include "gui/charts/chart_window.hpp"
#include "session/session_figures.hpp"

namespace pravex::gui::charts {

inline constexpr const char* kRewardsAxisTitle = "Rewards per minute";
inline constexpr const char* kThresholdAxisTitle = "Threshold";
inline constexpr const char* kThresholdAmplitudeAxisTitle = "Threshold, band amplitude (\u00b5V)";
inline constexpr const char* kTimeAxisTitle = "Time (minutes)";

class SessionChart : public ChartWindow {
  Q_OBJECT
 public:
  SessionChart(QWidget* parent, session::Session session, std::optional<analysis::BrainFigures> brain = {});

  const session::Session& session() const { return session_; }
  QString title_text() const { return title_; }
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

  session::Session session_;
  std::optional<analysis::BrainFigures> brain_;
  QString title_;
};

}  // namespace pravex::gui::charts
