#pragma once
// What a long client operation tells the user while it runs.  The GUI fills these in
// with its busy window ("Busy examining client files..."); the CLI and tests leave them
// out.  Passing no Busy at all is the "no root window" case: nothing is shown.
//
//   void scan(const Busy* busy, const std::vector<std::filesystem::path>& folders) {
//     const BusyScope shown(busy, kBusyClients);                // closed again on every way out
//     for (const auto& folder : folders) shown.step(folder.string());
//   }

#include <functional>
#include <string_view>

namespace pravex::clients {

struct Busy {
  std::function<void(std::string_view text)> open;    // show the busy window with this text
  std::function<void(std::string_view status)> step;  // the folder or archive now examined
  std::function<void()> close;                        // remove the busy window
};

inline constexpr std::string_view kBusyClients = "Busy examining client files...";

// Opens the busy window for the lifetime of a scope and closes it on every way out.
class BusyScope {
 public:
  BusyScope(const Busy* busy, std::string_view text) : busy_(busy) {
    if (busy_ && busy_->open) busy_->open(text);
  }
  ~BusyScope() {
    if (busy_ && busy_->close) busy_->close();
  }
  BusyScope(const BusyScope&) = delete;
  BusyScope& operator=(const BusyScope&) = delete;
  void step(std::string_view status) const {
    if (busy_ && busy_->step) busy_->step(status);
  }

 private:
  const Busy* busy_;
};

}  // namespace pravex::clients
