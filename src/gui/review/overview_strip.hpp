#pragma once
// The whole recording in one strip under the traces: feedback periods shaded, the density
// of rewards as bars, marks as lines, and the page shown above as a frame, over a time
// scale of the whole recording.  A click or a drag moves the page there; Left/Right,
// PgUp/PgDn and Home/End move it by keyboard.  With the focus it wears the focus frame the
// traces wear.

#include <QWidget>
#include <cstdint>
#include <vector>

#include "gui/common/axis_labels.hpp"
#include "review/page_model.hpp"
#include "review/review_recording.hpp"

namespace pravex::gui {

class OverviewStrip : public QWidget {
  Q_OBJECT
 public:
  explicit OverviewStrip(QWidget* parent = nullptr);
  void set_recording(const review::ReviewRecording* recording);
  void set_page(review::Page page);
  // While the recording is being read: the samples read from the start; the rest is
  // shaded.  At the length (as set_recording leaves it) nothing is.
  void set_read_up_to(double sample);
  double read_up_to() const { return read_up_to_; }
  const review::Page& page() const { return page_; }
  // The page frame's rectangle as drawn.
  QRectF frame_rect() const;
  // The height of the strip above its time scale (where periods, rewards and marks are).
  int band_height() const;
  // The time scale's texts where they are drawn (under the strip, in the widget's font).
  std::vector<AxisLabel> scale_labels() const;

 signals:
  // The page asked for, centred on a sample.
  void centreRequested(double sample);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  double sample_at(double x) const;
  double x_of(double sample) const;
  void fit_height();
  void update_description();

  const review::ReviewRecording* recording_ = nullptr;
  review::Page page_;
  double read_up_to_ = 0;
  std::vector<std::uint32_t> density_;  // rewards per pixel column, for the present width
  std::uint32_t density_peak_ = 0;
};

}  // namespace pravex::gui
