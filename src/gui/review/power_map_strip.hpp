#pragma once
// The spectrogram under the review's overview: one channel's power from 1 to 40 Hz over
// the whole session as colour (dark: little power, bright: much), on the overview's time
// axis, with the page shown as a frame, the colour scale as a legend and a chooser for the
// channel.  It is computed on a worker thread after the window opens (its progress on the
// strip's status text), never holding up the window; a channel once computed is kept.
// A click or drag moves the page there, as on the overview; hovering reads time,
// frequency and power.
//
//   SpectrogramStrip* strip = attach_spectrogram_strip(window);
//   strip->channel_box()->setCurrentIndex(2);     // computes channel 3 in the background
//   strip->wait();                                // tests: until the worker is done
//   strip->spectrogram();                         // of the chosen channel, once there

#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QWidget>
#include <atomic>
#include <map>
#include <optional>
#include <thread>

#include "gui/review/review_window.hpp"
#include "review/power_map.hpp"

namespace pravex::gui {

class SpectrogramStrip;

class SpectrogramView : public QWidget {
  Q_OBJECT
 public:
  explicit SpectrogramView(SpectrogramStrip* strip);
  // The part of the view that holds the whole session, as the overview maps it.
  double x_of_seconds(double seconds) const;
  double seconds_at(double x) const;
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;

 private:
  SpectrogramStrip* strip_;
};

class SpectrogramLegend : public QWidget {
 public:
  explicit SpectrogramLegend(SpectrogramStrip* strip);
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  SpectrogramStrip* strip_;
};

class SpectrogramStrip : public QWidget {
  Q_OBJECT
 public:
  explicit SpectrogramStrip(ReviewWindow* window);
  ~SpectrogramStrip() override;
  SpectrogramStrip(const SpectrogramStrip&) = delete;
  SpectrogramStrip& operator=(const SpectrogramStrip&) = delete;

  ReviewWindow* window() const { return window_; }
  QComboBox* channel_box() const { return channel_; }
  QLabel* status() const { return status_; }
  // Of the chosen channel; null while it is being computed or when it has none.
  const review::Spectrogram* spectrogram() const;
  const QImage& image() const { return image_; }
  int channel() const { return channel_->currentIndex(); }
  void choose_channel(int channel);
  // Waits for the worker (tests, and the saved page).
  void wait();
  // The colour of a value on the scale: 0 is the lowest, 1 the highest.
  static QColor colour_at(double share);

 signals:
  void ready();

 private:
  void start(int channel);
  void finished(int channel, std::optional<review::Spectrogram> g);
  void progress(int channel, double done);
  void make_image();
  void describe();

  friend SpectrogramStrip* attach_spectrogram_strip(ReviewWindow* window);

  ReviewWindow* window_;
  SpectrogramView* view_;
  QLabel* label_ = nullptr;
  QComboBox* channel_;
  SpectrogramLegend* legend_;
  QLabel* status_;
  std::map<int, std::optional<review::Spectrogram>> done_;
  QImage image_;
  std::thread worker_;
  std::atomic<bool> cancel_{false};
  int working_ = -1;
};

SpectrogramStrip* attach_spectrogram_strip(ReviewWindow* window);

}  // namespace pravex::gui
