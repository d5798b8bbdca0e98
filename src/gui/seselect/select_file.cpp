#include "gui/seselect/select_file.hpp"

#include <QElapsedTimer>
#include <charconv>
#include <cmath>
#include <memory>

#include "common/mapped_file.hpp"
#include "common/text.hpp"
#include "gui/common/busy_box.hpp"
#include "gui/common/suite_text.hpp"
#include "gui/seselect/sel_dlg.hpp"
#include "gui/seselect/select_raw_range.hpp"
#include "rawfile/recording_list.hpp"

namespace pravex::gui {

namespace {

// A whole number in text form: blanks around it and a leading sign allowed.
std::optional<long long> whole_number(std::string_view text) {
  text = common::trim(text);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  long long value = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (text.empty() || ec != std::errc() || ptr != end) return std::nullopt;
  return value;
}

// How often the busy window's status line is redrawn while files are examined.
constexpr qint64 kStatusIntervalMs = 40;

// Listed paths carry the protocol folder in lower case; the examined ones as on disk.
bool same_recording(const std::filesystem::path& a, const std::filesystem::path& b) {
  return common::equal_nocase(a.filename().string(), b.filename().string()) &&
         common::equal_nocase(a.parent_path().filename().string(), b.parent_path().filename().string());
}

void fill_scan(RecordingScan& scan, const std::vector<std::filesystem::path>& examined,
               const rawfile::RawList& listing) {
  scan.examined = examined.size();
  scan.listed = listing.lines.size();
  if (scan.listed >= scan.examined) return;
  // The listing names each file it left out with the cause and the byte where it fails.
  if (!listing.left_out.empty()) {
    const common::Outcome& first = listing.left_out.front();
    scan.first_left_out = first.file;
    scan.first_cause = first.sentence;
    return;
  }
  for (const auto& file : examined) {
    bool listed = false;
    for (const auto& p : listing.paths) listed = listed || same_recording(file, p);
    if (!listed) {
      scan.first_left_out = file;
      // A file the listing did not name: whether it opens at all is the one cause told
      // apart here.
      scan.first_cause = common::MappedFile::open(file) ? "not a recording that can be listed" : "cannot be opened";
      return;
    }
  }
}

}  // namespace

bool show_filenames(const config::Edict& edict) {
  const config::StreamValue* value = config::find_setting(edict, "ShowFilenames");
  if (value == nullptr) return false;
  if (auto n = value->as_integer()) return *n != 0;
  if (value->is_float()) {
    const double d = *value->as_number();
    return std::isfinite(d) && std::trunc(d) == d && d != 0.0;
  }
  if (auto text = value->as_bytes()) {
    if (auto n = whole_number(*text)) return *n != 0;
  }
  return false;
}

SelectFileResult SelectFile(QWidget* root, const QString& kind, const config::Edict& edict,
                            const std::filesystem::path& pathn, const std::optional<std::string>& pcode,
                            const QString& title, int freeze, int entire, const RangeStep& range, RecordingScan* scan) {
  rawfile::RawList listing;
  std::vector<std::filesystem::path> examined;
  {
    BusyBox busy(root, QStringLiteral("Busy examining %1 files...").arg(kind));
    QElapsedTimer since_status;
    since_status.start();
    const rawfile::RawListProgress progress = [&](std::size_t seen, const std::filesystem::path& file) {
      if (scan) examined.push_back(file);
      if (since_status.elapsed() < kStatusIntervalMs) return;
      since_status.restart();
      busy.set_status(QStringLiteral("%1  %2").arg(seen + 1).arg(QString::fromStdString(file.filename().string())));
    };
    listing = rawfile::rawlist(pathn, pcode.value_or(std::string()), 0, show_filenames(edict) ? 1 : 0, progress);
  }
  if (scan) fill_scan(*scan, examined, listing);
  if (listing.lines.empty()) return {};

  SelDlg dialog(root, title, listing.lines, &edict, freeze, entire, listing.left_out);
  dialog.Activate();

  const std::optional<QString>& button = dialog.button();
  if (!button || *button == suite_text(kCancel) || dialog.selection().empty()) return {};
  const std::string& chosen = dialog.selection().front();
  std::size_t index = 0;
  while (index < listing.lines.size() && listing.lines[index] != chosen) ++index;
  if (index >= listing.paths.size()) return {};
  const std::filesystem::path& path = listing.paths[index];

  if (entire != 0) {
    if (*button != suite_text(kEntireFile)) return {};
    return {path, 0, 0, 0};
  }
  int part = -1;
  if (*button == suite_text(kEntireFile)) part = 0;
  if (*button == suite_text(kPartialFile)) part = 1;
  if (*button == suite_text(kPartialDetails)) part = 2;
  if (part < 0) return {};
  // The range window is not given the environment: its texts keep their own font.
  SelectFileResult result = range ? range(root, path, part, freeze) : SelectRawRange(root, path, part, nullptr, freeze);
  if (!result.path) return {};
  return result;
}

}  // namespace pravex::gui
