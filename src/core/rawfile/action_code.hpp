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

// ---- bit fields ----
constexpr unsigned group_of(std::uint16_t code) { return (code >> 12) & 15u; }
constexpr unsigned action_of(std::uint16_t code) { return (code >> 4) & 255u; }
constexpr unsigned stream_of(std::uint16_t code) { return code & 15u; }
constexpr bool is_site_code(std::uint16_t code) { return (code & 0xF000u) == 0x4000u; }
constexpr bool is_event_code(std::uint16_t code) { return (code & 0xF000u) == 0xF000u; }
// Event kinds whose payload is a text.
constexpr bool is_text_event_kind(unsigned kind) { return kind == 0 || kind == 19; }

// ---- diagnostic name tables (trace output only) ----
extern const std::array<std::string_view, 16> cbGrp;
extern const std::array<std::string_view, 21> cbAct;
// cbAct's name, or "y<number>" for an action of 21 or more.
std::string cb_action_name(unsigned action);

}  // namespace pravex::rawfile
