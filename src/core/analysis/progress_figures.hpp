#pragma once
// What the progress chart shows of one session: the session's figures (without the
// per-minute counts), and of its EEG per stream the trained band's mean amplitude beside
// its last threshold and per channel the theta/beta ratio, each with its resting
// baselines before and after feedback.  Small on purpose: a client's sessions are kept
// in a cache of these (analysis/figures_cache.hpp), so the chart of hundreds of sessions
// opens without reading the recordings again.
//
//   SessionSummary s = *summarize_one(job, request);
//   ProgressSession p = progress_session_of(s, "AT/24032501.RAW");
//   p.protocol;                      // "AT": the class folder the recording lies in
//   p.streams[0].mean_amplitude;     // uV RMS over the feedback windows
//   p.channels[1].pre;               // theta/beta of the resting stretch before feedback
//   band_title(p.streams[0]);        // "SMR 12–15 Hz, C4-A2"

#include <cstddef>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/summary_text.hpp"
#include "session/session_figures.hpp"

namespace pravex::analysis {

struct StreamProgress {
  unsigned stream = 0;
  std::string site;                 // the channel's label (ISO 8859-1), empty when unknown
  std::optional<double> low, high;  // Hz, the band in force at the first feedback window
  std::optional<double> mean_amplitude;
  std::optional<double> percent_above;
  std::optional<double> threshold_last;
  // The band's amplitude in the pre and post baselines, when the band is a classic one
  // (kClassicBands) and the baseline was long enough.
  std::optional<double> pre, post;
  friend bool operator==(const StreamProgress&, const StreamProgress&) = default;
};

struct ChannelProgress {
  std::size_t channel = 0;  // from 0
  std::string site;
  std::optional<double> theta_beta;  // over the feedback time
  std::optional<double> pre, post;   // in the baselines
  friend bool operator==(const ChannelProgress&, const ChannelProgress&) = default;
};

struct ProgressSession {
  std::string name;                 // "<class folder>/<file>" as on disk: unique within a client
  std::string protocol;             // the class folder's name in upper case ("SMR", "AT", "EXP")
  session::SessionFigures figures;  // `rewards_by_minute` left empty
  std::vector<StreamProgress> streams;
  std::vector<ChannelProgress> channels;
  std::string brain_error;  // why there are no EEG figures; empty when there are
};

// The name of a recording inside its client's folder and its class from that name.
std::string progress_name(const std::filesystem::path& recording);
std::string protocol_of_name(const std::string& name);

ProgressSession progress_session_of(const SessionSummary& summary, const std::string& name);

// "SMR 12–15 Hz, C4-A2" (UTF-8): the classic band's name when the band is one, the
// edges, the site; "Stream 2" when the session logged no band.
std::string band_title(const StreamProgress& stream);
// The same name from its parts, for any figure of a stream: "SMR 12–15 Hz, C4-A2" (the
// classic band's name where the band is one), "Stream 2" without a band (UTF-8).
std::string band_title(unsigned stream, std::optional<double> low, std::optional<double> high, std::string_view site);

// The protocol classes of `sessions`: "SMR", "AT", "EXP" in that order, then any other
// class folder's name in alphabetical order.
std::vector<std::string> protocols_of(std::span<const ProgressSession> sessions);

}  // namespace pravex::analysis
