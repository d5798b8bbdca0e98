#pragma once
// The recording the review benchmarks open: 60 minutes of 16 channels at 256 Hz (14.7 M
// samples) with 1,000,000 control records, made once in the temporary folder and kept.

#include <cstdio>
#include <filesystem>

#include "eeg_channels.hpp"
#include "rawfile/action_code.hpp"
#include "rawfile/recording_builder.hpp"

namespace pravex::bench {

using rawfile::ActionGroup;
using rawfile::ActionKind;
using rawfile::make_code;

inline constexpr std::size_t kChannels = 16;
inline constexpr std::size_t kSeconds = 60 * 60;
inline constexpr std::size_t kSamples = kSeconds * 256;
inline constexpr std::size_t kRecords = 1'000'000;

// EEG-like traces; rewards several times a second, keys, threshold changes, a feedback
// period every four minutes with a text mark in it: a million control records in all.
inline const std::filesystem::path& recording() {
  static const std::filesystem::path path = [] {
    const std::filesystem::path p = std::filesystem::temp_directory_path() / "pravex-bench-review-60min-16ch-1M.RAW";
    if (std::filesystem::exists(p) && std::filesystem::file_size(p) > kChannels * kSamples * 2) return p;
    rawfile::RecordingBuilder b(110);
    b.rate(256).date(2024, 3, 1).time_of_day(36000).client("BENCH", "Bench Client");
    add_eeg_channels(b, kChannels, kSamples, [](std::size_t k) { return 8.0 + static_cast<double>(k % 6); });
    b.records_per_block(64);
    b.reserve_records(kRecords);
    std::size_t written = 0;
    for (std::uint32_t minute = 0; minute < 60; minute += 4) {
      const std::uint32_t at = minute * 60 * 256;
      b.number_record(make_code(ActionGroup::event, ActionKind::feedback_start, 0), at + 256, 0);
      b.text_record(make_code(ActionGroup::event, ActionKind::text_mark, 0), at + 80 * 256, "eyes closed");
      b.number_record(make_code(ActionGroup::event, ActionKind::feedback_pause, 0), at + 200 * 256, 0);
      written += 3;
    }
    const std::size_t rest = kRecords - written;
    for (std::size_t i = 0; i < rest; ++i) {
      const auto t = static_cast<std::uint32_t>(static_cast<double>(i) / rest * (kSeconds - 1) * 256);
      if (i % 50 == 0) {
        b.double_record(make_code(ActionGroup::threshold, ActionKind::set, 0), t, 5 + (i / 50) % 7);
      } else if (i % 20 == 0) {
        b.key_record(make_code(ActionGroup::event, ActionKind::key, 15), t, 113, 0);
      } else {
        b.number_record(make_code(ActionGroup::event, ActionKind::reward, 0), t, 0);
      }
    }
    b.write(p);
    return p;
  }();
  return path;
}

inline long resident_kib() {
  long pages = 0, resident = 0;
  if (std::FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return resident * 4;
}

}  // namespace pravex::bench
