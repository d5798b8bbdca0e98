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
//   if (auto rows = listing_content(raw, ListingFormat::csv, rewards))
//     save_listing(folder, raw, *rows, ListingFormat::csv);   // folder/<stem>_acts.csv

#include <filesystem>
#include <string>
#include <string_view>

#include "common/atomic_write.hpp"
#include "common/outcome.hpp"
#include "export/export_names.hpp"

namespace pravex::exports {

// The listing of a recording in the format (txt, csv or json), as printed (LF line ends;
// CSV has its own CR LF), or the located cause when the recording gives none: it cannot
// be read (file, byte, cause) or it logs nothing (kNoEventsText).
common::Checked<std::string> listing_content(const std::filesystem::path& recording, ListingFormat format, int rewards);

struct SavedListing {
  std::filesystem::path path;  // where the listing went (or should have gone)
  common::Outcome outcome;
};

// Writes `listing` (as listing_content gives it) with CR LF line ends to
// `folder`/listing_file_name(recording, format), creating the folder when it is missing
// and replacing an existing file atomically.
SavedListing save_listing(const std::filesystem::path& folder, const std::filesystem::path& recording,
                          std::string_view listing, ListingFormat format = ListingFormat::txt);

// The same under a name the caller chose (`target`, its folder created when missing), with
// the writer's rules (an export's folder, the recording it never replaces).
SavedListing save_listing_as(const std::filesystem::path& target, std::string_view listing, ListingFormat format,
                             const common::WriteRules& rules);

}  // namespace pravex::exports
