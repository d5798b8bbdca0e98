/*
 * Decodes one control record into a label, a value and a purpose. decode_item looks up the group's
 * entry in grpdict and the action's handler in actdict, then calls the handler with the entry's
 * format, name and stream flag. a_set turns the payload into text through convert or agoal_text,
 * a_key builds a key name with its modifiers, and the other handlers return fixed labels. Numbers
 * are read from a zero-filled copy of eight payload bytes, least significant byte first.
 */
#include "actions/decoder.hpp"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstdio>

#include "actions/keys.hpp"
#include "common/bytes.hpp"
#include "common/text.hpp"
#include "rawfile/action_code.hpp"
#include "rawfile/layout.hpp"

namespace pravex::actions {

namespace {

// The fixed 8 payload bytes, zero-filled when a payload is shorter (records from a file
// always carry 8).
std::array<unsigned char, 8> fixed_bytes(std::string_view payload) {
  std::array<unsigned char, 8> bytes{};
  std::copy_n(payload.begin(), std::min<std::size_t>(payload.size(), 8), bytes.begin());
  return bytes;
}

std::uint32_t u32_at(const std::array<unsigned char, 8>& b, std::size_t at) {
  // Each byte is widened to unsigned before the shift; as a promoted int, a top byte of 128 or
  // more would be shifted into the sign bit. The highest valid offset is 4.
  return static_cast<std::uint32_t>(b[at]) | static_cast<std::uint32_t>(b[at + 1]) << 8 |
         static_cast<std::uint32_t>(b[at + 2]) << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}

unsigned u16_at(const std::array<unsigned char, 8>& b, std::size_t at) {
  return static_cast<unsigned>(b[at]) | static_cast<unsigned>(b[at + 1]) << 8;
}

void append_decimal(std::string& out, std::uint64_t value) {
  // The largest 64-bit value has 20 digits, so the buffer always suffices. to_chars writes no
  // terminator, hence the append up to its end pointer.
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  out.append(digits, end);
}

std::string double_text(double value) {
  char buffer[40];
  const int n = std::snprintf(buffer, sizeof buffer, "%.12g", value);
  std::string text(buffer, static_cast<std::size_t>(std::max(n, 0)));
  // A bare whole number gets ".0" so that the value reads as a real number.
  const std::size_t digits_from = !text.empty() && text[0] == '-' ? 1 : 0;
  // Only digits after an optional minus count as whole: 5 becomes "5.0" and -3 becomes "-3.0",
  // while "0.25", "1e+20", "inf" and "nan" stay as printed.
  const bool whole = text.size() > digits_from && std::all_of(text.begin() + static_cast<long>(digits_from), text.end(),
                                                              [](char c) { return c >= '0' && c <= '9'; });
  if (whole) text += ".0";
  return text;
}

std::string agoal_text(std::string_view payload) {
  // Layout: switch in byte 0, percentage in byte 1, then three 16-bit numbers. The bytes 1, 50, 3,
  // 0, 10, 0, 20, 0 give "AG=On %=50 often=3 min=10 max=20".
  const auto b = fixed_bytes(payload);
  std::string text = "AG=";
  // Only 0 and 1 have names; any other switch value is shown as its number.
  if (b[0] == 0)
    text += "Off";
  else if (b[0] == 1)
    text += "On";
  else
    append_decimal(text, b[0]);
  text += " %=";
  append_decimal(text, b[1]);
  text += " often=";
  append_decimal(text, u16_at(b, 2));
  text += " min=";
  append_decimal(text, u16_at(b, 4));
  text += " max=";
  append_decimal(text, u16_at(b, 6));
  return text;
}

std::string label_with_stream(std::string_view name, const ActionRef& item, bool stream_flag) {
  std::string label(name);
  // With the flag set, stream 3 of "DC" gives "DC(3) ", including the trailing blank; otherwise
  // the name stands alone.
  if (stream_flag) {
    label += '(';
    append_decimal(label, item.stream);
    label += ") ";
  }
  return label;
}

}  // namespace

ActionCode decode_action(std::uint16_t code) {
  return ActionCode{static_cast<std::uint8_t>(rawfile::group_of(code)),
                    static_cast<std::uint8_t>(rawfile::action_of(code)),
                    static_cast<std::uint8_t>(rawfile::stream_of(code))};
}

std::string convert(std::string_view format, std::string_view payload) {
  if (format == "txt") return std::string(rawfile::cstring(payload));
  // Only the first four bytes count, read as an unsigned number; the rest of the payload is
  // ignored.
  if (format == "num") {
    std::string text;
    append_decimal(text, u32_at(fixed_bytes(payload), 0));
    return text;
  }
  if (format == "dbl") return double_text(dbl_value(payload));
  return "unk format";
}

double dbl_value(std::string_view payload) {
  const auto b = fixed_bytes(payload);
  std::uint64_t bits = 0;
  // Assembling the bits by shifts makes the result independent of the machine's byte order: six
  // zero bytes followed by 0xF0 and 0x3F give 1.0.
  for (std::size_t i = 0; i < 8; ++i) bits |= static_cast<std::uint64_t>(b[i]) << (8 * i);
  return std::bit_cast<double>(bits);
}

// The index is a bit mask: 1 adds "S-", 2 adds "C-" and 4 adds "A-", so 5 selects "A-S-". Key
// purposes are looked up with these prefixes in place, so their spelling and order matter there
// too.
const std::array<std::string_view, 8> mods{"", "S-", "C-", "C-S-", "A-", "A-S-", "C-A-", "C-A-S-"};

// ---- action handlers ----

ActionText a_set(const ActionRef& item, std::string_view format, std::string_view group_name, bool stream_flag) {
  ActionText t;
  t.label = label_with_stream(group_name, item, stream_flag);
  // The group's name, not its format, selects this path; convert does not know "agoal" and would
  // answer "unk format".
  t.value = group_name == "AGoal" ? agoal_text(item.payload) : convert(format, item.payload);
  return t;
}

ActionText a_key(const ActionRef& item, std::string_view, std::string_view, bool stream_flag) {
  // The first four bytes hold the key symbol and the next four the modifiers, of which only the
  // low three bits are used, keeping the index within mods.
  const auto b = fixed_bytes(item.payload);
  const std::string name = get_keysym(u32_at(b, 0));
  const std::string_view prefix = mods[u32_at(b, 4) & 7u];
  ActionText t;
  t.label = "Key";
  t.value.reserve(prefix.size() + name.size() + 4);
  t.value.append(prefix).append(name);
  // Looked up before the stream is appended, since a suffix such as "(3)" would become part of the
  // key being searched for.
  t.purpose = key_purpose(t.value);
  // Stream 15 gets no suffix, even when the group shows streams.
  if (stream_flag && item.stream < 15) {
    t.value += '(';
    append_decimal(t.value, item.stream);
    t.value += ')';
  }
  return t;
}

ActionText a_misc(const ActionRef&, std::string_view, std::string_view, bool) { return {"misc ???", {}, {}}; }
ActionText a_unk(const ActionRef&, std::string_view, std::string_view, bool) {
  return {"unknown action code ", {}, {}};
}
ActionText a_reward(const ActionRef&, std::string_view, std::string_view, bool) {
  // Must stay this very constant, because is_reward recognises rewards by comparing the label with
  // it.
  return {std::string(kRewardLabel), {}, {}};
}
ActionText a_feedback(const ActionRef&, std::string_view, std::string_view, bool) { return {"Run", {}, {}}; }
ActionText a_pause(const ActionRef&, std::string_view, std::string_view, bool) { return {"Pause", {}, {}}; }
ActionText a_user(const ActionRef&, std::string_view, std::string_view, bool) { return {"Mark", {}, {}}; }
ActionText a_userm(const ActionRef& item, std::string_view, std::string_view, bool) {
  // The mark's text is returned as the purpose, a view into the payload and not a copy, so the
  // payload must outlive the result.
  return {"Mark ", {}, rawfile::cstring(item.payload)};
}
ActionText a_quit(const ActionRef&, std::string_view, std::string_view, bool) { return {"Quit session", {}, {}}; }

// The position is the action number, so entries cannot be reordered, and unused numbers need a_unk
// to hold their place.
const std::array<ActionHandler, 21> actdict{
    a_set,    a_key,      a_misc,                                                                      // 0..2
    a_unk,    a_unk,      a_unk,   a_unk,  a_unk,   a_unk,  a_unk, a_unk, a_unk, a_unk, a_unk, a_unk,  // 3..14
    a_reward, a_feedback, a_pause, a_user, a_userm, a_quit,                                            // 15..20
};

// ---- groups ----

// Groups 10..13 have no name: their records decode as "unknown group <n>".
const std::array<GroupEntry, 16> grpdict{{
    {"DC", "num", true},
    {"Scale", "dbl", true},
    {"Mode", "num", true},
    {"Reward mode", "dbl", true},
    {"Site", "txt", true},
    {"Stage", "num", false},
    {"Threshold", "dbl", true},
    {"Low Freq", "dbl", true},
    {"High Freq", "dbl", true},
    {"AGoal", "agoal", true},
    {"", "", false},
    {"", "", false},
    {"", "", false},
    {"", "", false},
    {"Misc", "num", false},
    {"Event", "num", true},
}};

ActionText decode_item(const ActionRef& item) {
  // The mask keeps the index inside the 16 entries, whatever the 8-bit field holds; the label for
  // an unnamed group prints the field unmasked.
  const GroupEntry& group = grpdict[item.group & 15u];
  if (group.name.empty()) {
    ActionText t;
    t.label = "unknown group ";
    append_decimal(t.label, item.group);
    return t;
  }
  // Numbers from 21 up lie past the table and fall back to a_unk, the same handler that fills 3 to
  // 14.
  const ActionHandler handler = item.action < actdict.size() ? actdict[item.action] : a_unk;
  return handler(item, group.format, group.name, group.stream_in_label);
}

}  // namespace pravex::actions
