// The preference storage of a set without a file: the user's registry on Windows (run
// under Wine's registry in the cross build), the INI stand-in elsewhere.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "config/edict.hpp"
#include "config/pref_storage.hpp"

#if defined(_WIN32)
#include <windows.h>
#endif

namespace pravex::config {
namespace {

using Entries = std::vector<std::pair<std::string, std::string>>;

TEST(UserStorage, PlaceAndDefaultsOfThePlatform) {
#if defined(_WIN32)
  EXPECT_EQ(user_storage()->describe(), "HKEY_CURRENT_USER\\Software\\Vantor\\Preferences");
  EXPECT_EQ(default_install_dir(), std::filesystem::path("C:\\Vantor"));
#else
  EXPECT_NE(user_storage()->describe().find("Vantor"), std::string::npos);
  EXPECT_EQ(default_install_dir().filename(), "Vantor");
#endif
}

#if defined(_WIN32)

// A key of its own under HKCU\Software\Vantor, removed afterwards.
class RegistryKey : public ::testing::Test {
 protected:
  std::string key = "Software\\Vantor\\PravexTest" + std::to_string(std::random_device{}());
  void TearDown() override { RegDeleteTreeA(HKEY_CURRENT_USER, key.c_str()); }
};

TEST_F(RegistryKey, WrittenEntriesReadBack) {
  RegistryStorage storage(key);
  EXPECT_EQ(storage.read().entries, Entries{});  // a missing key reads as empty, no error
  const std::vector<StoredEntry> entries = {{"Client info", "C:\\Data\\caf\xE9", "Client folder"},
                                            {"Count", "3", "How many\nsecond line"},
                                            {"Notes", "", "Empty text"}};
  ASSERT_FALSE(storage.write(entries));
  auto read = storage.read();
  EXPECT_FALSE(read.error);
  std::sort(read.entries.begin(), read.entries.end());
  EXPECT_EQ(read.entries, (Entries{{"Client info", "C:\\Data\\caf\xE9"}, {"Count", "3"}, {"Notes", ""}}));

  char comment[64] = {};
  DWORD size = sizeof comment;
  ASSERT_EQ(
      RegGetValueA(HKEY_CURRENT_USER, (key + "\\Count").c_str(), "Description", RRF_RT_REG_SZ, nullptr, comment, &size),
      ERROR_SUCCESS);
  EXPECT_STREQ(comment, "How many\nsecond line");
}

TEST_F(RegistryKey, WriteReplacesWhatWasStored) {
  RegistryStorage storage(key);
  ASSERT_FALSE(storage.write({{"Old one", "1", ""}, {"Kept", "a", ""}}));
  ASSERT_FALSE(storage.write({{"Kept", "b\r\nc", ""}}));
  EXPECT_EQ(storage.read().entries, (Entries{{"Kept", "b  c"}}));
}

#endif

}  // namespace
}  // namespace pravex::config
