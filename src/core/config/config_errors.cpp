#include "config/config_errors.hpp"

#include <atomic>
#include <iostream>

namespace pravex::config {

namespace {
// The one mutable global of the configuration layer (see IgnoreErrors).  Atomic because
// a worker thread may open a preference set while the program changes the switch.
std::atomic<bool> g_ignore_errors{false};
}  // namespace

std::string saywhy_message(std::string_view value_text, std::string_view comment) {
  return "Error in configuration\n" + std::string(value_text) + " is invalid for " + std::string(comment) +
         "\nPlease fix";
}

SayWhy default_saywhy() {
  return [](std::string_view value_text, std::string_view comment, const StreamValue&, std::string_view) {
    if (errors_ignored()) return;
    std::cerr << "Configuration Error: " << saywhy_message(value_text, comment) << '\n';
  };
}

void IgnoreErrors(int ignore) { g_ignore_errors = ignore != 0; }
bool errors_ignored() { return g_ignore_errors; }

}  // namespace pravex::config
