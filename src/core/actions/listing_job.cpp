#include "actions/listing_job.hpp"

#include "common/text.hpp"

namespace pravex::actions {

namespace fs = std::filesystem;

std::string listing_file_name(const fs::path& recording) { return recording.stem().string() + "_acts.txt"; }

SavedListing save_listing(const fs::path& folder, const fs::path& recording, std::string_view listing) {
  SavedListing saved;
  saved.path = folder / listing_file_name(recording);
  saved.outcome = common::replace_file_atomically(saved.path, common::with_crlf(listing));
  return saved;
}

}  // namespace pravex::actions
