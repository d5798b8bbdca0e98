#pragma once
// The review's outside effects as replaceable calls: reading the recording, choosing one
// (client, then recording, in the suite's pickers) and telling the user why a recording
// cannot be shown.  review_services() wires reading and telling; choosing needs the
// installation made ready as the tool's start does, which the shell adds
// (gui/shell/window_links.hpp).  Tests replace entries.

#include <QString>
#include <QWidget>
#include <filesystem>
#include <functional>
#include <optional>

#include "common/outcome.hpp"
#include "config/trace_display.hpp"
#include "gui/common/root_window.hpp"
#include "review/review_recording.hpp"

namespace pravex::gui {

// The title of the recording list the review is chosen from.
inline constexpr const char* kReviewPickerTitle = "Select recording to review";

struct ReviewServices {
  // The recording as open_review gives it (or complete, as load_review does).
  std::function<common::Checked<review::ReviewRecording>(const std::filesystem::path& recording)> load;
  // A recording of a client of the installation, or nothing when the user cancels.  Unset:
  // a review must be given its recording.
  std::function<std::optional<std::filesystem::path>(RootWindow& root, const std::filesystem::path& install_dir)>
      choose_recording;
  std::function<void(QWidget* parent, const QString& title, const QString& text)> show_error;
  // The installation's Display preferences: the traces' colour, width and background and
  // the seconds across the first page (unset parts: the review's own).
  config::TraceDisplay display = {};
};

// `rewards` is the listing's reward option (config::listing_rewards): the review's listing
// shows rewards as the viewer's does; `display` the installation's Display preferences.
// No chooser.
ReviewServices review_services(int rewards = 1, config::TraceDisplay display = {});

}  // namespace pravex::gui
