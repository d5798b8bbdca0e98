#pragma once
// The tool's screen area.  Every window placed at a fixed geometry computes it from the
// root's `maxw` and `maxh`; they are also set as Qt properties "maxw"/"maxh" so code that
// only holds a QWidget* (dialogs opened over the root) can read them with root_maxw/root_maxh.

#include <QWidget>

namespace pravex::gui {

inline constexpr int kDefaultMaxW = 800;
inline constexpr int kDefaultMaxH = 600;

class RootWindow : public QWidget {
  Q_OBJECT
 public:
  explicit RootWindow(QWidget* parent = nullptr);

  int maxw() const { return maxw_; }
  int maxh() const { return maxh_; }
  void set_maxw(int value);
  void set_maxh(int value);

 private:
  int maxw_ = kDefaultMaxW;
  int maxh_ = kDefaultMaxH;
};

// The "maxw"/"maxh" attributes of the window that `widget` belongs to (or of the first
// ancestor carrying them); 800 and 600 when none does.
int root_maxw(const QWidget* widget);
int root_maxh(const QWidget* widget);

}  // namespace pravex::gui
