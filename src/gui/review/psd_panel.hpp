#pragma once
// The review window's spectrum panel, beside the traces: the Welch spectrum of the page
// (or of a stretch dragged out with Shift on the traces) for every channel, each feedback
// stream's band in force shaded in its colour, and a readout of the bands' amplitudes and
// the theta/beta ratio that a screen reader reads.  It follows the page as it moves and
// leaves out the artifact spans marked on the window.
// Keys: F (anywhere in the window) shows or hides it; on its plot Left/Right move the
// frequency cursor a bin, PgUp/PgDn 5 Hz, Home/End to the ends, and the cursor's reading
// (every channel's dB there) is the plot's description; hovering reads the same.
// Shift+drag on the traces chooses a stretch; Shift+click drops it.
//
//   SpectrumPanel* panel = attach_spectrum_panel(window);   // hidden until F
//   panel->toggle();
//   panel->spectrum().bands[0].amplitude;  panel->readout()->text();

#include <QLabel>
#include <QPushButton>
#include <QWidget>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "common/outcome.hpp"
#include "gui/review/psd_painter.hpp"
#include "gui/review/review_window.hpp"
#include "review/page_psd.hpp"
#include "session/session_figures.hpp"

namespace pravex::gui {

class SpectrumPanel;

class SpectrumPlot : public QWidget {
  Q_OBJECT
 public:
  explicit SpectrumPlot(SpectrumPanel* panel);
  std::optional<double> cursor_hz() const { return cursor_hz_; }
  void set_cursor_hz(std::optional<double> hz);
  SpectrumGeometry geometry_now() const;
  QSize sizeHint() const override { return {380, 300}; }
  QSize minimumSizeHint() const override { return {240, 160}; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  SpectrumPanel* panel_;
  std::optional<double> cursor_hz_;
  std::optional<double> hover_hz_;
};

class SpectrumPanel : public QWidget {
  Q_OBJECT
 public:
  // `read_session` gives the recording's session (its streams' bands); it is asked once,
  // when the panel is first shown.
  SpectrumPanel(ReviewWindow* window, std::function<common::Checked<session::Session>()> read_session);

  const review::PageSpectrum& spectrum() const { return spectrum_; }
  const QStringList& labels() const { return labels_; }
  SpectrumPlot* plot() const { return plot_; }
  QLabel* readout() const { return readout_; }
  QPushButton* toggle_button() const { return button_; }
  ReviewWindow* window() const { return window_; }
  // The stretch chosen with Shift+drag, in samples; nothing: the page.
  const std::optional<std::pair<double, double>>& selection() const { return selection_; }
  void set_selection(std::optional<std::pair<double, double>> samples);
  void toggle();
  // The spectrum of the page or selection as it is now (the panel also does this by
  // itself, once per turn of the event loop, after the page moves).
  void refresh();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void schedule();
  void bands_needed();
  std::vector<std::vector<signal::TimeSpan>> excluded() const;

  ReviewWindow* window_;
  std::function<common::Checked<session::Session>()> read_session_;
  std::optional<std::vector<review::StreamBandSettings>> streams_;  // once read
  QString session_problem_;
  review::PageSpectrum spectrum_;
  QStringList labels_;
  SpectrumPlot* plot_;
  QLabel* readout_;
  QPushButton* button_;
  QWidget* overlay_;
  std::optional<std::pair<double, double>> selection_;
  std::optional<double> drag_from_;
  bool pending_ = false;
  bool artifacts_connected_ = false;
};

SpectrumPanel* attach_spectrum_panel(ReviewWindow* window,
                                     std::function<common::Checked<session::Session>()> read_session = {});

}  // namespace pravex::gui
