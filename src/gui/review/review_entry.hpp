#pragma once
// The ways into the review window: from the listing viewer ("Review EEG") and from the
// command line, `pravex --review [FILE] [--at SECONDS] [--width SECONDS] [--filter F] [--save OUT]`.
// Without FILE the user picks a client and then one of its recordings.  With --save the
// page at --at (seconds from the start; 0 by default) and --width (10 s by default) is
// drawn into OUT (.png, .svg or .pdf), with its band strip and the filters of --filter
// (and with --spectrum the page's spectrum and its readout above the listing lines), and no
// window opens.  The result is 0 when the
// window was shown or the file written; 1 when cancelled or the recording cannot be read
// or the file cannot be written (one line on `err` naming the file and why).

#include <QWidget>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <ostream>

#include "gui/common/root_window.hpp"
#include "gui/review/review_services.hpp"
#include "review/display_filters.hpp"

namespace pravex::gui {

// Opens the review of a recording over `parent` and returns once it is closed.  With a
// time (hundredths of a second) it opens at the first listing line at or after it, as the
// viewer's "Review EEG" opens at the viewer's line.
void show_review(QWidget* parent, const std::filesystem::path& recording,
                 std::optional<std::int64_t> at_hundredths = std::nullopt,
                 const ReviewServices& services = review_services());

struct ReviewRequest {
  std::optional<std::filesystem::path> file;
  std::optional<double> at;     // seconds
  std::optional<double> width;  // seconds
  std::optional<std::filesystem::path> save;
  // Microvolts per band for every channel (--gain); else fitted.  (Initialised, so that
  // requests written without it stay complete.)
  std::optional<double> gain = std::nullopt;
  // The display filters (--filter hp=1,lp=40,notch=50); else the user's stored ones in a
  // window and none on a saved page.
  std::optional<review::DisplayFilters> filters = std::nullopt;
  bool spectrum = false;  // --spectrum: the saved page carries the spectrum panel
};

// A number of seconds given on the command line (not negative, finite); nothing otherwise.
std::optional<double> parse_seconds(const char* text);

int run_review(RootWindow& root, const std::filesystem::path& install_dir, const ReviewRequest& request,
               std::ostream& err, const ReviewServices& services = review_services());

}  // namespace pravex::gui
