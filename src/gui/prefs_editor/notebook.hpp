#pragma once
// A notebook of named pages whose page switches can be refused: leaving a page asks the
// `leaving` hook first, and a page is only raised when it agreed.  Qt's tab widget
// switches before it tells anyone, so the tab bar here only asks for a switch.  The keys
// people expect of tabs ask too: Ctrl+Tab / Ctrl+Page Down for the next page,
// Ctrl+Shift+Tab / Ctrl+Page Up for the previous one, and the arrows on the focused tab bar.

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

  // The page at this index is being left; false keeps it (the switch is abandoned).
  std::function<bool(int index)> leaving;
  // The page at this index is now shown.
  std::function<void(int index)> raised;

  // A new empty page, titled with its name, after the others; raised at once when no page
  // is current.  Nothing when the name is taken.
  QWidget* add(const QString& name);
  // Leaves the current page (which may refuse) and raises this one.  Selecting the
  // current page does nothing.  False when the switch was refused.
  bool selectpage(int index);
  bool selectpage(const QString& name) { return selectpage(index(name)); }

  int current() const { return current_; }
  QString getcurselection() const { return current_ < 0 ? QString() : names_.value(current_); }
  int index(const QString& name) const { return static_cast<int>(names_.indexOf(name)); }
  QWidget* page(int index) const;
  QWidget* page(const QString& name) const { return page(index(name)); }
  const QStringList& pagenames() const { return names_; }
  QTabBar* tabbar() const { return bar_; }
  // Puts the keyboard focus on the first control of the current page (the tab bar when it
  // has none), so that keys typed next act on the page shown.
  void focus_page();

 private:
  void step(int by);
  void show_current();

  QTabBar* bar_;
  QStackedWidget* stack_;
  QStringList names_;
  int current_ = -1;
};

}  // namespace pravex::gui
