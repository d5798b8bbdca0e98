#include "gui/clients/busy_adapter.hpp"

namespace pravex::gui {

namespace {
constexpr qint64 kStatusIntervalMs = 40;

QString from_bytes(std::string_view text) {
  return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}
}  // namespace

BusyAdapter::BusyAdapter(QWidget* over) : over_(over) {
  busy_.open = [this](std::string_view text) { open(from_bytes(text)); };
  busy_.step = [this](std::string_view status) { step(from_bytes(status)); };
  busy_.close = [this] { close(); };
}

BusyAdapter::~BusyAdapter() { close(); }

void BusyAdapter::open(const QString& text) {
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
