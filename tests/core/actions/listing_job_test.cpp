/*
 * Checks that a listing is saved in the given folder under the recording's name without its
 * extension, with CR LF line ends, and that a failed save still tells the path it meant to write.
 */
#include "actions/listing_job.hpp"

#include <gtest/gtest.h>

#include "support/temp_dir.hpp"

namespace pravex::actions {
namespace {

namespace fs = std::filesystem;

TEST(ListingFileName, DropsTheExtension) {
  EXPECT_EQ(listing_file_name("/a/X.RAW"), "X_acts.txt");
  EXPECT_EQ(listing_file_name("/a/rec.2.raw"), "rec.2_acts.txt");
}

TEST(SaveListing, WritesCrLfReplacingAnOldFileAndNamesAFailure) {
  test::TempDir dir;
  // Longer than the new listing, so any old text left after its end would show in the comparison
  // below.
  test::write_bytes(dir / "S1_acts.txt", "old content that is longer than the new one......\n");
  const auto saved = save_listing(dir.path(), "/x/S1.RAW", "  0:01 Start\n  0:05 Key F2\n");
  EXPECT_TRUE(saved.outcome) << saved.outcome.error;
  EXPECT_EQ(saved.path, dir / "S1_acts.txt");
  EXPECT_EQ(test::read_bytes(dir / "S1_acts.txt"), "  0:01 Start\r\n  0:05 Key F2\r\n");

  fs::create_directories(dir / "S2_acts.txt/blocker");  // a folder where the file should go
  const auto failed = save_listing(dir.path(), "S2.raw", "x\n");
  EXPECT_FALSE(failed.outcome);
  EXPECT_FALSE(failed.outcome.error.empty());
  EXPECT_EQ(failed.path, dir / "S2_acts.txt");
}

}  // namespace
}  // namespace pravex::actions
