#pragma once
// Key names and key purposes of the action listing.
//
//   get_keysym(code)        Windows virtual-key code -> the name the listing shows
//   VIRTUALKEYNAMES         the virtual-key names with their codes, in code order
//   ksymdict                code -> name (codes 0..255; an empty name: no entry)
//   VantorKeyPurpose        rows "prefix+name" -> what the key does in the main application
//   key_purpose(key)        exact, case-sensitive lookup in VantorKeyPurpose; empty when absent

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

namespace pravex::actions {

struct VirtualKeyName {
  std::string_view name;
  std::uint32_t code;
};

inline constexpr std::array<VirtualKeyName, 90> VIRTUALKEYNAMES{{
    {"BACK", 8},        {"TAB", 9},          {"CLEAR", 12},      {"RETURN", 13},    {"SHIFT", 16},
    {"CONTROL", 17},    {"MENU", 18},        {"PAUSE", 19},      {"CAPITAL", 20},   {"ESCAPE", 27},
    {"SPACE", 32},      {"PRIOR", 33},       {"NEXT", 34},       {"END", 35},       {"HOME", 36},
    {"LEFT", 37},       {"UP", 38},          {"RIGHT", 39},      {"DOWN", 40},      {"SELECT", 41},
    {"PRINT", 42},      {"EXECUTE", 43},     {"SNAPSHOT", 44},   {"INSERT", 45},    {"DELETE", 46},
    {"HELP", 47},       {"LWIN", 91},        {"RWIN", 92},       {"APPS", 93},      {"SLEEP", 95},
    {"NUMPAD0", 96},    {"NUMPAD1", 97},     {"NUMPAD2", 98},    {"NUMPAD3", 99},   {"NUMPAD4", 100},
    {"NUMPAD5", 101},   {"NUMPAD6", 102},    {"NUMPAD7", 103},   {"NUMPAD8", 104},  {"NUMPAD9", 105},
    {"MULTIPLY", 106},  {"ADD", 107},        {"SEPARATOR", 108}, {"SUBTRACT", 109}, {"DECIMAL", 110},
    {"DIVIDE", 111},    {"F1", 112},         {"F2", 113},        {"F3", 114},       {"F4", 115},
    {"F5", 116},        {"F6", 117},         {"F7", 118},        {"F8", 119},       {"F9", 120},
    {"F10", 121},       {"F11", 122},        {"F12", 123},       {"F13", 124},      {"F14", 125},
    {"F16", 127},       {"F17", 128},        {"F18", 129},       {"F19", 130},      {"F20", 131},
    {"F21", 132},       {"F22", 133},        {"F23", 134},       {"F24", 135},      {"NUMLOCK", 144},
    {"SCROLL", 145},    {"LSHIFT", 160},     {"RSHIFT", 161},    {"LCONTROL", 162}, {"RCONTROL", 163},
    {"LMENU", 164},     {"RMENU", 165},      {"OEM_1", 186},     {"OEM_PLUS", 187}, {"OEM_COMMA", 188},
    {"OEM_MINUS", 189}, {"OEM_PERIOD", 190}, {"OEM_2", 191},     {"OEM_3", 192},    {"OEM_4", 219},
    {"OEM_5", 220},     {"OEM_6", 221},      {"OEM_7", 222},     {"OEM_8", 223},    {"OEM_102", 226},
}};

namespace detail {
constexpr std::array<std::string_view, 256> make_ksymdict() {
  std::array<std::string_view, 256> table{};
  for (const auto& key : VIRTUALKEYNAMES) table[key.code] = key.name;
  return table;
}
}  // namespace detail

inline constexpr std::array<std::string_view, 256> ksymdict = detail::make_ksymdict();

std::string get_keysym(std::uint32_t code);

extern const std::array<std::pair<std::string_view, std::string_view>, 102> VantorKeyPurpose;
std::string_view key_purpose(std::string_view key);

}  // namespace pravex::actions
