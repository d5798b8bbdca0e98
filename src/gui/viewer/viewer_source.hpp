#pragma once
// Where the listing in a viewer comes from: the recording and the rewards choice it was
// made with, so the viewer can write it again (as text, CSV or JSON), and how to ask the
// user for the folder to write into.  A viewer without a recording only shows.

#include <QWidget>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "common/outcome.hpp"
#include "config/trace_display.hpp"
#include "export/export_names.hpp"

namespace pravex::gui {

struct ViewerSource {
  std::filesystem::path recording;  // empty: nothing to write from
  int rewards = 0;                  // as the listing's option
  // The folder to write into, or nothing when the user gives none.  Unset: a directory
  // chooser titled as the tool's destination chooser.
  std::function<std::optional<std::filesystem::path>(QWidget* parent)> choose_folder;
  // How "Review EEG" draws the recording (the installation's Display preferences).
  config::TraceDisplay display = {};
  // Rows of another kind written beside the listing's CSV or JSON rows, as
  // "<name>_<rows_kind>.<csv|json>" (the review's artifact spans); an empty text writes no
  // file.  Unset: none.
  std::function<common::Checked<std::string>(exports::ListingFormat format)> rows_beside = {};
  std::string rows_kind = "artifacts";
};

}  // namespace pravex::gui
