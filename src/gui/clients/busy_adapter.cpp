/*
 * Turns the three callbacks in busy_ into calls on a single BusyBox, which exists only between
 * open and close. The callbacks capture this, so the adapter must outlive their use.
 */
#include "gui/clients/busy_adapter.hpp"

#include "gui/common/suite_text.hpp"

namespace pravex::gui {

namespace {
constexpr qint64 kStatusIntervalMs = 40;

}  // namespace

BusyAdapter::BusyAdapter(QWidget* over) : over_(over) {
  busy_.open = [this](std::string_view text) { open(suite_text(text)); };
  busy_.step = [this](std::string_view status) { step(suite_text(status)); };
  busy_.close = [this] { close(); };
}

BusyAdapter::~BusyAdapter() { close(); }

void BusyAdapter::open(const QString& text) {
  // A second open while a box exists keeps the first box and its text.
  if (!over_ || box_) return;
  box_ = std::make_unique<BusyBox>(over_, text);
  opened_ = true;
  since_status_.start();
}

void BusyAdapter::step(const QString& status) {
  if (!box_ || since_status_.elapsed() < kStatusIntervalMs) return;
  since_status_.restart();
  box_->set_status(status);
}

void BusyAdapter::close() { box_.reset(); }

}  // namespace pravex::gui
