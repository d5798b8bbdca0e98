/*
 * Holds the logic behind the display filters: writing them as a label or as option text, parsing
 * that text, stepping through presets and designing the filter cascade. A filter set has either a
 * trained band or separate high-pass and low-pass cutoffs; the notch goes with both. The parser
 * refuses a mix, the step functions drop the trained band, and the writing and design functions
 * let it take precedence. trained_band finds the band to offer for a stream from the session's
 * recorded edges.
 */
#include "review/display_filters.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <map>
#include <vector>

#include "common/text.hpp"

namespace pravex::review {

namespace {

std::string number(double v) { return common::shortest_decimal(v); }

// The whole text must be used up, so "12Hz" fails. from_chars also reads "inf" and "nan", which
// the finite check turns away.
std::optional<double> positive(std::string_view text) {
  double v = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(v) || v <= 0) return std::nullopt;
  return v;
}

// Being unsigned, it refuses a minus sign; a number too large for the type gives nothing instead
// of wrapping.
std::optional<unsigned> whole(std::string_view text) {
  unsigned v = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return v;
}

// Position of `value` in "off, presets..." (off at 0); a value between presets counts as
// the preset below it.
template <std::size_t N>
int preset_index(const std::optional<double>& value, const std::array<double, N>& presets) {
  // Positions are 1 to N for presets in ascending order. The small tolerance keeps a value that
  // rounding left just under its preset from dropping to the one below.
  if (!value) return 0;
  int at = 0;
  for (std::size_t i = 0; i < N; ++i)
    if (*value >= presets[i] - 1e-9) at = static_cast<int>(i) + 1;
  return at;
}

template <std::size_t N>
std::optional<double> preset_at(int index, const std::array<double, N>& presets) {
  // Undoes preset_index: 0 or less means off, and a position past the end gives the last preset.
  if (index <= 0) return std::nullopt;
  return presets[static_cast<std::size_t>(std::min<int>(index, N) - 1)];
}

}  // namespace

// The short form for people, as in "HP 0.5 Hz · LP 30 Hz · N 50"; it is empty when nothing is
// filtered. The channel is left out here but written by filters_text.
std::string filters_label(const DisplayFilters& f) {
  std::vector<std::string> parts;
  if (f.trained) {
    parts.push_back("BP " + number(f.trained->low) + "-" + number(f.trained->high) + " Hz (stream " +
                    std::to_string(f.trained->stream) + ")");
  } else {
    if (f.cutoffs.highpass) parts.push_back("HP " + number(*f.cutoffs.highpass) + " Hz");
    if (f.cutoffs.lowpass) parts.push_back("LP " + number(*f.cutoffs.lowpass) + " Hz");
  }
  if (f.cutoffs.notch) parts.push_back("N " + number(*f.cutoffs.notch));
  std::string out;
  for (const std::string& p : parts) out += (out.empty() ? "" : " \u00b7 ") + p;
  return out;
}

// Writes the form that parse_filters reads. Stream 2 trained at 12 to 15 Hz with a 50 Hz notch on
// the first channel gives "trained=2,band=12-15,notch=50,channel=1".
std::string filters_text(const DisplayFilters& f) {
  std::vector<std::string> parts;
  if (f.trained) {
    parts.push_back("trained=" + std::to_string(f.trained->stream));
    parts.push_back("band=" + number(f.trained->low) + "-" + number(f.trained->high));
  } else {
    if (f.cutoffs.highpass) parts.push_back("hp=" + number(*f.cutoffs.highpass));
    if (f.cutoffs.lowpass) parts.push_back("lp=" + number(*f.cutoffs.lowpass));
  }
  if (f.cutoffs.notch) parts.push_back("notch=" + number(*f.cutoffs.notch));
  if (f.channel) parts.push_back("channel=" + std::to_string(*f.channel + 1));
  if (parts.empty()) return "off";
  std::string out;
  for (const std::string& p : parts) out += (out.empty() ? "" : ",") + p;
  return out;
}

