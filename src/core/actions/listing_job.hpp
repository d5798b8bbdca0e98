#pragma once
// Saving an action listing the way the tool does: "<stem>_acts.txt" in the chosen folder,
// lines ended with CR LF, an old file replaced atomically.  The GUI's listing flow and
// `pravex-cli actions --save` both write through save_listing.
//
//   if (auto text = report_actions(raw, rewards)) save_listing(folder, raw, *text);
//   else show(kNoEventsText);

#include <filesystem>
#include <string>
#include <string_view>

#include "common/atomic_write.hpp"

namespace pravex::actions {

// What the tool says when a recording yields no listing.
inline constexpr std::string_view kNoEventsTitle = "File contents";
inline constexpr std::string_view kNoEventsText = "File has no events recorded!!!";

// "<name>_acts.txt" for a recording "<name>.RAW".
std::string listing_file_name(const std::filesystem::path& recording);

struct SavedListing {
  std::filesystem::path path;  // where the listing went (or should have gone)
  common::WriteOutcome outcome;
};

// Writes `listing` (LF line ends, as report_actions gives it) with CR LF line ends to
// `folder`/listing_file_name(recording), replacing an existing file atomically.
SavedListing save_listing(const std::filesystem::path& folder, const std::filesystem::path& recording,
                          std::string_view listing);

}  // namespace pravex::actions
