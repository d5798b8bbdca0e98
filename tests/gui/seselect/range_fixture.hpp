/*
 * Builds small raw recordings from a plan and drives the range window with synthetic mouse events.
 * A plan goes through range_recording, which returns the built bytes, and put_range_recording
 * writes them to a path for the code under test to open. On the window side, answer_range waits
 * for a complete range window and hands it to a callback, where at_sample turns a sample position
 * into a point for click_at or send_mouse. The answer has to exist before the call that opens the
 * window.
 */
#pragma once
// Small recordings for the range window tests: any channels of any length, event records
// at chosen times, and the window's parts reached from the outside.

#include <qcustomplot.h>

#include <QApplication>
#include <QMouseEvent>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "../clients/modal_answer.hpp"
#include "gui/seselect/range_window.hpp"
#include "rawfile/action_code.hpp"
#include "rawfile/recording_builder.hpp"
#include "support/temp_dir.hpp"

namespace pravex::gui::test {

struct RangeEventPlan {
  rawfile::ActionKind kind;
  std::uint32_t time;
  std::string text;  // text marks only
};

// With the defaults a recording lasts 23040 / 256 = 90 seconds, so 1.5 on a minutes axis.
struct RangeRecordingPlan {
  std::vector<std::size_t> lengths = {23040};  // samples per channel
  std::vector<RangeEventPlan> events;
  double scale = 0.5;
  std::int16_t amplitude = 100;
  std::uint16_t rate = 256;
};

inline rawfile::BuiltRecording range_recording(const RangeRecordingPlan& plan) {
  rawfile::RecordingBuilder b(110);
  b.date(733466).time_of_day(36000).rate(plan.rate);
  for (std::size_t k = 0; k < plan.lengths.size(); ++k) {
    auto header = rawfile::RecordingBuilder::default_channel();
    header.SCALEFACTOR = plan.scale;
    const auto ch = b.add_channel(header);
    std::vector<std::int16_t> samples(plan.lengths[k]);
    // A square wave: samples 0 to 63 hold +amplitude, 64 to 127 hold -amplitude, and so on.
    for (std::size_t i = 0; i < samples.size(); ++i)
      samples[i] = static_cast<std::int16_t>((i / 64) % 2 == 0 ? plan.amplitude : -plan.amplitude);
    // A length of 0 still adds the channel's header, but gives it no samples.
    if (!samples.empty()) b.channel_samples(ch, samples, 256);
  }
  b.text_record(0x4000, 0, "C3-A1");
  for (const RangeEventPlan& e : plan.events) {
    const auto code = rawfile::make_code(rawfile::ActionGroup::event, e.kind, 0);
    if (rawfile::is_text_event_kind(+e.kind)) {
      b.text_record(code, e.time, e.text);
    } else {
      b.number_record(code, e.time, 0);
    }
  }
  return b.build();
}

inline std::filesystem::path put_range_recording(const std::filesystem::path& path, const RangeRecordingPlan& plan) {
  pravex::test::write_bytes(path, range_recording(plan).bytes);
  return path;
}

inline void send_mouse(QWidget* w, QEvent::Type type, Qt::MouseButton button, QPointF at) {
  const Qt::MouseButtons buttons = type == QEvent::MouseMove ? Qt::NoButton : Qt::MouseButtons(button);
  QMouseEvent event(type, at, w->mapToGlobal(at), button, buttons, Qt::NoModifier);
  // sendEvent delivers synchronously, so the widget has handled the event on return and a test can
  // read the new state at once.
  QApplication::sendEvent(w, &event);
}

// Answers the range window once it is complete.
template <class F>
std::unique_ptr<ModalAnswer> answer_range(F act, int timeout_ms = 10000) {
  return std::make_unique<ModalAnswer>(
      [](QWidget* w) {
        auto* range = qobject_cast<RangeWindow*>(w);
        return range != nullptr && range->ready();
      },
      [act](QWidget* w) mutable { act(qobject_cast<RangeWindow*>(w)); }, timeout_ms);
}

// The point in the graph over sample position x, halfway up.
template <class Window>
QPointF at_sample(Window* w, double x) {
  return {w->pixel_of(x), static_cast<double>(w->plot()->axisRect()->center().y())};
}

inline void click_at(QWidget* w, Qt::MouseButton button, QPointF at) {
  send_mouse(w, QEvent::MouseButtonPress, button, at);
  send_mouse(w, QEvent::MouseButtonRelease, button, at);
}

}  // namespace pravex::gui::test
