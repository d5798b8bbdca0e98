#pragma once
// How the preference code's report of an invalid stored value reaches the user: the error
// box "Configuration Error".  Start-up and the preferences editor both pass it as the
// report callback of the sets they read.
//
//   auto env = config::ReadSomeEnvSettings(install_dir, saywhy_for(&root));

#include <QWidget>
#include <string_view>

#include "config/config_errors.hpp"

namespace pravex::gui {

inline constexpr const char* kConfigErrorTitle = "Configuration Error";

// The box with "Error in configuration\n<value> is invalid for <comment>\nPlease fix".
void saywhy(QWidget* root, std::string_view value, std::string_view comment);
// The same as the preference code's report callback (safe after `root` is gone).
config::SayWhy saywhy_for(QWidget* root);

}  // namespace pravex::gui
