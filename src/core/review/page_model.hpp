#pragma once
// The time and amplitude arithmetic of a trace browser, free of any widget: which stretch
// of the recording a page shows and how the paging keys, zoom and "go to" move it; the
// width presets; the amplitude steps and the "auto" fit; the texts of the time axis.
// Positions are sample numbers from 0 to the length L, widths are samples.
//
//   const Timeline line{info.length, info.rate};
//   Page page = first_page(line, 10.0);            // 10 s from the start
//   page = turn_page(line, page, +1.0);            // PgDn; 0.1 for an arrow
//   page = show_time(line, page, mark_sample);     // a listing line chosen
//   minutes_seconds(seconds_of(line, page.start)); // "12:07"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace pravex::review {

struct Timeline {
  std::uint64_t length = 0;  // samples
  std::uint16_t rate = 0;    // samples per second; never 0 from load_review (see events::event_clock)
};
double samples_per_second(const Timeline& line);
double seconds_of(const Timeline& line, double sample);

struct Page {
  double start = 0;  // first sample shown
  double width = 1;  // samples shown, at least 1
  friend bool operator==(const Page&, const Page&) = default;
};

// Page widths offered, in seconds; the whole recording is offered besides.
inline constexpr std::array<double, 11> kPageSeconds = {1, 2, 5, 10, 20, 30, 60, 120, 300, 600, 1200};

// A page held inside the recording: width from one second (or the whole of a shorter
// recording) to the whole; the start moved so that the page ends at L at the latest.
Page clamp_page(const Timeline& line, Page page);
Page first_page(const Timeline& line, double seconds);
// Whether a page asked to start `seconds` in begins inside the recording: one asked to
// start at or after the end is refused, not moved back onto the last page.
bool starts_inside(const Timeline& line, double seconds);
// Moves by `pages` page widths (negative: back).
Page turn_page(const Timeline& line, Page page, double pages);
Page home_page(const Timeline& line, Page page);
Page end_page(const Timeline& line, Page page);
// The page unchanged when `sample` is in it, otherwise the page of the same width centred
// on the sample.
Page show_time(const Timeline& line, Page page, double sample);
// The next wider (steps > 0) or narrower preset width, keeping `anchor` at the same place
// on the screen; past the widest preset comes the whole recording.
Page zoom_page(const Timeline& line, Page page, int steps, double anchor);
// The page `seconds` wide (nothing: the whole recording) keeping its centre.
Page page_of_width(const Timeline& line, Page page, std::optional<double> seconds);

// Amplitude: the microvolts a band's height spans.  Steps 1, 2, 5 per decade.
inline constexpr double kSmallestSpan = 1;
inline constexpr double kLargestSpan = 1e6;
double step_span(double microvolts, int steps);
// The smallest step that holds the values from lo to hi (the page's lowest and highest),
// centred; a flat or empty page keeps `current`.
double fit_span(double lo, double hi, double current);
// The sensitivity most channels share: the upper median of the spans (0 for none).  A
// channel whose span differs has been changed on its own, and its label says so.
double common_span(std::span<const double> spans);
// A length for the scale bar: the largest 1-2-5 step not above half the band's span.
double scale_bar_microvolts(double span);

// Time axis: the tick spacing in seconds (1-2-5 steps, whole minutes past a minute) that
// leaves at least `min_pixels` between ticks.
double tick_seconds(double width_seconds, int pixels, int min_pixels);
// "m:ss" relative to the start (minutes not bounded, negative times as 0:00); with
// `hundredths` "m:ss.cc".
std::string minutes_seconds(double seconds, bool hundredths = false);
// "hh:mm:ss" of the day: the recording's start (seconds after midnight) plus `seconds`.
std::string clock_time(std::uint32_t start_of_day, double seconds);

}  // namespace pravex::review
