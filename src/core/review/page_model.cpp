/*
 * Works out which stretch of the timeline a page shows, the microvolt spans and time ticks drawn
 * with it, and the text of its times. The page functions compute the start and width they want in
 * samples and leave the limits to clamp_page, which fits the result to the recording. Spans and
 * scale bars go through an index into the 1, 2, 5 sequence, so a step is integer arithmetic. No
 * state is kept between calls.
 */
#include "review/page_model.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "events/event_clock.hpp"

namespace pravex::review {

namespace {

// At least one sample, so that an empty recording still has a page of non-zero width.
double whole(const Timeline& line) { return std::max(1.0, static_cast<double>(line.length)); }

// 1, 2, 5, 10, 20, ... : the index of a value in that sequence and back.
double step_value(int index) {
  static constexpr double kMantissa[] = {1, 2, 5};
  // Division rounds towards zero, so negative indexes are rounded down by hand to keep the
  // mantissa index in 0 to 2: index -1 gives decade -1 and mantissa 5, that is 0.5.
  const int decade = index >= 0 ? index / 3 : -((-index + 2) / 3);
  return kMantissa[index - 3 * decade] * std::pow(10.0, decade);
}
// The value must be positive and finite, as its logarithm is cast to int. The first guess is the
// power of ten below it, and the loops correct it: 30 starts at 10 and moves up to 20.
int step_index_at_most(double value) {
  int i = static_cast<int>(std::floor(std::log10(value))) * 3;
  while (step_value(i + 1) <= value * (1 + 1e-9)) ++i;
  while (step_value(i) > value * (1 + 1e-9)) --i;
  return i;
}

}  // namespace

// A timeline of rate 0 is refused before it is made; one made by hand still divides safely.
double samples_per_second(const Timeline& line) {
  return line.rate == 0 ? events::kEventTicksPerSecond : static_cast<double>(line.rate);
}
double seconds_of(const Timeline& line, double sample) { return sample / samples_per_second(line); }

// Width is settled first because the latest start depends on it. The narrowest page is one second,
// or the whole recording if that is shorter; a width that is not finite also becomes the
// narrowest. At 256 samples per second and length 2560, a width of 100 becomes 256 and a start of
// 2500 becomes 2304.
Page clamp_page(const Timeline& line, Page page) {
  const double all = whole(line);
  const double narrowest = std::min(all, samples_per_second(line));
  if (!std::isfinite(page.width) || page.width < narrowest) page.width = narrowest;
  if (page.width > all) page.width = all;
  if (!std::isfinite(page.start)) page.start = 0;
  page.start = std::clamp(page.start, 0.0, all - page.width);
  return page;
}

bool starts_inside(const Timeline& line, double seconds) {
  return seconds >= 0 && seconds * samples_per_second(line) < whole(line);
}

Page first_page(const Timeline& line, double seconds) {
  return clamp_page(line, {0, seconds * samples_per_second(line)});
}

Page turn_page(const Timeline& line, Page page, double pages) {
  page.start += pages * page.width;
  return clamp_page(line, page);
}

Page home_page(const Timeline& line, Page page) {
  page.start = 0;
  return clamp_page(line, page);
}

Page end_page(const Timeline& line, Page page) {
  // Deliberately too far: clamp_page pulls the start back by one page width.
  page.start = whole(line);
  return clamp_page(line, page);
}

Page show_time(const Timeline& line, Page page, double sample) {
  // A sample already in view leaves the page where it is; otherwise the page is centred on it.
  if (sample >= page.start && sample <= page.start + page.width) return clamp_page(line, page);
  page.start = sample - page.width / 2;
  return clamp_page(line, page);
}

Page zoom_page(const Timeline& line, Page page, int steps, double anchor) {
  const double rate = samples_per_second(line);
  const double seconds = page.width / rate;
  // The preset index of the present width: the first preset not narrower (a page wider
  // than every preset counts as one past the last).
  int index = static_cast<int>(kPageSeconds.size());
  for (std::size_t i = 0; i < kPageSeconds.size(); ++i) {
    // The tolerance lets a width made from a preset match that preset again despite rounding. If
    // neighbouring presets were 10 and 20, a 15 second page would go out to 20 and in to 10.
    if (kPageSeconds[i] >= seconds * (1 - 1e-9)) {
      index = static_cast<int>(i);
      // A width between two presets counts as the lower one going out, the upper going in,
      // so that one step reaches the nearer preset either way.
      if (steps > 0 && kPageSeconds[i] > seconds * (1 + 1e-9)) --index;
      break;
    }
  }
  // The index one past the last preset stands for the whole recording.
  index = std::clamp(index + steps, 0, static_cast<int>(kPageSeconds.size()));
  const double width = index == static_cast<int>(kPageSeconds.size())
                           ? whole(line)
                           : kPageSeconds[static_cast<std::size_t>(index)] * rate;
  // The anchor keeps its relative place on the page: start 100, width 200 and anchor 150 give
  // 0.25, so a new width of 400 starts at 50. An anchor off the page counts as its nearer edge.
  const double fraction = page.width > 0 ? (anchor - page.start) / page.width : 0.5;
  return clamp_page(line, {anchor - std::clamp(fraction, 0.0, 1.0) * width, width});
}

Page page_of_width(const Timeline& line, Page page, std::optional<double> seconds) {
  const double width = seconds ? *seconds * samples_per_second(line) : whole(line);
  const double centre = page.start + page.width / 2;
  return clamp_page(line, {centre - width / 2, width});
}

double step_span(double microvolts, int steps) {
  if (!(microvolts > 0) || !std::isfinite(microvolts)) microvolts = 100;
  // Before the limits apply, a span of 30 counts as 20, so one step up gives 50.
  const double stepped = step_value(step_index_at_most(microvolts) + steps);
  return std::clamp(stepped, kSmallestSpan, kLargestSpan);
}

double fit_span(double lo, double hi, double current) {
  if (!std::isfinite(lo) || !std::isfinite(hi) || !(hi > lo)) return current;
  // Centred on the band's middle line, the larger side sets the span.
  const double need = 2 * std::max(std::abs(lo), std::abs(hi));
  int i = step_index_at_most(std::max(need, kSmallestSpan));
  // The index found is at or below the need, so it moves up one when that would cut the band: -30
  // to 45 needs 90, and 50 becomes 100.
  if (step_value(i) < need * (1 - 1e-9)) ++i;
  return std::clamp(step_value(i), kSmallestSpan, kLargestSpan);
}

double common_span(std::span<const double> spans) {
  if (spans.empty()) return 0;
  std::vector<double> sorted(spans.begin(), spans.end());
  std::sort(sorted.begin(), sorted.end());
  // For an even count this is the upper of the two middle values, so the result is one of the
  // spans given, not an average.
  return sorted[sorted.size() / 2];
}

double scale_bar_microvolts(double span) {
  if (!(span > 0) || !std::isfinite(span)) return 1;
  // The largest step within half the span: a span of 30 gives a bar of 10.
  return step_value(step_index_at_most(std::max(span / 2, 1e-3)));
}

double tick_seconds(double width_seconds, int pixels, int min_pixels) {
  if (!(width_seconds > 0) || pixels <= 0) return 1;
  // Seconds that min_pixels cover: 10 seconds over 800 pixels with at least 100 between ticks
  // needs 1.25, so ticks come every 2. Beyond the list, whole hours are used.
  const double least = width_seconds * std::max(1, min_pixels) / pixels;
  static constexpr double kNice[] = {0.1, 0.2, 0.5, 1, 2, 5, 10, 15, 30, 60, 120, 300, 600, 900, 1800, 3600};
  for (double s : kNice)
    if (s >= least) return s;
  return std::ceil(least / 3600) * 3600;
}

std::string minutes_seconds(double seconds, bool hundredths) {
  if (!std::isfinite(seconds) || seconds < 0) seconds = 0;
  char text[48];
  if (hundredths) {
    // The small addition stops a product just under a whole number from losing a hundredth: 0.29 *
    // 100 comes out slightly below 29 in doubles.
    const auto all = static_cast<long long>(std::floor(seconds * 100 + 1e-6));
    std::snprintf(text, sizeof text, "%lld:%02lld.%02lld", all / 6000, all / 100 % 60, all % 100);
  } else {
    const auto all = static_cast<long long>(std::floor(seconds + 1e-9));
    std::snprintf(text, sizeof text, "%lld:%02lld", all / 60, all % 60);
  }
  return text;
}

std::string clock_time(std::uint32_t start_of_day, double seconds) {
  if (!std::isfinite(seconds) || seconds < 0) seconds = 0;
  // The remainder wraps past midnight: a start of 86390 plus 15 seconds shows 00:00:05.
  const auto all = (static_cast<long long>(start_of_day) + static_cast<long long>(std::floor(seconds))) % 86400;
  char text[16];
  std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", all / 3600, all / 60 % 60, all % 60);
  return text;
}

}  // namespace pravex::review
