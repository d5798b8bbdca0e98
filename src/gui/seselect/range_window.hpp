#pragma once
// The range window: two texts, the graph with the recording's time line (and traces),
// the sliders "Start" and "Width", and OK / Cancel.  One window holds its own selection
// state, fresh for every window.  get_limits() shows it modally; tests and benchmarks may
// build it directly and drive it.

#include <QCloseEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QSlider>
#include <QWidget>
#include <array>
#include <filesystem>
#include <optional>
#include <vector>

#include "config/edict.hpp"
#include "events/event_clock.hpp"
#include "gui/common/trace_look.hpp"
#include "gui/seselect/select_raw_range.hpp"
#include "rawfile/control_records.hpp"
#include "review/range_math.hpp"
#include "review/trace_columns.hpp"

class QCustomPlot;
class QCPItemLine;
class QCPItemRect;
class QCPItemText;
class QCPGraph;
class QCPLayer;

namespace pravex::gui {

inline constexpr const char* kRangeHeading = "Choose the beginning/ending data points\n\n";
inline constexpr const char* kRangeHelp =
    "The left mouse button selects the beginning time.\n"
    "The right mouse button selects the ending time.  \n\n"
    "The colored bar shows the extent of the selected data\n\n"
    "\"Enter\" or \"OK\" sets values\n\n";
inline constexpr int kRangeTop = 25;
inline constexpr int kRangeTextPoints = 12;

class RangeWindow : public QWidget {
  Q_OBJECT
 public:
  // Opens the window (placed and drawn at once) and builds its contents.  `data` may be
  // null or empty: the time line alone is drawn.
  RangeWindow(const std::filesystem::path& pathname, const rawfile::RecordingInfo& info, QWidget* root,
              const config::Edict* edict, const TraceData* trace_data, int freeze);
  ~RangeWindow() override;

  // Records the ended-with flag and closes the window.
  void gone(int flag);
  // A click in the graph: button 0 (left) moves the beginning, 1 (right) the end.
  void mouseXX(int button, QMouseEvent* event);

  const review::Selection& selection() const { return selection_; }
  const review::BandGeometry& bands() const { return bands_; }
  long long half_width() const { return half_width_; }
  bool finished() const { return finished_; }
  // True once the window is complete (scripts that wait for it check this).
  bool ready() const { return ready_; }
  QString font_family() const { return family_; }
  // The traces' colour and width: dark blue and thin unless the Display preferences say.
  const TraceLook& look() const { return look_; }

  // Parts, for tests and benchmarks.
  QCustomPlot* plot() const { return plot_; }
  QSlider* start_slider() const { return start_; }
  QSlider* width_slider() const { return width_; }
  QPushButton* ok_button() const { return ok_; }
  QPushButton* cancel_button() const { return cancel_; }
  QPushButton* edf_button() const { return edf_; }
  QLabel* heading() const { return heading_; }
  QLabel* help() const { return help_; }
  QCPItemLine* crosshair() const { return crosshair_; }
  const std::vector<QCPItemRect*>& selection_bars() const { return bars_; }
  // The beginning and the end of the stretch as lines over the traces, so that the choice
  // shows however dense they are.
  QCPItemLine* begin_line() const { return limit_lines_[0]; }
  QCPItemLine* end_line() const { return limit_lines_[1]; }
  const std::vector<QCPGraph*>& traces() const { return graphs_; }
  std::vector<QCPItemText*> text_marks() const;
  const std::vector<QCPItemText*>& period_numbers() const { return numbers_; }
  int event_lines() const { return event_lines_; }
  int mark_triangles() const { return triangles_; }
  // Pixel column of sample position x in the graph's current view.
  double pixel_of(double x) const;
  // Where the cross-hair stands (sample position); the keys [ and ] set the limits there.
  double crosshair_position() const { return crosshair_x_; }
  // "Beginning m:ss.cc   End m:ss.cc   Duration m:ss.cc" beside the sliders.
  QLabel* limits_label() const { return limits_; }

 signals:
  void closed();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  // The font of the texts, sliders and buttons: 12 points at the usual font, more with a larger one.
  QFont text_font() const;
  void create_graphics(QWidget* frame, int traces, const rawfile::RecordingInfo& info, const TraceData* trace_data);
  void set_view();
  void redraw_traces();
  void mouse_moved(QMouseEvent* event);
  void move_crosshair(double x);
  // Button 0 sets the beginning, 1 the end, at sample position x.
  void set_limit(int button, double x);
  void show_limits();
  void return_pressed();
  void save_edf(const std::filesystem::path& pathname);
  std::filesystem::path export_folder_;  // where "EDF+..." offers to write first

  review::Selection selection_;
  QString family_;
  TraceLook look_;
  std::uint64_t length_ = 0;
  std::uint16_t rate_ = 0;
  std::optional<events::EventClock> clock_;  // none for a clock rate of 0
  QString no_clock_;                         // why, then
  review::BandGeometry bands_;
  long long half_width_ = 0;
  bool finished_ = false;
  bool ready_ = false;

  QLabel* heading_ = nullptr;
  QLabel* help_ = nullptr;
  QLabel* limits_ = nullptr;
  double crosshair_x_ = 0;
  QCustomPlot* plot_ = nullptr;
  QSlider* start_ = nullptr;
  QSlider* width_ = nullptr;
  QPushButton* ok_ = nullptr;
  QPushButton* cancel_ = nullptr;
  QPushButton* edf_ = nullptr;
  QCPLayer* cursor_layer_ = nullptr;
  QCPItemLine* crosshair_ = nullptr;
  std::vector<QCPItemRect*> bars_;
  std::array<QCPItemLine*, 2> limit_lines_{};
  std::vector<QCPGraph*> graphs_;
  std::vector<review::TraceColumns> columns_;
  std::vector<int> centres_;
  struct TextMark {
    QCPItemText* item;
    double x;
  };
  std::vector<TextMark> text_marks_;
  std::vector<QCPItemText*> numbers_;
  int event_lines_ = 0;
  int triangles_ = 0;
  std::vector<review::TracePoint> scratch_;
};

}  // namespace pravex::gui
