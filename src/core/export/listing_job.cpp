/*
 * Produces a recording's listing as one string and writes such a string to disk. listing_content
 * decodes the recording and turns the resulting status into text or a cause. save_listing picks
 * the name and rules, then hands over to save_listing_as, which checks the target, makes its
 * folder and replaces the file, in that order.
 */
#include "export/listing_job.hpp"

#include <sstream>
#include <system_error>

#include "actions/action_listing.hpp"
#include "actions/action_rows.hpp"
#include "common/text.hpp"

namespace pravex::exports {

using actions::ActionListing;
using actions::kNoEventsText;
using actions::ListingStatus;
using actions::RowFormat;

namespace fs = std::filesystem;

common::Checked<std::string> listing_content(const fs::path& recording, ListingFormat format, int rewards) {
  ActionListing listing;
  if (format == ListingFormat::txt) {
    listing = actions::action_listing(recording, rewards);
  } else {
    std::ostringstream rows;
    listing = actions::write_action_rows(recording, rewards,
                                         format == ListingFormat::csv ? RowFormat::csv : RowFormat::json, rows);
    // The rows become the listing's text, so both branches share the status checks below.
    listing.text = std::move(rows).str();
  }
  if (listing.status == ListingStatus::listed) return {std::move(listing.text), {}};
  // A recording that logs nothing counts as a failure here, so the caller gets a cause instead of
  // an empty text.
  if (listing.status == ListingStatus::no_events)
    return {std::nullopt, common::failed(common::ReadStatus::wrong_shape, std::string(kNoEventsText))};
  return {std::nullopt, std::move(listing.outcome)};
}

SavedListing save_listing(const fs::path& folder, const fs::path& recording, std::string_view listing,
                          ListingFormat format) {
  return save_listing_as(folder / listing_file_name(recording, format), listing, format,
                         common::export_rules(recording));
}

SavedListing save_listing_as(const fs::path& target, std::string_view listing, ListingFormat format,
                             const common::WriteRules& rules) {
  SavedListing saved;
  // Set before the checks, so a failed save also carries its target.
  saved.path = target;
  // Nothing is made, not even a folder, for a target that may not be written.
  if (const auto allowed = common::check_target(target, rules); !allowed) {
    saved.outcome = allowed;
    return saved;
  }
  const fs::path folder = target.parent_path();
  std::error_code ec;
  // A bare name such as "X_acts.csv" has an empty parent: no folder is made, ec stays clear and
  // the write goes ahead.
  if (!folder.empty()) fs::create_directories(folder, ec);
  if (ec) {
    const std::string reason = "cannot create the folder " + folder.string() + ": " + ec.message();
    saved.outcome = common::in_file(common::failed(common::ReadStatus::cannot_write, reason), saved.path);
    return saved;
  }
  // CSV rows end with CR LF already; a quoted field may hold a bare line end of its own.
  saved.outcome = common::replace_file_atomically(
      saved.path, format == ListingFormat::csv ? std::string(listing) : common::with_crlf(listing), rules);
  return saved;
}

}  // namespace pravex::exports
