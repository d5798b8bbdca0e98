/*
 * Reduces a session's summary to the small record the progress chart draws from, and builds the
 * titles and class lists that go with it. progress_session_of finds the pre and post baselines
 * once, then looks up each stream's and channel's counterpart in them. The lookups hand null
 * pointers and empty optionals along, so a missing baseline, channel or classic band leaves an
 * empty value and the rest is still filled in. The class comes from the session's name alone,
 * which is why a name needs its folder in front.
 */
#include "analysis/progress_figures.hpp"

#include <algorithm>
#include <cstdio>

#include "clients/protocols.hpp"
#include "common/text.hpp"

namespace pravex::analysis {

namespace {

// What a person calls each classic band (kClassicBands' order).
constexpr const char* kBandWords[6] = {"Delta", "Theta", "Alpha", "SMR", "Beta", "High beta"};

// Edges are compared exactly, with no nearest match. The index serves both kBandWords and
// SpectralFigures::bands, so these must keep the order of kClassicBands.
std::optional<std::size_t> classic_band(const std::optional<double>& low, const std::optional<double>& high) {
  if (!low || !high) return std::nullopt;
  for (std::size_t i = 0; i < std::size(kClassicBands); ++i)
    if (kClassicBands[i].low == *low && kClassicBands[i].high == *high) return i;
  return std::nullopt;
}

const Baseline* baseline_of(const BrainFigures& brain, const char* kind) {
  for (const Baseline& b : brain.baselines)
    if (b.kind == kind) return &b;
  return nullptr;
}

const SpectralFigures* channel_in(const Baseline* base, std::size_t channel) {
  if (base == nullptr) return nullptr;
  for (const SpectralFigures& c : base->channels)
    if (c.channel == channel) return &c;
  return nullptr;
}

std::string hz(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", v);
  return text;
}

}  // namespace

// Gives "AT/24032501.RAW" for a recording in folder AT, or the bare file name when there is no
// folder. generic_string writes "/" on Windows too, which protocol_of_name looks for.
std::string progress_name(const std::filesystem::path& recording) {
  const std::filesystem::path folder = recording.parent_path().filename();
  return (folder.empty() ? recording.filename() : folder / recording.filename()).generic_string();
}

std::string protocol_of_name(const std::string& name) {
  const auto slash = name.find('/');
  return slash == std::string::npos ? std::string() : common::upper_ascii(name.substr(0, slash));
}

ProgressSession progress_session_of(const SessionSummary& summary, const std::string& name) {
  ProgressSession out;
  out.name = name;
  out.protocol = protocol_of_name(name);
  out.figures = summary.figures;
  out.figures.rewards_by_minute.clear();
  // Dropped when there are EEG figures, so a non-empty text means they are missing.
  out.brain_error = summary.brain ? std::string() : summary.brain_error;
  if (!summary.brain) return out;
  const BrainFigures& brain = *summary.brain;
  const Baseline* pre = baseline_of(brain, "pre");
  const Baseline* post = baseline_of(brain, "post");
  for (const StreamFigures& s : brain.streams) {
    // Filled by position, so it depends on the order of StreamProgress's fields; the last two are
    // pre and post.
    StreamProgress p{s.stream, s.site, s.low, s.high, s.mean_amplitude, s.percent_above, s.threshold_last, {}, {}};
    if (const auto band = classic_band(s.low, s.high)) {
      if (const auto* c = channel_in(pre, s.channel)) p.pre = c->bands[*band];
      if (const auto* c = channel_in(post, s.channel)) p.post = c->bands[*band];
    }
    out.streams.push_back(std::move(p));
  }
  for (const SpectralFigures& c : brain.spectral) {
    ChannelProgress p{c.channel, c.site, c.theta_beta_ratio, {}, {}};
    if (const auto* b = channel_in(pre, c.channel)) p.pre = b->theta_beta_ratio;
    if (const auto* b = channel_in(post, c.channel)) p.post = b->theta_beta_ratio;
    out.channels.push_back(std::move(p));
  }
  return out;
}

std::string band_title(unsigned stream, std::optional<double> low, std::optional<double> high, std::string_view site) {
  std::string out;
  if (low && high) {
    if (const auto band = classic_band(low, high)) out = std::string(kBandWords[*band]) + " ";
    out += hz(*low) + "\u2013" + hz(*high) + " Hz";
  } else {
    out = "Stream " + std::to_string(stream);
  }
  if (!site.empty()) out += ", " + common::latin1_to_utf8(site);
  return out;
}

std::string band_title(const StreamProgress& stream) {
  return band_title(stream.stream, stream.low, stream.high, stream.site);
}

std::vector<std::string> protocols_of(std::span<const ProgressSession> sessions) {
  std::vector<std::string> out;
  for (const std::string_view known : clients::vals)
    if (std::any_of(sessions.begin(), sessions.end(), [&](const ProgressSession& s) { return s.protocol == known; }))
      out.emplace_back(known);
  std::vector<std::string> others;
  // Classes outside the known list are gathered once each, then sorted by byte value. An empty
  // class, from a name without a folder, is listed too.
  for (const ProgressSession& s : sessions)
    if (std::find(out.begin(), out.end(), s.protocol) == out.end() &&
        std::find(others.begin(), others.end(), s.protocol) == others.end())
      others.push_back(s.protocol);
  std::sort(others.begin(), others.end());
  out.insert(out.end(), others.begin(), others.end());
  return out;
}

}  // namespace pravex::analysis
