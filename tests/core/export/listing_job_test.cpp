/*
 * Checks how a listing is named after its recording and saved into a folder. The name takes the
 * recording's file name without its last extension and adds an ending for the format. Saving
 * creates the folder if needed, turns line ends into CR LF except in CSV, and reports an outcome
 * that the tests compare with the bytes on disk.
 */
#include "export/listing_job.hpp"

#include <gtest/gtest.h>

#include "support/temp_dir.hpp"

namespace pravex::exports {
namespace {

namespace fs = std::filesystem;

TEST(ListingFileName, DropsTheExtension) {
  EXPECT_EQ(listing_file_name("/a/X.RAW"), "X_acts.txt");
  // Only the last extension goes, in either case of letters; an earlier dot belongs to the name.
  EXPECT_EQ(listing_file_name("/a/rec.2.raw"), "rec.2_acts.txt");
  EXPECT_EQ(listing_file_name("/a/X.RAW", ListingFormat::csv), "X_acts.csv");
  EXPECT_EQ(listing_file_name("/a/X.RAW", ListingFormat::json), "X_acts.json");
}

TEST(SaveListing, CreatesAMissingFolderWithItsParents) {
  test::TempDir dir;
  const fs::path folder = dir / "new/deeper";
  const auto saved = save_listing(folder, "S1.RAW", "a\nb\n");
  ASSERT_TRUE(saved.outcome) << saved.outcome.message();
  EXPECT_EQ(test::read_bytes(folder / "S1_acts.txt"), "a\r\nb\r\n");

  // A file where the folder should be: the outcome names the folder and why.
  test::write_bytes(dir / "plain", "x");
  // "plain" is a file, so no folder can be created below it.
  const auto blocked = save_listing(dir / "plain/sub", "S1.RAW", "a\n");
  EXPECT_FALSE(blocked.outcome);
  EXPECT_NE(blocked.outcome.sentence.find((dir / "plain/sub").string()), std::string::npos) << blocked.outcome.sentence;
}

TEST(SaveListing, RowsKeepTheirOwnLineEnds) {
  // CSV rows end with CR LF and a quoted field may hold a bare LF; JSON gets CR LF.
  test::TempDir dir;
  const std::string csv = "seconds,label\r\n1,\"two\nlines\"\r\n";
  ASSERT_TRUE(save_listing(dir.path(), "R.RAW", csv, ListingFormat::csv).outcome);
  EXPECT_EQ(test::read_bytes(dir / "R_acts.csv"), csv);
  ASSERT_TRUE(save_listing(dir.path(), "R.RAW", "[\n{}\n]\n", ListingFormat::json).outcome);
  EXPECT_EQ(test::read_bytes(dir / "R_acts.json"), "[\r\n{}\r\n]\r\n");
}

TEST(SaveListing, WritesCrLfReplacingAnOldFileAndNamesAFailure) {
  test::TempDir dir;
  // The old content is longer than the new, so a file overwritten without being cut would show a
  // leftover tail.
  test::write_bytes(dir / "S1_acts.txt", "old content that is longer than the new one......\n");
  // Only the file name of the recording counts; its folder /x plays no part in where the listing
  // goes.
  const auto saved = save_listing(dir.path(), "/x/S1.RAW", "  0:01 Start\n  0:05 Key F2\n");
  EXPECT_TRUE(saved.outcome) << saved.outcome.message();
  EXPECT_EQ(saved.path, dir / "S1_acts.txt");
  EXPECT_EQ(test::read_bytes(dir / "S1_acts.txt"), "  0:01 Start\r\n  0:05 Key F2\r\n");

  // The folder is not empty, so it cannot simply be replaced by a file.
  fs::create_directories(dir / "S2_acts.txt/blocker");  // a folder where the file should go
  const auto failed = save_listing(dir.path(), "S2.raw", "x\n");
  EXPECT_FALSE(failed.outcome);
  EXPECT_FALSE(failed.outcome.message().empty());
  // The path is filled in even when saving fails, so a caller can name it.
  EXPECT_EQ(failed.path, dir / "S2_acts.txt");
}

}  // namespace
}  // namespace pravex::exports
