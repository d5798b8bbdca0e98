#pragma once
// How invalid preference values are reported: the "Configuration Error" callback that
// readers take, its message text, and the suite's process-wide switch that silences it.
//
//   IgnoreErrors(1);   // a batch tool that must not stop on a dialog
//   auto set = UserPrefs::open(path, order, allowed, enums, deprecated, default_saywhy());

#include <functional>
#include <string>
#include <string_view>

#include "config/object_stream.hpp"

namespace pravex::config {

// Reports an invalid value: the value text, the preference's comment, the allowed items
// (the enumeration for "enum", else the allowed-value entry) and the type name.  The GUI
// shows the "Configuration Error" box; the default writes the same text to stderr.
using SayWhy = std::function<void(std::string_view value_text, std::string_view comment, const StreamValue& allowed,
                                  std::string_view type)>;

// "Error in configuration\n<value> is invalid for <comment>\nPlease fix"
std::string saywhy_message(std::string_view value_text, std::string_view comment);
// Writes "Configuration Error: " and the message to standard error.
SayWhy default_saywhy();

// Nonzero: invalid values are not reported (the callbacks are not called).  The suite
// keeps this as one switch for the whole process, set once by the program at start-up
// and read by every preference set it opens later; this is its only home.
void IgnoreErrors(int ignore);
bool errors_ignored();

}  // namespace pravex::config
