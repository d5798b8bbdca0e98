#pragma once
// The review window: a recording's EEG and its action listing side by side, linked both
// ways.  Choosing a listing line (mouse, arrows, find, go to time) moves the traces so that
// its time is in view and puts the cursor there; clicking on the traces (or Return, or
// Ctrl+Left/Right) selects the listing line nearest that time.  Above the traces the page
// width and the amplitude fit; under them the overview of the whole session.  Escape
// closes the window; F1 or ? lists its keys (review_keys.hpp).
//
// A recording from open_review is shown at once and finished on worker threads: the
// page's marks are drawn once the events are read (they come first), and until its
// listing is read the listing pane is empty and the line under the overview says how far
// the reading has got; the overview shades what is not read yet.  Closing the window
// stops the work.

#include <QBoxLayout>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QTimer>
#include <QWidget>
#include <memory>
#include <optional>

#include "gui/review/overview_strip.hpp"
#include "gui/review/trace_view.hpp"
#include "gui/viewer/viewer.hpp"
#include "review/review_completion.hpp"
#include "review/review_recording.hpp"

namespace pravex::gui {

class ReviewWindow : public QWidget {
  Q_OBJECT
 public:
  // Takes the recording (its listing moves into the listing pane).  Opens on `page` or the
  // first ten seconds.
  ReviewWindow(QWidget* parent, review::ReviewRecording recording, std::optional<review::Page> page = std::nullopt);
  // Says `releasing` first, while the recording is still there: layers that read it on
  // threads of their own stop them then.
  ~ReviewWindow() override;

  const review::ReviewRecording& recording() const { return recording_; }
  TraceView* traces() const { return traces_; }
  OverviewStrip* overview() const { return overview_; }
  ViewerWindow* listing() const { return listing_; }
  QComboBox* width_box() const { return width_; }
  QPushButton* auto_button() const { return auto_; }
  // Opens the session report dialog of the recording.
  QPushButton* report_button() const { return report_; }
  // How far the reading has got ("Reading the recording: 40 %"); hidden once all is read.
  QLabel* progress_label() const { return progress_; }
  // Chooses the first listing line at or after a time (hundredths of a second), as a
  // click on it does: the traces go there with the cursor.  False when no line is that late.
  // Before the listing is read the traces go to the time, and the line is chosen once the
  // listing is there.
  bool choose_time(std::int64_t hundredths);
  // Where the window's layers put their parts: a control on the bar above the traces
  // (before the page's range), a strip under the traces (above the overview), and the
  // status line under everything, for work going on in the background.
  void add_to_bar(QWidget* control);
  void add_strip(QWidget* strip);
  QLabel* status_line() const { return status_; }
  // Puts other lines in the listing pane (the artifact layer's spans among the actions),
  // the caret staying on its action line and the traces where they are.
  void relist(actions::ViewerListing listing);
  // Whether work on the recording is still under way; waits for it and shows its result.
  bool reading() const { return completion_ != nullptr; }
  void finish_reading();

 signals:
  // The events are laid out (the recording's layout and marks' texts are there now).
  void eventsRead();
  // Everything of the recording is read (the listing is in its pane).
  void read();
  // The listing is in its pane (before the rest may be read).
  void listed();
  void closed();
  void releasing();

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
  // Takes what the workers have done so far.
  void poll_reading();
  void events_arrived(review::ReviewEvents events);
  void listing_read(review::ReviewListing listing);

  review::ReviewRecording recording_;
  TraceView* traces_;
  OverviewStrip* overview_;
  ViewerWindow* listing_;
  QComboBox* width_;
  QPushButton* auto_;
  QPushButton* report_;
  QLabel* where_;
  QLabel* progress_;
  QLabel* status_;
  QHBoxLayout* bar_ = nullptr;
  QVBoxLayout* left_ = nullptr;
  QTimer poll_;
  std::optional<std::int64_t> pending_time_;  // chosen before the listing was read
  bool following_ = false;                    // set while one pane follows the other, so it does not echo back
  // Last: stopped and joined before anything it works on goes.
  std::unique_ptr<review::ReviewCompletion> completion_;
};

// "24032501.RAW - Rachel Patel (RPATEL)": the window's title.
QString review_title(const review::ReviewRecording& r);

}  // namespace pravex::gui