// Returns the filters, or a message naming the part that was refused. Parts may come in any order,
// so the stream and its band are collected separately and checked against each other after the
// loop.
std::variant<DisplayFilters, std::string> parse_filters(std::string_view text) {
  DisplayFilters f;
  if (text == "off" || text.empty()) return f;
  std::optional<unsigned> stream;
  std::optional<std::pair<double, double>> band;
  std::size_t at = 0;
  // The last part sets `at` one past the size, which ends the loop. The `<=` lets a trailing comma
  // yield an empty part, which is refused as not NAME=VALUE.
  while (at <= text.size()) {
    const std::size_t comma = std::min(text.find(',', at), text.size());
    const std::string_view part = text.substr(at, comma - at);
    at = comma + 1;
    const std::size_t eq = part.find('=');
    const std::string_view key = part.substr(0, eq);
    const std::string_view value = eq == std::string_view::npos ? std::string_view() : part.substr(eq + 1);
    const std::string whole_part(part);
    if (eq == std::string_view::npos)
      return "\"" + whole_part + "\" is not NAME=VALUE (hp, lp, notch, channel, trained)";
    if (value == "off" && (key == "hp" || key == "lp" || key == "notch")) continue;
    if (key == "hp" || key == "lp" || key == "notch") {
      const auto hz = positive(value);
      if (!hz) return "\"" + whole_part + "\": the frequency is not a number of Hz above 0";
      (key == "hp" ? f.cutoffs.highpass : key == "lp" ? f.cutoffs.lowpass : f.cutoffs.notch) = *hz;
      // Remembered apart from the cutoff, so that toggle_notch can bring the same frequency back
      // after switching it off.
      if (key == "notch") f.last_notch = *hz;
    } else if (key == "channel") {
      const auto ch = whole(value);
      if (!ch || *ch == 0) return "\"" + whole_part + "\": the channel is a number from 1";
      // Typed from 1 but stored from 0, hence the refusal of 0 above, which would wrap around.
      // Streams are typed as stored.
      f.channel = *ch - 1;
    } else if (key == "trained") {
      stream = whole(value);
      if (!stream || *stream > 15) return "\"" + whole_part + "\": the stream is a number from 0 to 15";
    } else if (key == "band") {
      const std::size_t dash = value.find('-');
      const auto lo = dash == std::string_view::npos ? std::nullopt : positive(value.substr(0, dash));
      const auto hi = dash == std::string_view::npos ? std::nullopt : positive(value.substr(dash + 1));
      if (!lo || !hi || !(*lo < *hi)) return "\"" + whole_part + "\": the band is LOW-HIGH in Hz, low below high";
      band = std::make_pair(*lo, *hi);
    } else {
      return "\"" + whole_part + "\": unknown filter (hp, lp, notch, channel, trained)";
    }
  }
  // Either one alone is refused, so the band can be read without a check on the next line.
  if (stream.has_value() != band.has_value()) return std::string("trained=S goes with band=LOW-HIGH");
  if (stream) f.trained = TrainedBand{*stream, band->first, band->second};
  if (f.trained && (f.cutoffs.highpass || f.cutoffs.lowpass))
    return std::string("trained=S takes the place of hp and lp: give one or the other");
  return f;
}

void toggle_notch(DisplayFilters& f) {
  if (f.cutoffs.notch) {
    f.last_notch = *f.cutoffs.notch;
    f.cutoffs.notch.reset();
  } else {
    f.cutoffs.notch = f.last_notch;
  }
}

// Position 0 is off and n the highest preset; larger steps stop at the ends. Choosing a cutoff by
// hand gives up the trained band, which would otherwise take precedence over it.
void step_highpass(DisplayFilters& f, int steps) {
  const int n = static_cast<int>(kHighpassPresets.size());
  f.trained.reset();
  f.cutoffs.highpass =
      preset_at(std::clamp(preset_index(f.cutoffs.highpass, kHighpassPresets) + steps, 0, n), kHighpassPresets);
}

