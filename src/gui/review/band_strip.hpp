#pragma once
// The band amplitude strip under the traces: for each feedback stream a row with the
// band amplitude over time (the core's 2 s windows stepping 1 s) as a line, the threshold
// in force as a step line and the windows above it tinted; the row's label gives the
// stream, its channel, its band at the page and the share of the page's windows above.
// It follows the traces' page and zoom, its time axis lying under theirs; hovering reads
// the amplitude, the threshold and the time.  The window's strip and the file renderer
// draw through paint_band_strip.
//
//   auto* strip = attach_band_strip(window);   // amplitudes computed in the background
//   strip->bands();                             // null until they are

#include <QFontMetrics>
#include <QPainter>
#include <QRect>
#include <QString>
#include <QWidget>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include "artifacts/artifact_span.hpp"
#include "common/outcome.hpp"
#include "gui/review/review_window.hpp"
#include "review/page_model.hpp"
#include "review/review_recording.hpp"
#include "session/session_figures.hpp"
#include "signal/bands.hpp"

namespace pravex::gui {

class ArtifactLayer;

struct BandStripScene {
  const review::ReviewRecording* recording = nullptr;
  const signal::RecordingBands* bands = nullptr;
  review::Page page;
  int plot_left = 0;  // x where the page's start lies (the traces' left edge)
  int plot_width = 1;
  std::optional<double> hover;  // sample position under the mouse
};

// The strip's height for its streams with room for every label line (0 without any), and
// the least it takes (a line each).
int band_strip_height(const signal::RecordingBands* bands, const QFontMetrics& metrics);
int band_strip_minimum_height(const signal::RecordingBands* bands, const QFontMetrics& metrics);
void paint_band_strip(QPainter& painter, QRect area, const BandStripScene& scene);

// "Stream 1 (C4) 12-15 Hz: 34 % above on the page": a row's label as one line.
QString band_row_text(const BandStripScene& scene, std::size_t stream_row);
// What hovering at `sample` over a row reads: "Stream 1 at 12:07.50  10:12:07: 4.21 µV RMS,
// threshold 3.90 µV, above".  Empty where the row has no window.
QString band_hover_text(const BandStripScene& scene, std::size_t stream_row, double sample);
// The row under y (area coordinates as painted), or nothing.
std::optional<std::size_t> band_row_at(QRect area, const BandStripScene& scene, const QFontMetrics& metrics, int y);

// The strip's amplitudes: windows touching one of `artifacts` (those covering the stream's
// channel) are not judged, as in every figure of the session.
common::Checked<signal::RecordingBands> strip_bands(const review::ReviewRecording& r, const session::Session& s,
                                                    const std::vector<artifacts::ArtifactSpan>& artifacts);

class BandStrip : public QWidget {
  Q_OBJECT
 public:
  explicit BandStrip(ReviewWindow* window);
  ~BandStrip() override;
  const signal::RecordingBands* bands() const { return bands_.get(); }
  void set_bands(std::shared_ptr<const signal::RecordingBands> bands);
  BandStripScene scene() const;
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;
  // Reads the recording's session and computes the amplitudes on a thread of its own,
  // leaving out the windows that touch `artifacts`; a later call replaces the result.
  void compute_in_background(std::vector<artifacts::ArtifactSpan> artifacts = {});

 signals:
  void bandsReady();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  void update_description();

  ReviewWindow* window_;
  std::shared_ptr<const signal::RecordingBands> bands_;
  std::optional<double> hover_;
  std::thread worker_;
};

// A strip for the window's recording, its amplitudes computed in the background; hidden
// while there are none (a recording whose streams log no band).  With `layer`, the spans
// it holds are left out, and the amplitudes are computed again whenever they change.
BandStrip* attach_band_strip(ReviewWindow* window, ArtifactLayer* layer = nullptr);

}  // namespace pravex::gui
