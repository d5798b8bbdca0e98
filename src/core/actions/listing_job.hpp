#pragma once
// Saving an action listing the way the tool does: "<stem>_acts.txt" in the chosen folder,
// lines ended with CR LF, an old file replaced atomically; or, for analysis, the rows of
// the listing as "<stem>_acts.csv" or "<stem>_acts.json".  A missing folder is created
// with its parents.  The GUI's listing flow and viewer, `pravex-cli actions --save` and
// the batch export all write through save_listing.
//
//   if (auto text = report_actions(raw, rewards)) save_listing(folder, raw, *text);
//   else show(kNoEventsText);
//
//   if (auto rows = listing_content(raw, ExportFormat::csv, rewards))
//     save_listing(folder, raw, *rows, ExportFormat::csv);   // folder/<stem>_acts.csv

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "common/atomic_write.hpp"
#include "common/outcome.hpp"

namespace pravex::actions {

// What the tool says when a recording yields no listing.
inline constexpr std::string_view kNoEventsTitle = "File contents";
inline constexpr std::string_view kNoEventsText = "File has no events recorded!!!";

// The listing text, or its rows as CSV (RFC 4180) or as a JSON array of objects; or the
// recording as EDF+ (written by the EDF+ export, not as a listing).
enum class ExportFormat { txt, csv, json, edf };

std::optional<ExportFormat> export_format(std::string_view name);
// "txt", "csv", "json" or "edf".
std::string_view extension_of(ExportFormat format);

// "<name>_acts.txt" (or .csv, .json) for a recording "<name>.RAW".
std::string listing_file_name(const std::filesystem::path& recording, ExportFormat format = ExportFormat::txt);
// "<stem>_<kind>.csv" (or .json): rows of another kind (artifacts) written beside the
// listing rows of a recording "<stem>.RAW".
std::string rows_file_name(std::string_view stem, std::string_view kind, ExportFormat format);

// The listing of a recording in the format (txt, csv or json), as printed (LF line ends;
// CSV has its own CR LF), or the located cause when the recording gives none: it cannot
// be read (file, byte, cause) or it logs nothing (kNoEventsText).
common::Checked<std::string> listing_content(const std::filesystem::path& recording, ExportFormat format, int rewards);

struct SavedListing {
  std::filesystem::path path;  // where the listing went (or should have gone)
  common::Outcome outcome;
};

// Writes `listing` (as listing_content gives it) with CR LF line ends to
// `folder`/listing_file_name(recording, format), creating the folder when it is missing
// and replacing an existing file atomically.
SavedListing save_listing(const std::filesystem::path& folder, const std::filesystem::path& recording,
                          std::string_view listing, ExportFormat format = ExportFormat::txt);

// The same under a name the caller chose (`target`, its folder created when missing), with
// the writer's rules (an export's folder, the recording it never replaces).
SavedListing save_listing_as(const std::filesystem::path& target, std::string_view listing, ExportFormat format,
                             const common::WriteRules& rules);

}  // namespace pravex::actions
