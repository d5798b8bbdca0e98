#pragma once
// A small recording to review, made in the test: a minute at 256 per second of two
// channels (sites C3 and Cz, a 10 Hz wave of 50 microvolts and a flat line), with a
// feedback period from 0:05 to 0:40, a threshold change at 0:10, the text mark "eyes
// closed" at 0:20, a key at 0:25 and the end at 0:59.

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <numbers>
#include <vector>

#include "rawfile/action_code.hpp"
#include "rawfile/recording_builder.hpp"

namespace pravex::test {

inline constexpr std::uint32_t kReviewTicks = 256;  // event clock per second
inline constexpr double kReviewMicrovolts = 50;

inline rawfile::BuiltRecording review_recording(std::uint32_t seconds = 60) {
  using rawfile::ActionGroup;
  using rawfile::ActionKind;
  using rawfile::make_code;
  rawfile::RecordingBuilder b(110);
  b.date(733466).time_of_day(10 * 3600).rate(256).client("RPATEL", "Rachel Patel");
  const std::size_t n = std::size_t{seconds} * 256;
  for (int k = 0; k < 2; ++k) {
    auto header = rawfile::RecordingBuilder::default_channel();
    header.SCALEFACTOR = 0.05;
    const auto ch = b.add_channel(header);
    std::vector<std::int16_t> samples(n, 0);
    if (k == 0)
      for (std::size_t i = 0; i < n; ++i)
        samples[i] = static_cast<std::int16_t>(
            std::lround(kReviewMicrovolts / 0.05 * std::sin(2 * std::numbers::pi * 10 * static_cast<double>(i) / 256)));
    b.channel_samples(ch, samples, 256);
  }
  b.text_record(make_code(ActionGroup::site, ActionKind::set, 0), 0, "C3");
  b.text_record(make_code(ActionGroup::site, ActionKind::set, 1), 0, "Cz");
  b.number_record(make_code(ActionGroup::event, ActionKind::feedback_start, 0), 5 * kReviewTicks, 0);
  b.double_record(make_code(ActionGroup::threshold, ActionKind::set, 0), 10 * kReviewTicks, 6.5);
  b.text_record(make_code(ActionGroup::event, ActionKind::text_mark, 0), 20 * kReviewTicks, "eyes closed");
  b.key_record(make_code(ActionGroup::event, ActionKind::key, 15), 25 * kReviewTicks, 113, 0);
  b.number_record(make_code(ActionGroup::event, ActionKind::feedback_pause, 0), 40 * kReviewTicks, 0);
  b.number_record(make_code(ActionGroup::event, ActionKind::end, 0), (seconds - 1) * kReviewTicks, 0);
  return b.build();
}

inline std::filesystem::path put_review_recording(const std::filesystem::path& path, std::uint32_t seconds = 60) {
  review_recording(seconds).write(path);
  return path;
}

}  // namespace pravex::test
