#pragma once
// The recordings the review benchmarks open: 16 channels at 256 Hz of the given hours with
// 1,000,000 control records, made once in the build tree (bench-fixtures/) and kept there
// for later runs until a benchmark deletes them.

#include <cstddef>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "eeg_channels.hpp"
#include "rawfile/action_code.hpp"
#include "rawfile/recording_builder.hpp"

namespace pravex::bench {

namespace fs = std::filesystem;
using rawfile::ActionGroup;
using rawfile::ActionKind;
using rawfile::make_code;

inline constexpr std::size_t kChannels = 16;
inline constexpr std::size_t kRecords = 1'000'000;
inline constexpr int kKeptHours = 1;  // the fixtures of other lengths are deleted at the end

inline std::size_t samples_of(int hours) { return static_cast<std::size_t>(hours) * 3600 * 256; }
inline double sample_bytes(int hours) { return static_cast<double>(kChannels * samples_of(hours) * 2); }

inline fs::path fixture_path(int hours) {
  return fs::path(PRAVEX_BENCH_FIXTURES) / ("review-" + std::to_string(hours) + "h-16ch-1M.RAW");
}

// EEG-like traces; rewards several times a second, keys, threshold changes, a feedback
// period every four minutes with a text mark in it: a million control records in all.
inline const fs::path& recording(int hours) {
  static std::map<int, fs::path> made;
  if (const auto it = made.find(hours); it != made.end()) return it->second;
  const fs::path p = fixture_path(hours);
  const std::size_t samples = samples_of(hours);
  if (!fs::exists(p) || fs::file_size(p) < kChannels * samples * 2) {
    fs::create_directories(p.parent_path());
    const std::size_t seconds = samples / 256;
    rawfile::RecordingBuilder b(110);
    b.rate(256).date(2024, 3, 1).time_of_day(36000).client("BENCH", "Bench Client");
    add_eeg_channels(b, kChannels, samples, [](std::size_t k) { return 8.0 + static_cast<double>(k % 6); });
    b.records_per_block(64);
    b.reserve_records(kRecords);
    // In time order, as a live recording writes them.
    struct Period {
      std::uint32_t at;
      int what;  // 0 start, 1 mark, 2 pause
    };
    std::vector<Period> periods;
    for (std::uint32_t minute = 0; minute < seconds / 60; minute += 4)
      for (const auto& [offset, what] : {std::pair{1u, 0}, {80u, 1}, {200u, 2}})
        periods.push_back({(minute * 60 + offset) * 256, what});
    std::size_t next = 0;
    const auto periods_until = [&](std::uint32_t t) {
      for (; next < periods.size() && periods[next].at <= t; ++next) {
        const Period& e = periods[next];
        if (e.what == 0) b.number_record(make_code(ActionGroup::event, ActionKind::feedback_start, 0), e.at, 0);
        if (e.what == 1) b.text_record(make_code(ActionGroup::event, ActionKind::text_mark, 0), e.at, "eyes closed");
        if (e.what == 2) b.number_record(make_code(ActionGroup::event, ActionKind::feedback_pause, 0), e.at, 0);
      }
    };
    const std::size_t rest = kRecords - periods.size();
    for (std::size_t i = 0; i < rest; ++i) {
      const auto t = static_cast<std::uint32_t>(static_cast<double>(i) / rest * static_cast<double>(seconds - 1) * 256);
      periods_until(t);
      if (i % 50 == 0) {
        b.double_record(make_code(ActionGroup::threshold, ActionKind::set, 0), t, 5 + (i / 50) % 7);
      } else if (i % 20 == 0) {
        b.key_record(make_code(ActionGroup::event, ActionKind::key, 15), t, 113, 0);
      } else {
        b.number_record(make_code(ActionGroup::event, ActionKind::reward, 0), t, 0);
      }
    }
    periods_until(std::numeric_limits<std::uint32_t>::max());
    b.write(p);
  }
  return made.emplace(hours, p).first->second;
}

// PRAVEX_BENCH_KEEP_FIXTURES set: every recording is kept for the next run.
}  // namespace pravex::bench
