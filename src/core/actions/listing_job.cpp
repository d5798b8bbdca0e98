/*
 * Builds the content of a listing and puts it on disk. listing_content picks the text or the row
 * writer by format and turns the listing's status into either a string or a cause. save_listing
 * derives the file name and the write rules from the recording and passes them to save_listing_as,
 * which checks the target, makes its folder and then replaces the file, stopping at the first step
 * that fails.
 */
#include "actions/listing_job.hpp"

#include <sstream>
#include <system_error>

#include "actions/action_listing.hpp"
#include "actions/action_rows.hpp"
#include "common/text.hpp"

namespace pravex::actions {

namespace fs = std::filesystem;

// The match is exact and case-sensitive: "csv" is known, "CSV" gives nothing.
std::optional<ExportFormat> export_format(std::string_view name) {
  if (name == "txt") return ExportFormat::txt;
  if (name == "csv") return ExportFormat::csv;
  if (name == "json") return ExportFormat::json;
  if (name == "edf") return ExportFormat::edf;
  return std::nullopt;
}

std::string_view extension_of(ExportFormat format) {
  switch (format) {
    case ExportFormat::csv:
      return "csv";
    case ExportFormat::json:
      return "json";
    case ExportFormat::edf:
      return "edf";
    case ExportFormat::txt:
      break;
  }
  return "txt";
}

// stem() drops just the last extension, so "a.b.RAW" saved as csv becomes "a.b_acts.csv".
std::string listing_file_name(const fs::path& recording, ExportFormat format) {
  return recording.stem().string() + "_acts." + std::string(extension_of(format));
}

// Anything but json gets ".csv", txt included.
std::string rows_file_name(std::string_view stem, std::string_view kind, ExportFormat format) {
  return std::string(stem) + "_" + std::string(kind) + (format == ExportFormat::json ? ".json" : ".csv");
}

// Formats other than txt and csv go to the JSON row writer, so callers keep edf away from here.
common::Checked<std::string> listing_content(const fs::path& recording, ExportFormat format, int rewards) {
  ActionListing listing;
  if (format == ExportFormat::txt) {
    listing = action_listing(recording, rewards);
  } else {
    std::ostringstream rows;
    listing =
        write_action_rows(recording, rewards, format == ExportFormat::csv ? RowFormat::csv : RowFormat::json, rows);
    // Set after the assignment above, which replaces the whole listing and would wipe a text
    // stored earlier.
    listing.text = std::move(rows).str();
  }
  if (listing.status == ListingStatus::listed) return {std::move(listing.text), {}};
  if (listing.status == ListingStatus::no_events)
    return {std::nullopt, common::failed(common::ReadStatus::wrong_shape, std::string(kNoEventsText))};
  return {std::nullopt, std::move(listing.outcome)};
}

SavedListing save_listing(const fs::path& folder, const fs::path& recording, std::string_view listing,
                          ExportFormat format) {
  return save_listing_as(folder / listing_file_name(recording, format), listing, format,
                         common::export_rules(recording));
}

SavedListing save_listing_as(const fs::path& target, std::string_view listing, ExportFormat format,
                             const common::WriteRules& rules) {
  SavedListing saved;
  saved.path = target;
  // Nothing is made, not even a folder, for a target that may not be written.
  if (const auto allowed = common::check_target(target, rules); !allowed) {
    saved.outcome = allowed;
    return saved;
  }
  const fs::path folder = target.parent_path();
  std::error_code ec;
  if (!folder.empty()) fs::create_directories(folder, ec);
  // A bare file name has no parent folder; ec then stays clear and the write goes ahead.
  if (ec) {
    const std::string reason = "cannot create the folder " + folder.string() + ": " + ec.message();
    saved.outcome = common::in_file(common::failed(common::ReadStatus::cannot_write, reason), saved.path);
    return saved;
  }
  // CSV rows end with CR LF already; a quoted field may hold a bare line end of its own.
  saved.outcome = common::replace_file_atomically(
      saved.path, format == ExportFormat::csv ? std::string(listing) : common::with_crlf(listing), rules);
  return saved;
}

}  // namespace pravex::actions
