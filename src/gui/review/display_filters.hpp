#pragma once
// The review's display filters: a "Filters" menu on the window's bar (high-pass, low-pass
// and notch presets, all channels or the chosen one, "as trained" to a stream's logged
// band), keys on the traces, the state written on the traces and kept per user between
// runs.  Filtering runs once per setting on a background thread with its progress on the
// status line; until the whole page's channels are filtered the traces stay raw (and say
// so), so a page never shows a mix of old and new filters.
//
// Keys on the traces:  N notch on/off · Shift+N notch at 50 or 60 Hz · H / Shift+H next /
// previous high-pass · L / Shift+L next / previous low-pass (a lower / higher cutoff) ·
// 0 every filter off.
//
//   auto* filters = attach_display_filters(window);    // the stored setting, filtering at once
//   filters->set_filters(f);                            // a new setting, filtered in the background
//   filters->ready();                                   // the traces show `filters()`

#include <QObject>
#include <QPointer>
#include <QString>
#include <QToolButton>
#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "gui/review/review_window.hpp"
#include "review/display_filters.hpp"
#include "review/filtered_traces.hpp"

namespace pravex::gui {

struct FilterServices {
  // The setting stored for the user (filters_text form); empty when none.
  std::function<QString()> load;
  std::function<void(const QString&)> store;
  unsigned threads = 0;  // 0: every processor
};

// What the tool remembers for the user (gui/common/remembered_choices.hpp).
FilterServices default_filter_services();

class DisplayFilterLayer : public QObject {
  Q_OBJECT
 public:
  // The streams' bands for "as trained" are read from the recording in the background.
  DisplayFilterLayer(ReviewWindow* window, FilterServices services);
  ~DisplayFilterLayer() override;

  const review::DisplayFilters& filters() const { return filters_; }
  // A new setting: stored, then filtered in the background (raw traces until it is done).
  void set_filters(const review::DisplayFilters& filters);
  // Whether the traces show the current setting (also when it is "off").
  bool ready() const { return ready_; }
  QToolButton* button() const { return button_; }
  // The text on the status line while filtering, or why a setting cannot be run.
  QString status() const;
  // The bands offered "as trained", once read.
  const std::vector<review::TrainedBand>& trained_bands() const { return trained_; }

 signals:
  void filtersReady();
  void trainedBandsRead();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void start();
  void finished(unsigned generation, std::shared_ptr<review::FilteredTraces> done);
  void progress(unsigned generation, std::size_t done, std::size_t total);
  void rebuild_menu();
  void stop_worker();
  void sessions_read(std::vector<review::TrainedBand> bands);
  QString label() const;
  void say(const QString& text);

  ReviewWindow* window_;
  std::vector<review::TrainedBand> trained_;  // the bands a stream logged, by stream
  FilterServices services_;
  review::DisplayFilters filters_;
  QToolButton* button_;
  bool ready_ = true;
  QString problem_;
  std::thread worker_;
  std::thread session_reader_;
  std::shared_ptr<std::atomic<bool>> cancel_;
  unsigned generation_ = 0;
};

// A layer for the window's recording, with the user's stored setting.  The layer belongs
// to the window.
DisplayFilterLayer* attach_display_filters(ReviewWindow* window, FilterServices services = default_filter_services());

}  // namespace pravex::gui
