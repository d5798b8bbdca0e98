/*
 * Turns a Windows virtual-key code into the name a listing shows, and looks up in a table what a
 * named key does. The two halves do not call each other: get_keysym gives a bare name, while
 * key_purpose wants the full key text, with any modifier prefix such as "C-" already in front. The
 * lookup searches a sorted copy of the table, built on the first call and kept from then on, so
 * the table itself can stay in reading order. The views handed out point at string literals and
 * stay valid for the whole run.
 */
#include "actions/keys.hpp"

#include <algorithm>
#include <vector>

#include "common/text.hpp"

namespace pravex::actions {

// Digits and capital letters have virtual-key codes equal to their ASCII codes and no entry in
// ksymdict, so they are answered first; without this step 65 would come out as "Unknown 0x41"
// instead of "A". Lower-case letters must not be added to the test: 97 is 'a' in ASCII, but as a
// key code it is NUMPAD1.
std::string get_keysym(std::uint32_t code) {
  if ((code >= '0' && code <= '9') || (code >= 'A' && code <= 'Z')) return std::string(1, static_cast<char>(code));
  // The size test keeps codes above 255 from indexing past the table. They end up with the same
  // empty name as a gap inside it, so 126 gives "Unknown 0x7e", 7 gives "Unknown 0x07" and 300
  // gives "Unknown 0x12c".
  const std::string_view name = code < ksymdict.size() ? ksymdict[code] : std::string_view{};
  if (name.empty()) return common::format_c("Unknown 0x%02x", code);
  // The main application shows these keys by their marks or their usual names.
  if (name == "OEM_PLUS") return "+";
  // Just the main-block keys become marks: code 187 shows as "+" and 189 as "-", while the numeric
  // pad's 107 and 109 stay "ADD" and "SUBTRACT", so a listing still tells them apart.
  if (name == "OEM_MINUS") return "-";
  // The purpose table has rows for both spellings, PRIOR and PAGEUP as well as NEXT and PAGEDN, so
  // a lookup succeeds with the renamed key as well as with the Windows name.
  if (name == "PRIOR") return "PAGEUP";
  if (name == "NEXT") return "PAGEDN";
  return std::string(name);
}

// A row's key is the modifier prefix followed directly by the key name, so "S-+" is Shift with "+"
// and "S--" is Shift with "-". The prefix has to be spelled as in `mods`, with C before A before
// S: a row written "S-C-UP" would not match the text "C-S-UP". Rows may stand in any order, since
// the lookup sorts its own copy. The row count is part of the type and is repeated in the header's
// declaration, so change both when adding or removing a row.
const std::array<std::pair<std::string_view, std::string_view>, 102> VantorKeyPurpose{{
    {"%", "Threshold setting popup"},
    {"+", "Increase value on selected"},
    {"-", "Decrease value on selected."},
    {"=", "Increase value on selected"},
    {"B", "Band popup"},
    {"C", "Continue feedback from a Rest state"},
    {"D", "Therapist Display Control popup"},
    {"E", "Expert settings menu"},
    {"F", "Game Feedback Display menu"},
    {"G", "Threshold setting popup"},
    {"K", "Send excitement"},
    {"O", "Options for sig gen menu"},
    {"P", "Peripheral Control popup"},
    {"S", "special game control menu"},
    {"T", "tactile feedback controls"},
    {"V", "volume setting menu"},
    {"Z", "Zscore control menu"},
    {"ADD", "Increase value on selected"},
    {"DELETE", "Delete highest priority message from display"},
    {"DOWN", "Select active down"},
    {"ENTER", "End scale/threshold selection."},
    {"ESCAPE", "Exit mode"},
    {"LEFT", "Decrease alue/setting"},
    {"NEXT", "Select active downwards"},
    {"OEM_MINUS", "Decrease value on selected."},
    {"OEM_PLUS", "Increase on selected"},
    {"PAGEDN", "Select active downwards"},
    {"PAGEUP", "Select active up"},
    {"PAUSE", "Pause/resume playback"},
    {"PRIOR", "Select active up"},
    {"RIGHT", "Increase value/setting"},
    {"SCROLL", "Toggle between Therapist display and game display"},
    {"SPACE", "Toggle between Therapist display and game display if NOT entering text for an F8 mark"},
    {"UP", "Select active up"},
    {"F1", "Help"},
    {"F2", "Reward style"},
    {"F3", "Feedback mode"},
    {"F4", "Next stage"},
    {"F5", "Begin/pause feedback"},
    {"F6", "Save 16 second data sample for later printout"},
    {"F7", "SHow integral value"},
    {"F8", "Editor"},
    {"F9", "Scale adjust"},
    {"F10", "Decrease scale used to display FFT data and long term data"},
    {"F11", "Autothreshold"},
    {"F12", "cycle display"},
    {"S-+", "Increase value on selected by 1/2 step"},
    {"S--", "Decrease value on selected by 1/2 step"},
    {"S-=", "Increase value on selected by 1/2 step"},
    {"S-OEM_MINUS", "Decrease value on selected by 1/2 step"},
    {"S-OEM_PLUS", "Increase value on selected by 1/2 step"},
    {"S-F1", "Text help"},
    {"S-F2", "Reward style"},
    {"S-F3", "Feedback mode popup"},
    {"S-F4", "Autostaging restore"},
    {"S-F7", "Toggle fixed colors on/off"},
    {"S-F8", "Insert marker.  User has (60 second) option of entering a line of text."},
    {"S-F9", "autoscale current trace"},
    {"S-F10", "Increase scale used to display FFT data and long term data"},
    {"S-F12", "cycle display"},
    {"C-DOWN", "Decrease reward center frequency or inhibit upper edge of selected stream."},
    {"C-LEFT", "Decrease frequency of reward lower edge (increasing width) or inhibit lower edge of selected trace."},
    {"C-RIGHT", "Increase frequency of reward lower edge (decreasing width) or inhibit lower edge of selected trace."},
    {"C-UP", "Increase reward center frequency or inhibit upper edge of selected stream"},
    {"C-F2", "Toggle state-hold-required"},
    {"C-F3", "Game color"},
    {"C-F4", "Reset freq values to last run"},
    {"C-F5", "Begin/pause feedback; turn autostaging OFF"},
    {"C-F6", "Change feedback data source:"},
    {"C-F7", "Impedance mode on/off"},
    {"C-F8", "Toggle debug data saving"},
    {"C-F9", "toggle game activity control"},
    {"C-F10", "FFT display on/off"},
    {"C-F11", "auto-autothresholding on/off"},
    {"C-F12", "fast/slow drawing speed"},
    {"A-A", "Change channel A site"},
    {"A-B", "Change channel B site"},
    {"A-C", "Change channel C site"},
    {"A-D", "Change channel D site"},
    {"A-E", "Change eyes open/closed status"},
    {"A-P", "screen dump of the current screen"},
    {"A-R", "debug random game data control"},
    {"A-F1", "Debug screen"},
    {"A-F3", "LP filter on/off"},
    {"A-F6", "Signal generator spike"},
    {"A-F7", "Calibration mode on/off"},
    {"A-F8", "Toggle artifact inhibit"},
    {"A-F9", "DC compensatio on/off"},
    {"A-F10", "FFT highlight mode on/off"},
    {"A-F11", "Reset history data"},
    {"A-F12", "hide unused traces on/off"},
    {"C-S-DOWN", "Decrease upper frequency edge"},
    {"C-S-UP", "Increase upper frequency edge"},
    {"C-A-H", "training mode on/off"},
    {"C-A-DOWN", "Decrease 10 steps"},
    {"C-A-UP", "Increase reward center or inhibit upper 10 steps"},
    {"C-A-F1", "Internal debug"},
    {"C-A-F3", "notch filter enabled/off"},
    {"A-S-H", "training mode show next trace"},
    {"C-A-S-DOWN", "Decrease upper frequency edge 10 steps"},
    {"C-A-S-UP", "Increase upper frequency edge 10 steps"},
    {"C-A-S-F1", "Debug popup"},
}};

namespace {

using Row = std::pair<std::string_view, std::string_view>;

// Copies the views, not the texts, and sorts them once; a function-local static is initialized on
// first use, even with several threads calling. Pairs compare by key first, byte by byte, which is
// the order the binary search depends on: "F1", "F10", "F11", "F12", "F2".
const std::vector<Row>& sorted_purposes() {
  static const std::vector<Row> rows = [] {
    std::vector<Row> sorted(VantorKeyPurpose.begin(), VantorKeyPurpose.end());
    std::sort(sorted.begin(), sorted.end());
    return sorted;
  }();
  return rows;
}

}  // namespace

// A binary search yields the place where the key would stand, not proof that it is there. "F13"
// lands on the row "F2", so the keys are compared before the purpose is returned; "f5" sorts after
// the capitals and lands on the end, which has to be ruled out before the row is read.
std::string_view key_purpose(std::string_view key) {
  const auto& rows = sorted_purposes();
  const auto it =
      std::lower_bound(rows.begin(), rows.end(), key, [](const Row& row, std::string_view k) { return row.first < k; });
  return it != rows.end() && it->first == key ? it->second : std::string_view{};
}

}  // namespace pravex::actions
