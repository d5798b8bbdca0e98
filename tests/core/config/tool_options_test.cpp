/*
 * Checks how tool options turn into numbers and how their file is found, read and written. The
 * file tests build an installation in a temporary folder, put an options file there byte by byte,
 * and compare those bytes after each step. Loading fills in missing options in memory only, while
 * setpopts also stores them, unless the file can't be written.
 */
#include "config/tool_options.hpp"

#include <gtest/gtest.h>

#include "common/atomic_write.hpp"
#include "config/ini.hpp"
#include "support/temp_dir.hpp"

namespace pravex::config {
namespace {

namespace fs = std::filesystem;

TEST(OptionIndex, ValuesThatAreNoIndexCountAsZero) {
  struct Case {
    std::string_view key;
    const char* value;
    int want;
  };
  // The upper limit depends on the key: "2" is an index for kHideName but counts as 0 for
  // kViewOnly. Surrounding spaces and a leading zero are accepted, and the last value is too large
  // for a 32-bit int.
  const Case cases[] = {
      {kHideName, "2", 2},
      {kHideName, "3", 0},
      {kViewOnly, "1", 1},
      {kViewOnly, "2", 0},
      {kViewOnly, " 1 ", 1},
      {kViewOnly, "-1", 0},
      {kViewOnly, "1.0", 0},
      {kViewOnly, "yes", 0},
      {kShowRewards, "", 0},
      {kShowRewards, "01", 1},
      {kShowRewards, "99999999999999", 0},
  };
  for (const auto& c : cases) {
    config::ConfigDict popts;
    popts.set(c.key, c.value);
    EXPECT_EQ(option_index(popts, c.key), c.want) << c.key << "=" << c.value;
  }
  // A key missing from the dictionary counts as 0 too.
  EXPECT_EQ(option_index(config::ConfigDict{}, kViewOnly), 0);
}

// Reading the options (as pravex-cli does) leaves the file as it is; setpopts completes it.
TEST(LoadToolOptions, ReadsWithoutWritingAndSetpoptsWrites) {
  test::TempDir dir;
  const Edict edict = default_edict(dir.path());
  // The spelling differs from the Utilities/pravex.ini used below, so the path lookup has to find
  // the existing file whatever its case and return it as spelled on disk.
  fs::create_directories(dir / "UTILITIES");
  const std::string original = "[pravex]\r\nshowrewards=1\r\n";
  test::write_bytes(dir / "UTILITIES/Pravex.INI", original);
  EXPECT_EQ(options_file_path(edict), dir / "UTILITIES" / "Pravex.INI");

  const ConfigDict popts = load_tool_options(edict);
  EXPECT_EQ(option_index(popts, kShowRewards), 1);
  // The file has no viewonly line, so this "0" is a default added in memory.
  EXPECT_EQ(*popts.find(kViewOnly), "0");
  EXPECT_EQ(test::read_bytes(dir / "UTILITIES/Pravex.INI"), original);

  setpopts(edict);
  const auto written = LoadConfig(dir / "UTILITIES/Pravex.INI");
  ASSERT_TRUE(written) << written.error;
  EXPECT_EQ(written.config->value_or("pravex.showrewards", ""), "1");
  EXPECT_EQ(written.config->value_or("pravex.viewonly", ""), "0");
}

// An options file the user made read-only (the read-only attribute on Windows) is kept
// as it is: start-up goes on with its values, and the write tells why it failed.
TEST(LoadToolOptions, ReadOnlyOptionsFileIsKept) {
  test::TempDir dir;
  const Edict edict = default_edict(dir.path());
  const auto file = dir / "Utilities" / "pravex.ini";
  const std::string original = "[pravex]\r\nshowrewards=1\r\n";
  test::write_bytes(file, original);
  // All three write bits go, so no class of user keeps write permission on the file.
  fs::permissions(file, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  const ConfigDict popts = setpopts(edict);
  const int written = WriteConfig(popts, 1, options_file_path(edict));
  const auto outcome = common::replace_file_atomically(file, "x");
  // Restored before the checks so the temporary folder can be removed: Windows doesn't delete a
  // read-only file.
  fs::permissions(file, fs::perms::owner_write, fs::perm_options::add);
  EXPECT_EQ(option_index(popts, kShowRewards), 1);
  EXPECT_EQ(written, kWriteCannotOpen);
  EXPECT_NE(outcome.message().find("pravex.ini: the file is read-only"), std::string::npos) << outcome.message();
  EXPECT_EQ(test::read_bytes(file), original);
  // Just the options file may remain; a temporary file left by the refused replacement would make
  // this 2.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir / "Utilities"), fs::directory_iterator()), 1);
}

}  // namespace
}  // namespace pravex::config
