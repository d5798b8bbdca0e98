#pragma once
// The review window: a recording's EEG and its action listing side by side, linked both
// ways.  Choosing a listing line (mouse, arrows, find, go to time) moves the traces so that
// its time is in view and puts the cursor there; clicking on the traces (or Return, or
// Ctrl+Left/Right) selects the listing line nearest that time.  Above the traces the page
// width and the amplitude fit; under them the overview of the whole session.  Escape
// closes the window.

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QWidget>
#include <optional>

#include "gui/review/overview_strip.hpp"
#include "gui/review/trace_view.hpp"
#include "gui/shell/viewer.hpp"
#include "review/review_recording.hpp"

namespace pravex::gui {

class ReviewWindow : public QWidget {
  Q_OBJECT
 public:
  // Takes the recording (its listing moves into the listing pane).  Opens on `page` or the
  // first ten seconds.
  ReviewWindow(QWidget* parent, review::ReviewRecording recording, std::optional<review::Page> page = std::nullopt);

  const review::ReviewRecording& recording() const { return recording_; }
  TraceView* traces() const { return traces_; }
  OverviewStrip* overview() const { return overview_; }
  ViewerWindow* listing() const { return listing_; }
  QComboBox* width_box() const { return width_; }
  QPushButton* auto_button() const { return auto_; }
  // Opens the session report dialog of the recording.
  QPushButton* report_button() const { return report_; }
  // Chooses the first listing line at or after a time (hundredths of a second), as a
  // click on it does: the traces go there with the cursor.  False when no line is that late.
  bool choose_time(std::int64_t hundredths);

 signals:
  void closed();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void page_changed();
  // A page moved by other means than the listing: the listing shows the page's first line
  // unless its chosen line is on the page.
  void listing_follows_page();
  void line_chosen(std::uint32_t line);
  void time_chosen(double sample);
  void step_line(int steps);

  review::ReviewRecording recording_;
  TraceView* traces_;
  OverviewStrip* overview_;
  ViewerWindow* listing_;
  QComboBox* width_;
  QPushButton* auto_;
  QPushButton* report_;
  QLabel* where_;
  bool following_ = false;  // set while one pane follows the other, so it does not echo back
};

// "24032501.RAW - Rachel Patel (RPATEL)": the window's title.
QString review_title(const review::ReviewRecording& r);

}  // namespace pravex::gui
