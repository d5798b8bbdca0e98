/*
 * Builds small ZIP files in a temporary folder and checks which of them count as client archives.
 * The listing turns each usable archive into a line of padded code and masked name, and a chosen
 * line is turned back into its code. Archives with a missing, damaged or oversized record are
 * passed over without an error.
 */
#include "clients/archives.hpp"

#include <gtest/gtest.h>
#include <zip.h>

#include <map>

#include "client_fixture.hpp"

namespace pravex::clients {
namespace {

namespace fs = std::filesystem;

// A ZIP archive holding the given members.
void make_zip(const fs::path& path, const std::map<std::string, std::string>& members) {
  // The sources only point at the strings in the map, and libzip reads them at zip_close, so the
  // map must live until then. A failed ASSERT leaves this helper, not the calling test.
  fs::create_directories(path.parent_path());
  int error = 0;
  zip_t* zip = zip_open(path.string().c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  ASSERT_NE(zip, nullptr);
  for (const auto& [name, text] : members) {
    zip_source_t* source = zip_source_buffer(zip, text.data(), text.size(), 0);
    ASSERT_GE(zip_file_add(zip, name.c_str(), source, ZIP_FL_ENC_UTF_8), 0);
  }
  ASSERT_EQ(zip_close(zip), 0);
}

using testing::pad;

TEST(Archives, ListsReadableArchivesSorted) {
  test::TempDir dir;
  const fs::path arch = dir / "Archives";
  const std::string demo1 = testing::record_text("demo1", "Pat Sample");
  make_zip(arch / "demo1.zip", {{"demo1/CLIENT.", demo1}, {"demo1/SMR/Stages.5", "x"}});
  make_zip(arch / "Alpha.ZIP", {{"Alpha/client.", testing::record_text("Alpha", "Al Pha")}});
  // The map puts "both/CLIENT." first, as capitals sort before small letters, yet "Lower" is
  // expected: the lower-case member wins by name, not by position.
  make_zip(arch / "both.zip", {{"both/client.", testing::record_text("both", "Lower")},
                               {"both/CLIENT.", testing::record_text("both", "Upper")}});
  // An empty lower-case member does not count, so the upper-case one is used.
  make_zip(arch / "empty.zip", {{"empty/client.", ""}, {"empty/CLIENT.", testing::record_text("empty", "Fallback")}});
  // From here on no archive may be listed: the member's folder differs from the archive's name,
  // the code is absent, the text is no record, or the code would lead out of the folder.
  make_zip(arch / "nomember.zip", {{"other/CLIENT.", demo1}});
  make_zip(arch / "noid.zip", {{"noid/CLIENT.", "[client]\r\nfullname=X\r\n"}});
  make_zip(arch / "bad.zip", {{"bad/CLIENT.", "not ini\r\n"}});
  make_zip(arch / "escape.zip", {{"escape/CLIENT.", testing::record_text("../escape", "E")}});
  test::write_bytes(arch / "junk.zip", "PK\x03\x04 not really a zip");
  test::write_bytes(arch / "z.txt", "ignored");

  // "First" keeps the first name and one letter of the next, so "Pat Sample" shows as "Pat
  // S*****"; a single word stays whole.
  const auto lines = ArchiveClientLines(arch, "First");
  std::vector<std::string> texts;
  for (const auto& l : lines) texts.push_back(l.line);
  EXPECT_EQ(texts, (std::vector<std::string>{pad("Alpha") + "  Al P**", pad("both") + "  Lower",
                                             pad("demo1") + "  Pat S*****", pad("empty") + "  Fallback"}));
  EXPECT_EQ(lines[2].clientid, "demo1");
  EXPECT_EQ(lines[2].archive.filename(), "demo1.zip");

  const auto chosen = ArchiveChoice(texts[2]);
  ASSERT_TRUE(chosen);
  EXPECT_EQ(chosen->size(), 1u);
  EXPECT_EQ(chosen->value_or("client.clientid", ""), "demo1");
  EXPECT_FALSE(ArchiveChoice(""));
  EXPECT_FALSE(ArchiveChoice("../x  name"));

  EXPECT_TRUE(ArchiveClientLines(dir / "nowhere", "All").empty());
}

TEST(Archives, OversizedMemberIsNoRecord) {
  test::TempDir dir;
  std::string huge = testing::record_text("big", "Big");
  // The filler is a comment line, so only the 2 MiB size can be the reason for refusal. It packs
  // down to little, so the limit has to apply to the unpacked text.
  huge += "; " + std::string(2 << 20, 'x') + "\r\n";
  make_zip(dir / "big.zip", {{"big/CLIENT.", huge}});
  EXPECT_FALSE(ReadArchiveClient(dir / "big.zip"));
}

}  // namespace
}  // namespace pravex::clients
