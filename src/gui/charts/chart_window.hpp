#pragma once
// The frame both charts share: a QCustomPlot over a read-out line, hover tooltips, a
// keyboard cursor and saving as a picture.
//
// People who do not use the mouse move the cursor with the arrow keys (Home and End for
// the first and last item); the item's values are shown in the read-out line and told to
// assistive technology (chart_accessible.hpp).  Return (or a double click on an item)
// activates it; Escape closes.  Tooltips come in lines of a readable width.
//
//   class MyChart : public ChartWindow { ... item_count(), item_text(i), item_x(i), ... };
//   if (auto why = save_chart(chart.plot(), "out.svg")) std::cerr << why->toStdString();

#include <QLabel>
#include <QPushButton>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <filesystem>
#include <functional>
#include <optional>

class QCustomPlot;
class QCPItemRect;
class QMouseEvent;

class QVBoxLayout;

namespace pravex::gui::charts {

// Size of a saved picture when none is given, and of a chart window.
inline constexpr int kPictureWidth = 1200;
inline constexpr int kPictureHeight = 700;

class ChartWindow : public QWidget {
  Q_OBJECT
 public:
  explicit ChartWindow(QWidget* parent);

  QCustomPlot* plot() const { return plot_; }
  // What assistive technology reads as the chart's text: its name (the title), its
  // description (figures, how to read it) and the values under the cursor.
  QString accessible_text() const;
  QLabel* readout() const { return readout_; }
  // Adds a button under the plot (the windows' "Report…"); returns it.
  QPushButton* add_button(const QString& text, const QString& name, std::function<void()> clicked);
  // The item under the keyboard cursor, or -1 before the first key.
  int current() const { return current_; }
  // Puts the cursor on item `index` (clamped), shows and announces its values.
  void select(int index);
  // The tooltip for a place on the plot (empty where there is nothing to tell).
  virtual QString hover_text(QPointF pixel) const = 0;

 signals:
  void activated(int index);
  void closed();

 protected:
  virtual int item_count() const = 0;
  virtual QString item_text(int index) const = 0;
  // The item's middle on the x axis (plot coordinates); the cursor spans ±0.5 around it.
  virtual double item_x(int index) const = 0;
  // The item at a place on the plot, for double clicks.
  virtual std::optional<int> item_at(QPointF pixel) const;
  // Shows the cursor on item `index`; the default spans ±0.5 around item_x on the plot's
  // own axis rectangle.  A chart of several panels shows it in each.
  virtual void place_cursor(int index);

  // Call once the plot is filled: draws the cursor layer and the first read-out.
  void finish(const QString& hint);
  // The column of the plot, its read-out and its buttons (inside the window's scrolled body).
  QVBoxLayout* column() const { return column_; }

  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void announce(const QString& text);

  QCustomPlot* plot_;
  QLabel* readout_;  // a ReadoutLabel
  QVBoxLayout* column_ = nullptr;
  QWidget* buttons_ = nullptr;
  QCPItemRect* cursor_ = nullptr;
  int current_ = -1;
};

// Writes the plot as PNG, SVG or PDF, by the file's extension (any case).  Nothing when it
// was written; otherwise why not, naming the file.
// A PDF is an A4 landscape page titled with the plot's accessible name, like the review's
// saved page; PNG and SVG are pictures of `width` x `height` pixels.
std::optional<QString> save_chart(QCustomPlot* plot, const std::filesystem::path& out, int width = kPictureWidth,
                                  int height = kPictureHeight);

// Tooltip text in lines: one per "; "-separated part, each wrapped at spaces to about
// `columns` characters, so that no tooltip is one long line across the chart.
QString tooltip_lines(const QString& text, int columns = 60);

// A path as a window title shows it: with each name as it is spelled on disk (a recording
// asked for as ".../tnguyen/at/x.raw" is ".../TNGUYEN/AT/X.RAW"), as given where it is missing.
QString path_as_found(const std::filesystem::path& path);

}  // namespace pravex::gui::charts
