#pragma once
// What the review's display filters are set to, as plain values: the presets offered,
// the text shown on the traces ("HP 1 Hz · LP 40 Hz · N 50"), the stored form kept
// between runs and given on the command line ("hp=1,lp=40,notch=50"), and the cascade
// the core's zero-phase filter runs.  The filters apply to every channel or to one;
// "as trained" band-passes to a feedback stream's logged band instead of HP and LP.
//
//   DisplayFilters f;
//   f.cutoffs.highpass = 1.0;
//   f.cutoffs.notch = 50.0;
//   filters_label(f);                            // "HP 1 Hz · N 50"
//   auto parsed = parse_filters("hp=1,lp=40");   // or why not: "hp=x is not ..."
//   toggle_notch(f);                             // N: off, and on again at 50
//   if (auto why = display_filter_problem(f, 256.0)) ...;
//   const signal::Cascade c = display_cascade(f, 256.0);

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "session/session_figures.hpp"
#include "signal/iir_design.hpp"

namespace pravex::review {

// Cutoffs offered, in Hz; "off" is offered besides each list.
inline constexpr std::array<double, 4> kHighpassPresets = {0.1, 0.5, 1, 2};
inline constexpr std::array<double, 4> kLowpassPresets = {15, 30, 40, 70};
inline constexpr std::array<double, 2> kNotchPresets = {50, 60};

// A feedback stream's band as it was trained: the band in force for the longest time of
// the recording.
struct TrainedBand {
  unsigned stream = 0;
  double low = 0;  // Hz
  double high = 0;
  friend bool operator==(const TrainedBand&, const TrainedBand&) = default;
};

struct DisplayFilters {
  signal::FilterCutoffs cutoffs;       // high-pass, low-pass, notch
  std::optional<TrainedBand> trained;  // when set, it takes the place of the cutoffs' HP and LP
  std::optional<std::size_t> channel;  // index from 0; nothing: every channel
  double last_notch = 50;              // the frequency N turns the notch on at
  bool empty() const { return !trained && cutoffs.empty(); }
  friend bool operator==(const DisplayFilters& a, const DisplayFilters& b) {
    return a.cutoffs.highpass == b.cutoffs.highpass && a.cutoffs.lowpass == b.cutoffs.lowpass &&
           a.cutoffs.notch == b.cutoffs.notch && a.trained == b.trained && a.channel == b.channel;
  }
};

// "HP 1 Hz · LP 40 Hz · N 50", "BP 12-15 Hz (stream 1) · N 50"; empty when no filter is on.
std::string filters_label(const DisplayFilters& filters);

// The stored and command-line form: "hp=1,lp=40,notch=50", "off" for no filter, and with
// "channel=3" (from 1) for one channel and "trained=1,band=12-15" for a stream's band.
std::string filters_text(const DisplayFilters& filters);
// Parts may come in any order; a part left out is off.  Nothing is refused silently:
// the string names the part that is wrong.
std::variant<DisplayFilters, std::string> parse_filters(std::string_view text);

// N: the notch off when on, otherwise on at the last frequency used.
void toggle_notch(DisplayFilters& filters);
// The next (steps > 0) or previous preset of the high-pass or the low-pass, "off" being
// the first of each list (before the lowest high-pass, after the highest low-pass).
void step_highpass(DisplayFilters& filters, int steps);
void step_lowpass(DisplayFilters& filters, int steps);

// A stream's band as trained, or nothing when it logs no band.
std::optional<TrainedBand> trained_band(const session::Session& s, unsigned stream);

// Why the filters cannot be run at `rate` (naming the cutoff and the rate), or nothing.
std::optional<std::string> display_filter_problem(const DisplayFilters& filters, double rate);
// The cascade of the filters (they must pass display_filter_problem and not be empty).
signal::Cascade display_cascade(const DisplayFilters& filters, double rate);

}  // namespace pravex::review
