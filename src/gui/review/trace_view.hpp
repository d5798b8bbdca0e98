#pragma once
// The review's trace view: a page of every channel drawn by trace_painter, moved and
// scaled by keys, wheel and mouse.  It keeps the page, the amplitude of each channel, the
// chosen channel and the cursor; it tells the window when the page moves and when a time
// is chosen (a click, or Return at the cursor), and never reads files itself.
//
// Keys: PgUp/PgDn a page, Left/Right a tenth, Home/End, [ and ] a narrower or wider page,
// + and - the amplitude of every channel, Up/Down choose a channel, * and / the chosen
// channel's amplitude, A fits the page, Return chooses the cursor's time, Ctrl+Right and
// Ctrl+Left the next and previous listing line.  Wheel: scroll;
// over a label: that channel's amplitude; with Ctrl: page width.  Drag: pan.

#include <QWidget>
#include <memory>
#include <optional>
#include <vector>

#include "actions/viewer_listing.hpp"
#include "gui/review/trace_painter.hpp"
#include "review/page_model.hpp"
#include "review/review_recording.hpp"

namespace pravex::gui {

class TraceView : public QWidget {
  Q_OBJECT
 public:
  explicit TraceView(QWidget* parent = nullptr);

  // The recording and listing must outlive the view; the page opens at `page`.
  void set_recording(const review::ReviewRecording* recording, const actions::ViewerListing* listing,
                     review::Page page);

  const review::Page& page() const { return page_; }
  void set_page(review::Page page);  // held inside the recording
  const std::vector<double>& spans() const { return spans_; }
  void set_spans(std::vector<double> spans);
  int current_channel() const { return current_; }
  std::optional<double> cursor() const { return cursor_; }
  // Puts the cursor at a sample and brings it into view (no timeChosen).
  void set_cursor(double sample);
  // Every channel's amplitude fitted to what the page shows.
  void fit_page();
  // Amplitude steps: of one channel, or of all when `channel` is -1.
  void step_amplitude(int channel, int steps);
  // What the item under x (widget coordinates) is, as its listing line; empty when none.
  QString hover_text() const { return hover_text_; }
  TraceGeometry geometry_now() const;
  TraceScene scene() const;
  // The channels drawn as the display filters give them (null: raw), and the words that
  // say what is drawn; the view keeps the traces alive while it shows them.
  void set_filtered(std::shared_ptr<const review::FilteredTraces> filtered, QString label);
  const review::FilteredTraces* filtered() const { return filtered_.get(); }
  const QString& filter_label() const { return filter_label_; }
  // The traces' colour and width and the bands' background (the review's own look until set).
  void set_look(const TraceLook& look);
  const TraceLook& look() const { return look_; }

 signals:
  void pageChanged();
  void timeChosen(double sample);  // a click on the traces, or Return
  void stepLine(int lines);        // Ctrl+Right / Ctrl+Left: the next or previous listing line

 protected:
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  // The events of the page for the description: marks with their texts, feedback
  // starts and pauses with their times, and how many rewards.
  QString events_on_page() const;
  void update_description();

  const review::ReviewRecording* recording_ = nullptr;
  const actions::ViewerListing* listing_ = nullptr;
  review::Page page_;
  std::vector<double> spans_;
  int current_ = -1;
  std::optional<double> cursor_;
  std::optional<double> hover_;
  QString hover_text_;
  std::shared_ptr<const review::FilteredTraces> filtered_;
  QString filter_label_;
  TraceLook look_ = review_trace_look();
  std::optional<QPointF> press_;
  review::Page press_page_;
  bool dragged_ = false;
};

}  // namespace pravex::gui