void step_lowpass(DisplayFilters& f, int steps) {
  // The low-pass list runs from off (no cut) down to the lowest cutoff: off is past the highest.
  const int n = static_cast<int>(kLowpassPresets.size());
  // Off sits at n + 1, so one step down from off gives the highest preset and one step up from
  // that returns to off. The lower limit of 1 keeps stepping down from switching the filter off.
  const int now = f.cutoffs.lowpass ? preset_index(f.cutoffs.lowpass, kLowpassPresets) : n + 1;
  const int next = std::clamp(now + steps, 1, n + 1);
  f.trained.reset();
  f.cutoffs.lowpass = next > n ? std::nullopt : preset_at(next, kLowpassPresets);
}

// Gives nothing when either edge has no settings for the stream, or when the two never form a
// valid band.
std::optional<TrainedBand> trained_band(const session::Session& s, unsigned stream) {
  const session::StreamThresholds* low = session::of_stream(s.low_edges, stream);
  const session::StreamThresholds* high = session::of_stream(s.high_edges, stream);
  if (!low || !high) return std::nullopt;
  // Every instant where either edge changes opens a stretch; the band of the longest wins
  // (the earliest on a tie).
  std::vector<double> changes{0.0};
  // Times before the start are moved to 0. That can produce equal instants, which are removed
  // after sorting so that each stretch is looked at once.
  for (const auto* edges : {low, high})
    for (const session::ThresholdStep& step : edges->steps) changes.push_back(std::max(0.0, step.time));
  std::sort(changes.begin(), changes.end());
  changes.erase(std::unique(changes.begin(), changes.end()), changes.end());
  // At least the last change, so the final stretch cannot get a negative length.
  const double end = std::max(s.figures.seconds, changes.back());
  std::map<std::pair<double, double>, double> held;
  std::optional<std::pair<double, double>> best;
  double best_seconds = -1;
  for (std::size_t i = 0; i < changes.size(); ++i) {
    const auto lo = session::setting_at(*low, changes[i]);
    const auto hi = session::setting_at(*high, changes[i]);
    // An instant where an edge is unset, or where the edges make no band above 0 Hz, adds time to
    // no band.
    if (!lo || !hi || !(*lo < *hi) || *lo <= 0) continue;
    const double until = i + 1 < changes.size() ? changes[i + 1] : end;
    // Time adds up per band over separate stretches. With 12–15 Hz for 300 s, 15–18 Hz for 400 s
    // and 12–15 Hz for another 300 s, the first band wins with 600 s. Since best_seconds starts at
    // -1, a valid band held for 0 s can still be chosen.
    const double seconds = held[{*lo, *hi}] += std::max(0.0, until - changes[i]);
    if (seconds > best_seconds) {
      best_seconds = seconds;
      best = std::make_pair(*lo, *hi);
    }
  }
  if (!best) return std::nullopt;
  return TrainedBand{stream, best->first, best->second};
}

// Checks the filters that display_cascade would build: with a trained band its edges stand in for
// the cutoffs and the notch is kept. An empty result means no problem was found.
std::optional<std::string> display_filter_problem(const DisplayFilters& f, double rate) {
  if (f.trained) {
    signal::FilterCutoffs band;
    band.highpass = f.trained->low;
    band.lowpass = f.trained->high;
    band.notch = f.cutoffs.notch;
    if (auto why = signal::filter_problem(band, rate)) return why;
    return std::nullopt;
  }
  return signal::filter_problem(f.cutoffs, rate);
}

signal::Cascade display_cascade(const DisplayFilters& f, double rate) {
  if (!f.trained) return signal::design(f.cutoffs, rate);
  // The band's edges replace the cutoffs here, so the notch has to be added by hand. `lowest` is
  // lowered with it, so that it still holds for the whole cascade.
  signal::Cascade c = signal::bandpass(f.trained->low, f.trained->high, rate);
  if (f.cutoffs.notch) {
    c.sections.push_back(signal::notch(*f.cutoffs.notch, rate));
    c.lowest = std::min(c.lowest, *f.cutoffs.notch);
  }
  return c;
}

}  // namespace pravex::review
