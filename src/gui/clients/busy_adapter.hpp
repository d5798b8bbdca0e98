#pragma once
// Lets a core operation open the tool's busy window over a window: the core says when a
// slow scan starts, what it is examining and when it ends; this puts up a BusyBox for
// that time and writes the progress into its status line.

#include <QElapsedTimer>
#include <QPointer>
#include <QWidget>
#include <memory>

#include "clients/busy.hpp"
#include "gui/common/busy_box.hpp"

namespace pravex::gui {

class BusyAdapter {
 public:
  // No window (`over` null): the operation runs without a busy window.
  explicit BusyAdapter(QWidget* over);
  ~BusyAdapter();
  BusyAdapter(const BusyAdapter&) = delete;
  BusyAdapter& operator=(const BusyAdapter&) = delete;

  // What to hand to the core: null when there is no window to cover.
  const clients::Busy* busy() const { return over_ ? &busy_ : nullptr; }
  // Whether a busy window was opened at some point (tests, diagnostics).
  bool opened() const { return opened_; }
  BusyBox* box() const { return box_.get(); }

  void open(const QString& text);
  // Writes the status line at most every few tens of milliseconds: redrawing it for each
  // of thousands of folders would cost more than the scan.
  void step(const QString& status);
  void close();

 private:
  QPointer<QWidget> over_;
  clients::Busy busy_;
  std::unique_ptr<BusyBox> box_;
  QElapsedTimer since_status_;
  bool opened_ = false;
};

}  // namespace pravex::gui
