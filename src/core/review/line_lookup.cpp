#include "review/line_lookup.hpp"

#include <algorithm>
#include <cmath>

#include "review/page_model.hpp"

namespace pravex::review {

namespace {

// The entry of [0, count) whose time is nearest `wanted`.  `time_of(i)` is the entry's
// time, rising with i, or nothing for an entry without one; those come before the first
// time (a listing's lines before its first timed line) and are passed over.
template <class TimeOf>
std::optional<std::size_t> nearest_entry(std::size_t count, double wanted, TimeOf time_of) {
  std::size_t lo = 0;
  std::size_t hi = count;
  while (lo < hi) {  // the first entry at or after the time
    const std::size_t mid = lo + (hi - lo) / 2;
    const std::optional<double> t = time_of(mid);
    if (!t || *t < wanted)
      lo = mid + 1;
    else
      hi = mid;
  }
  std::optional<std::size_t> best;
  double best_distance = 0;
  const auto consider = [&](std::size_t i) {
    const double d = std::abs(*time_of(i) - wanted);
    if (!best || d < best_distance) {
      best = i;
      best_distance = d;
    }
  };
  // The last timed entry before it first, so that it wins a tie, then the entry itself.
  std::size_t before = lo;
  while (before > 0 && !time_of(before - 1)) --before;
  if (before > 0) consider(before - 1);
  for (std::size_t i = lo; i < count; ++i) {
    if (!time_of(i)) continue;
    consider(i);
    break;
  }
  return best;
}

// A listing line's time in hundredths, if it has one.
std::optional<double> line_time(const ReviewRecording& r, std::size_t line) {
  if (line >= r.line_times.size() || r.line_times[line] < 0) return std::nullopt;
  return static_cast<double>(r.line_times[line]);
}

double hundredths_at(const ReviewRecording& r, double sample) {
  return sample / samples_per_second(r.timeline) * 100.0;
}

}  // namespace

std::optional<std::size_t> nearest_time(std::span<const double> rising, double wanted) {
  return nearest_entry(rising.size(), wanted, [&](std::size_t i) { return std::optional<double>(rising[i]); });
}

std::optional<std::size_t> nearest_line(const ReviewRecording& r, std::span<const std::uint32_t> shown, double sample) {
  const auto at =
      nearest_entry(shown.size(), hundredths_at(r, sample), [&](std::size_t i) { return line_time(r, shown[i]); });
  if (!at) return std::nullopt;
  return shown[*at];
}

std::optional<std::size_t> nearest_line(const ReviewRecording& r, double sample) {
  return nearest_entry(r.line_times.size(), hundredths_at(r, sample), [&](std::size_t i) { return line_time(r, i); });
}

std::optional<std::uint32_t> step_timed_line(const actions::ViewerListing& v, std::span<const std::uint32_t> shown,
                                             std::uint32_t from, bool forward) {
  auto it = std::lower_bound(shown.begin(), shown.end(), from);
  do {
    if (forward) {
      if (it == shown.end() || it + 1 == shown.end()) return std::nullopt;
      ++it;
    } else {
      if (it == shown.begin()) return std::nullopt;
      --it;
    }
  } while (*it >= v.lines.size() || v.lines[*it].hundredths < 0);
  return *it;
}

}  // namespace pravex::review
