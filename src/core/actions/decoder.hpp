#pragma once
// Decoding of one control record for the action listing.
//
//   decode_action(code)         -> {group, action, stream}
//   convert(format, payload)    value text for "txt", "num", "dbl" ("unk format" otherwise)
//   grpdict[group]              {handler, name, format, stream_in_label}; handler(item)
//                               gives (label, value, purpose)
//   actdict[action]             handler(item, format, group name, stream flag)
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

std::string convert(std::string_view format, std::string_view payload);

extern const std::array<std::string_view, 8> mods;

using GroupHandler = ActionText (*)(const ActionRef& item);
using ActionHandler = ActionText (*)(const ActionRef& item, std::string_view format, std::string_view group_name,
                                     bool stream_flag);

struct GroupEntry {
  GroupHandler handler;
  std::string_view name;    // empty for the undefined groups 10..13
  std::string_view format;  // "num", "dbl", "txt", "agoal" or empty
  bool stream_in_label;
};
extern const std::array<GroupEntry, 16> grpdict;
extern const std::array<ActionHandler, 21> actdict;

ActionText do_dc(const ActionRef& item);
ActionText do_scale(const ActionRef& item);
ActionText do_mode(const ActionRef& item);
ActionText do_rwd(const ActionRef& item);
ActionText do_site(const ActionRef& item);
ActionText do_stage(const ActionRef& item);
ActionText do_thresh(const ActionRef& item);
ActionText do_lofr(const ActionRef& item);
ActionText do_hifr(const ActionRef& item);
ActionText do_agoal(const ActionRef& item);
ActionText do_unk(const ActionRef& item);
ActionText do_misc(const ActionRef& item);
ActionText do_event(const ActionRef& item);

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

// The group handler of the item's group (which calls the action handler).
inline ActionText decode_item(const ActionRef& item) { return grpdict[item.group & 15u].handler(item); }

}  // namespace pravex::actions
