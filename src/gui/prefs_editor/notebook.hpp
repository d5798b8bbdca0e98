#pragma once
// A notebook of named pages whose page switches can be refused: leaving a page runs the
// lower callback first, and a page is only raised when it agreed.  Qt's tab widget
// switches before it tells anyone, so the tab bar here only asks for a switch.

#include <QStackedWidget>
#include <QString>
#include <QStringList>
#include <QTabBar>
#include <QWidget>
#include <functional>

namespace pravex::gui {

class Notebook : public QWidget {
  Q_OBJECT
 public:
  explicit Notebook(QWidget* parent = nullptr);

  // False: the page stays (the switch is abandoned).
  std::function<bool(const QString&)> lowercmd;
  std::function<void(const QString&)> raisecmd;

  // A new empty page, titled with its name; nothing when the name is taken.
  QWidget* add(const QString& name) { return insert(name, static_cast<int>(names_.size())); }
  // Before the page at `before`; raised at once when no page is current.
  QWidget* insert(const QString& name, int before);
  // Removes the page (no callbacks); when it was current, no page is current after.
  void remove(const QString& name);
  // Leaves the current page (which may refuse) and raises this one.  Selecting the
  // current page does nothing.  False when the switch was refused.
  bool selectpage(const QString& name);

  QString getcurselection() const { return current_ < 0 ? QString() : names_.value(current_); }
  int index(const QString& name) const { return static_cast<int>(names_.indexOf(name)); }
  QWidget* page(const QString& name) const;
  const QStringList& pagenames() const { return names_; }
  QTabBar* tabbar() const { return bar_; }

 private:
  void show_current();

  QTabBar* bar_;
  QStackedWidget* stack_;
  QWidget* empty_;
  QStringList names_;
  int current_ = -1;
};

}  // namespace pravex::gui
