#pragma once
// The 16-bit code of a control record: its group, action and stream bit fields, the two
// kinds that carry no setting (site codes and events), and the names the trace prints.
//
//   const std::uint16_t code = 0x40F3;   // group 4 (Site), action 15 (Reward), stream 3
//   cbGrp[group_of(code)] == "Site";  cb_action_name(action_of(code)) == "Reward";

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace pravex::rawfile {

// The groups of the code's high nibble that the suite writes.  Groups 3 and 10..13 are
// never written; their records still decode (as "xx" or "unknown group <n>").
enum class ActionGroup : unsigned {
  dc = 0,
  scale = 1,
  mode = 2,
  site = 4,
  stage = 5,
  threshold = 6,
  low_frequency = 7,
  high_frequency = 8,
  amplitude_goal = 9,
  misc = 14,
  event = 15,
};

// The action field of a record: settings (0) and keys (1) in every group; in the event
// group, the kinds of event.  The one home of these numbers: readers, the demo, the
// windows and the figures all name them from here.
enum class ActionKind : unsigned {
  set = 0,
  key = 1,
  misc = 2,
  reward = 15,
  feedback_start = 16,
  feedback_pause = 17,
  mark = 18,
  text_mark = 19,
  end = 20,
};
// An event's text mark carries the action field 0 ("Set" in the event group).
inline constexpr ActionKind plain_text_mark = ActionKind::set;

constexpr unsigned operator+(ActionGroup g) { return static_cast<unsigned>(g); }
constexpr unsigned operator+(ActionKind k) { return static_cast<unsigned>(k); }

// ---- bit fields ----
constexpr unsigned group_of(std::uint16_t code) { return (code >> 12) & 15u; }
constexpr unsigned action_of(std::uint16_t code) { return (code >> 4) & 255u; }
constexpr unsigned stream_of(std::uint16_t code) { return code & 15u; }
// The code of a record: group << 12 | action << 4 | stream.
constexpr std::uint16_t make_code(ActionGroup group, ActionKind action, unsigned stream) {
  return static_cast<std::uint16_t>((+group << 12) | ((+action & 255u) << 4) | (stream & 15u));
}
constexpr bool is_site_code(std::uint16_t code) { return (code & 0xF000u) == 0x4000u; }
constexpr bool is_event_code(std::uint16_t code) { return (code & 0xF000u) == 0xF000u; }
// Event kinds whose payload is a text.
constexpr bool is_text_event_kind(unsigned kind) { return kind == +plain_text_mark || kind == +ActionKind::text_mark; }
// Event kinds a reader shows as a mark on the time axis.
constexpr bool is_mark_kind(unsigned kind) { return kind == +ActionKind::mark || is_text_event_kind(kind); }

// ---- diagnostic name tables (trace output only) ----
extern const std::array<std::string_view, 16> cbGrp;
extern const std::array<std::string_view, 21> cbAct;
// cbAct's name, or "y<number>" for an action of 21 or more.
std::string cb_action_name(unsigned action);

}  // namespace pravex::rawfile
