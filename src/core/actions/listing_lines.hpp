#pragma once
// Reading the lines of an action listing back, for the viewer's filter and its "go to
// time": which kind of action a line shows (by its label column) and at what time.
//
//   if (classify_line(line) == LineKind::reward) ...   // hidden when rewards are filtered out
//   line_hundredths(line);                             // "12:07.50 ..." -> 72750
//   parse_time_text("12:30") == 75000;                 // what the user typed in "go to time"

#include <cstdint>
#include <optional>
#include <string_view>

namespace pravex::actions {

// Kinds a viewer can show or hide.  Settings are the Set lines of the groups (DC, Scale,
// Mode, Reward mode, Site, Stage, Threshold, Low Freq, High Freq, AGoal, Misc, Event);
// Reward covers reward lines and the summary lines of folded rewards; Other is the rest
// (misc, unknown codes and groups, the end of the session).  Artifact lines are no action:
// the review puts the recording's artifact spans among the lines (label kArtifactLabel).
enum class LineKind { key, mark, run, pause, reward, settings, other, artifact };
inline constexpr int kLineKinds = 8;
inline constexpr std::string_view kArtifactLabel = "Artifact";

LineKind classify_line(std::string_view line);

// The time of a listing line in hundredths of a second ("12:07.50" -> 72750); nothing for
// a line that does not begin with a time (a reward summary line).
std::optional<std::uint64_t> line_hundredths(std::string_view line);

// A time typed by the user, "m:ss", "m:ss.cc", "m" or ":ss" (blanks around it allowed),
// in hundredths of a second; nothing when it is no such time or its seconds reach 60.
std::optional<std::uint64_t> parse_time_text(std::string_view text);

}  // namespace pravex::actions
