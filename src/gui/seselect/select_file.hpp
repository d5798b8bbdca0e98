#pragma once
// Choosing one recording of a client: the recording listing of the client's folder,
// made behind a busy window, shown in SelDlg; the result is the chosen file's path.

#include <QString>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "config/edict.hpp"

class QWidget;

namespace pravex::gui {

// (path, start, end, modified).  No path: nothing was chosen.  A whole recording chosen
// in the entire-file mode is (path, 0, 0, 0); in the full mode (path, 0, length, 0).
struct SelectFileResult {
  std::optional<std::filesystem::path> path;
  long long start = 0;
  long long end = 0;
  int modified = 0;
  friend bool operator==(const SelectFileResult&, const SelectFileResult&) = default;
};

// What the scan behind the dialog found: how many candidate files it examined and how many
// it could list, and the first one it left out, so that a caller can say why nothing was
// offered instead of returning without a word.
struct RecordingScan {
  std::size_t examined = 0;
  std::size_t listed = 0;
  std::filesystem::path first_left_out;
  std::string first_cause;  // why that file was left out, when the listing says
};

// The full mode's step after a line was chosen with "Entire file" (part 0), "Partial
// file" (1) or "Partial file with Details" (2): the range selection over that recording.
using RangeStep =
    std::function<SelectFileResult(QWidget* root, const std::filesystem::path& path, int part, int freeze)>;

// Lists the "*.RAW" files of `pathn` (only the protocol folder `pcode` when given) behind
// "Busy examining <kind> files...", and lets the user choose one; the files the listing
// left out stand greyed under the others with their cause.  No readable recording:
// nothing, without a dialog.  `entire` nonzero offers whole files only; otherwise the
// chosen line and button go to `range`, by default SelectRawRange: "Entire file" gives
// (path, 0, length, 0) without a window, the partial choices open the range window.
// `scan`, when given, receives what the scan found.
SelectFileResult SelectFile(QWidget* root, const QString& kind, const config::Edict& edict,
                            const std::filesystem::path& pathn, const std::optional<std::string>& pcode,
                            const QString& title, int freeze = 1, int entire = 0, const RangeStep& range = {},
                            RecordingScan* scan = nullptr);

// Whether the listing shows file names: the setting "ShowFilenames" read as a whole
// number is nonzero (missing, or not a whole number: no).
bool show_filenames(const config::Edict& edict);

}  // namespace pravex::gui
