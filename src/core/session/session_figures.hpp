#pragma once
// The shape of one recorded session: when feedback ran, the rewards, the marks and how the
// thresholds moved, and the headline figures made of them.  The session chart draws the
// timeline; the summary command and the progress chart use the figures.
//
//   auto session = read_session("24032501.RAW");          // Checked<Session>
//   if (!session) std::cerr << session.outcome.message() << '\n';
//   const SessionFigures& f = session->figures;
//   f.rewards_per_minute;    // rewards per minute of feedback, or nothing without feedback
//
// Times are in seconds from the start of the recording.  The recording lasts L / R
// seconds: L the samples of channel 0, R the clock rate, as the recording summary gives
// them; a clock rate of 0 is refused.  Events are taken in time order (equal times in file
// order).  A run event opens a feedback period when none is open; a pause or the end
// closes it; one still open closes at the end of the recording.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "common/bytes.hpp"
#include "common/outcome.hpp"

namespace pravex::session {

struct FeedbackPeriod {
  double start = 0;
  double end = 0;  // never before start
  friend bool operator==(const FeedbackPeriod&, const FeedbackPeriod&) = default;
};

struct SessionMark {
  double time = 0;
  std::string text;  // the mark's text (ISO 8859-1), empty for a mark without one
};

struct ThresholdStep {
  double time = 0;
  double value = 0;
};

// The settings of one stream in one group (its thresholds, or its band's low or high
// edge in Hz), in time order.
struct StreamThresholds {
  unsigned stream = 0;
  std::vector<ThresholdStep> steps;  // never empty
};

struct ThresholdFigures {
  unsigned stream = 0;
  double first = 0;
  double last = 0;
  double min = 0;
  double max = 0;
  friend bool operator==(const ThresholdFigures&, const ThresholdFigures&) = default;
};

struct SessionFigures {
  std::string file;                  // the path as given
  std::optional<std::string> start;  // "YYYY-MM-DDTHH:MM:SS", nothing when the date is none
  double seconds = 0;                // L / R
  std::size_t feedback_periods = 0;
  double feedback_seconds = 0;
  std::uint64_t rewards = 0;
  std::vector<std::uint64_t> rewards_by_minute;  // item i: rewards in [60 i, 60 i + 60) s; at least one
  std::optional<double> rewards_per_minute;      // per minute of feedback; nothing without feedback
  std::uint64_t marks = 0;
  std::vector<ThresholdFigures> thresholds;  // by stream
  // What is wrong with the recording though it gave figures, each naming the file: it ends
  // inside its last control block (the figures stop at the last whole block), or its
  // header claims more channels than it can hold.
  std::vector<common::Outcome> warnings;
};

struct Session {
  std::string client_code;  // header texts (ISO 8859-1), trailing NULs cut
  std::string client_name;
  std::vector<FeedbackPeriod> periods;
  std::vector<double> reward_times;
  std::vector<SessionMark> marks;
  std::vector<StreamThresholds> thresholds;  // by stream
  std::vector<StreamThresholds> low_edges;   // the "Low Freq" settings, by stream
  std::vector<StreamThresholds> high_edges;  // the "High Freq" settings, by stream
  SessionFigures figures;
};

// The setting in force at `time` s: the last finite one at or before it, else the first
// finite one (a value logged later stands for the time before it); nothing when the
// stream logged no finite value.
std::optional<double> setting_at(const StreamThresholds& settings, double time);
// The value a step line drawn from `settings` shows at `time` s (what a chart's readout
// names): the last step at or before it; nothing before the first step, where no line is
// drawn.
std::optional<double> drawn_step_at(const StreamThresholds& settings, double time);

// The settings of `stream` among `all`, or null when it logged none.
const StreamThresholds* of_stream(const std::vector<StreamThresholds>& all, unsigned stream);

// The session of a recording's bytes; `file` is the name the figures and failures carry.
common::Checked<Session> read_session(common::ByteView recording, const std::string& file);
// The same for a recording on disk (opened without regard to case).
common::Checked<Session> read_session(const std::filesystem::path& recording);

}  // namespace pravex::session
