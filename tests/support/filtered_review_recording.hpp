#pragma once
// A recording for the display filters and the band strip, made in the test: a minute at
// 256 per second of two channels.  C3 holds a 10 Hz rhythm of 20 uV, a 13 Hz one of 5 uV
// (in stream 0's band) and 50 Hz mains hum of 40 uV; Cz the 10 Hz rhythm on a drift of
// +-300 uV at 0.05 Hz.  Stream 0 trains 12-15 Hz on C3 with its threshold at 2 uV, raised
// to 5 uV at 0:20 and lowered to 3 uV at 0:40; feedback runs from 0:02 to 0:58.

#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "rawfile/action_code.hpp"
#include "rawfile/recording_builder.hpp"

namespace pravex::test {

inline constexpr double kFilterScale = 0.05;  // microvolts per stored step
inline constexpr double kHumMicrovolts = 40;
inline constexpr double kDriftMicrovolts = 300;

inline double hum_channel(double t) {
  const double tau = 2 * std::numbers::pi;
  return 20 * std::sin(tau * 10 * t) + 5 * std::sin(tau * 13 * t) + kHumMicrovolts * std::sin(tau * 50 * t);
}

inline double drift_channel(double t) {
  const double tau = 2 * std::numbers::pi;
  return 20 * std::sin(tau * 10 * t) + kDriftMicrovolts * std::sin(tau * 0.05 * t);
}

inline rawfile::BuiltRecording filtered_review_recording() {
  using rawfile::ActionGroup;
  using rawfile::ActionKind;
  using rawfile::make_code;
  rawfile::RecordingBuilder b(110);
  b.date(733466).time_of_day(10 * 3600).rate(256).client("HUM01", "Hannah Hum");
  constexpr std::size_t n = 60 * 256;
  for (int k = 0; k < 2; ++k) {
    auto header = rawfile::RecordingBuilder::default_channel();
    header.SCALEFACTOR = kFilterScale;
    const auto ch = b.add_channel(header);
    std::vector<std::int16_t> samples(n);
    for (std::size_t i = 0; i < n; ++i) {
      const double t = static_cast<double>(i) / 256;
      samples[i] = static_cast<std::int16_t>(std::lround((k == 0 ? hum_channel(t) : drift_channel(t)) / kFilterScale));
    }
    b.channel_samples(ch, samples, 256);
  }
  b.text_record(make_code(ActionGroup::site, ActionKind::set, 0), 0, "C3");
  b.text_record(make_code(ActionGroup::site, ActionKind::set, 1), 0, "Cz");
  b.double_record(make_code(ActionGroup::low_frequency, ActionKind::set, 0), 0, 12);
  b.double_record(make_code(ActionGroup::high_frequency, ActionKind::set, 0), 0, 15);
  b.double_record(make_code(ActionGroup::threshold, ActionKind::set, 0), 0, 2);
  b.number_record(make_code(ActionGroup::event, ActionKind::feedback_start, 0), 2 * 256, 0);
  b.double_record(make_code(ActionGroup::threshold, ActionKind::set, 0), 20 * 256, 5);
  b.double_record(make_code(ActionGroup::threshold, ActionKind::set, 0), 40 * 256, 3);
  b.number_record(make_code(ActionGroup::event, ActionKind::feedback_pause, 0), 58 * 256, 0);
  b.number_record(make_code(ActionGroup::event, ActionKind::end, 0), 59 * 256, 0);
  return b.build();
}

}  // namespace pravex::test
