#pragma once
// Decoding of one control record for the action listing.
//
//   decode_action(code)         -> {group, action, stream}
//   convert(format, payload)    value text for "txt", "num", "dbl" ("unk format" otherwise)
//   grpdict[group]              {name, format, stream_in_label}: the one table of groups
//   actdict[action]             handler(item, format, group name, stream flag) gives
//                               (label, value, purpose)
//   mods[modifiers & 7]         "", "S-", "C-", "C-S-", "A-", "A-S-", "C-A-", "C-A-S-"
//   decode_item(item)           the whole decoding of one item
//
// ActionItem owns its payload; ActionRef views one (the report decodes straight from the
// recording's bytes).  Every handler takes an ActionRef, and an ActionItem converts to one.
// The purpose of a decoded action views the key-purpose table or the item's payload, so
// it lives as long as the item does.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace pravex::actions {

struct ActionRef {
  std::uint32_t time = 0;
  std::uint8_t group = 0;
  std::uint8_t action = 0;
  std::uint8_t stream = 0;
  std::string_view payload;
};

struct ActionItem {
  std::uint32_t time = 0;  // 1/256 s
  std::uint8_t group = 0;
  std::uint8_t action = 0;
  std::uint8_t stream = 0;
  std::string payload;
  operator ActionRef() const { return ActionRef{time, group, action, stream, payload}; }
  friend bool operator==(const ActionItem&, const ActionItem&) = default;
};

struct ActionCode {
  std::uint8_t group;
  std::uint8_t action;
  std::uint8_t stream;
  friend bool operator==(const ActionCode&, const ActionCode&) = default;
};
ActionCode decode_action(std::uint16_t code);

struct ActionText {
  std::string label;
  std::string value;
  std::string_view purpose;
};

// The label of a reward item: the listing folds rewards into counts or leaves them out by
// this label alone.
inline constexpr std::string_view kRewardLabel = "reward";
inline bool is_reward(const ActionText& text) { return text.label == kRewardLabel; }

std::string convert(std::string_view format, std::string_view payload);
// The number a "dbl" payload holds (its first 8 bytes, little-endian; missing bytes are 0),
// the value convert("dbl", payload) prints.
double dbl_value(std::string_view payload);

extern const std::array<std::string_view, 8> mods;

using ActionHandler = ActionText (*)(const ActionRef& item, std::string_view format, std::string_view group_name,
                                     bool stream_flag);

struct GroupEntry {
  std::string_view name;    // empty for the undefined groups 10..13
  std::string_view format;  // "num", "dbl", "txt", "agoal" or empty
  bool stream_in_label;
};
extern const std::array<GroupEntry, 16> grpdict;
extern const std::array<ActionHandler, 21> actdict;

ActionText a_set(const ActionRef& item, std::string_view format, std::string_view group_name, bool stream_flag);
ActionText a_key(const ActionRef& item, std::string_view format, std::string_view group_name, bool stream_flag);
ActionText a_misc(const ActionRef& item, std::string_view format, std::string_view group_name, bool stream_flag);
ActionText a_unk(const ActionRef& item, std::string_view format, std::string_view group_name, bool stream_flag);
ActionText a_reward(const ActionRef& item, std::string_view format, std::string_view group_name, bool stream_flag);
ActionText a_feedback(const ActionRef& item, std::string_view format, std::string_view group_name, bool stream_flag);
ActionText a_pause(const ActionRef& item, std::string_view format, std::string_view group_name, bool stream_flag);
ActionText a_user(const ActionRef& item, std::string_view format, std::string_view group_name, bool stream_flag);
ActionText a_userm(const ActionRef& item, std::string_view format, std::string_view group_name, bool stream_flag);
ActionText a_quit(const ActionRef& item, std::string_view format, std::string_view group_name, bool stream_flag);

// The item decoded through its group's entry and its action's handler; a group without a
// name gives "unknown group <n>", an action past the table "unknown action code ".
ActionText decode_item(const ActionRef& item);

}  // namespace pravex::actions
