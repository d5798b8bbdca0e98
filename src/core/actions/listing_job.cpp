#include "actions/listing_job.hpp"

#include <system_error>

#include "actions/action_listing.hpp"
#include "actions/action_rows.hpp"
#include "common/text.hpp"

namespace pravex::actions {

namespace fs = std::filesystem;

std::optional<ExportFormat> export_format(std::string_view name) {
  if (name == "txt") return ExportFormat::txt;
  if (name == "csv") return ExportFormat::csv;
  if (name == "json") return ExportFormat::json;
  return std::nullopt;
}

std::string_view extension_of(ExportFormat format) {
  switch (format) {
    case ExportFormat::csv:
      return "csv";
    case ExportFormat::json:
      return "json";
    case ExportFormat::txt:
      break;
  }
  return "txt";
}

std::string listing_file_name(const fs::path& recording, ExportFormat format) {
  return recording.stem().string() + "_acts." + std::string(extension_of(format));
}

std::optional<std::string> listing_content(const fs::path& recording, ExportFormat format, int rewards) {
  if (format == ExportFormat::txt) return report_actions(recording, rewards, true, nullptr, nullptr);
  const auto rows = action_rows(recording, rewards);
  if (!rows) return std::nullopt;
  return format == ExportFormat::csv ? rows_csv(*rows) : rows_json(*rows);
}

SavedListing save_listing(const fs::path& folder, const fs::path& recording, std::string_view listing,
                          ExportFormat format) {
  SavedListing saved;
  saved.path = folder / listing_file_name(recording, format);
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (ec) {
    const std::string reason = "cannot create the folder " + folder.string() + ": " + ec.message();
    saved.outcome = common::WriteOutcome(false, saved.path.string() + ": " + reason, reason);
    return saved;
  }
  // CSV rows end with CR LF already; a quoted field may hold a bare line end of its own.
  saved.outcome = common::replace_file_atomically(
      saved.path, format == ExportFormat::csv ? std::string(listing) : common::with_crlf(listing));
  return saved;
}

}  // namespace pravex::actions
