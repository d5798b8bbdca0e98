// The file-system steps that differ between Windows and elsewhere: run natively and, in
// the cross build, under Wine.
#include "common/platform.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>

#include "common/atomic_write.hpp"
#include "common/paths.hpp"
#include "support/temp_dir.hpp"

#if defined(_WIN32)
#include <windows.h>
#elif defined(__linux__)
#include <sched.h>
#endif

namespace pravex::common {
namespace {

namespace fs = std::filesystem;
using test::read_bytes;
using test::TempDir;
using test::write_bytes;

// Everything in `folder` besides the given names: a failed replace must leave no
// temporary sibling behind.
std::vector<std::string> other_entries(const fs::path& folder, std::vector<std::string> expected) {
  std::vector<std::string> others;
  for (const auto& entry : fs::directory_iterator(folder)) {
    const auto name = entry.path().filename().string();
    if (std::find(expected.begin(), expected.end(), name) == expected.end()) others.push_back(name);
  }
  return others;
}

TEST(ReservedNames, DeviceNamesAreNoPlainNames) {
  struct Case {
    const char* name;
    bool reserved;
  };
  const Case cases[] = {{"CON", true},   {"con", true},      {"NUL", true},      {"nul.txt", true},
                        {"COM1", true},  {"com9.raw", true}, {"LPT3", true},     {"Aux", true},
                        {"PRN.", true},  {"CON .x", true},   {"CONSOLE", false}, {"COM10", false},
                        {"COM0", false}, {"NULL", false},    {"XCON", false},    {"LPT", false}};
  for (const auto& c : cases) {
    EXPECT_EQ(is_reserved_device_name(c.name), c.reserved) << c.name;
    if (c.reserved) {
      EXPECT_FALSE(is_plain_name(c.name)) << c.name;
    }
  }
}

TEST(AtomicReplace, ReadOnlyTargetIsKeptWithAClearError) {
  TempDir dir;
  const auto file = dir / "prefs.nin";
  write_bytes(file, "old");
  fs::permissions(file, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  const auto outcome = replace_file_atomically(file, "new");
  fs::permissions(file, fs::perms::owner_write, fs::perm_options::add);
  EXPECT_FALSE(outcome);
  EXPECT_NE(outcome.message().find("read-only"), std::string::npos) << outcome.message();
  EXPECT_NE(outcome.message().find("prefs.nin"), std::string::npos) << outcome.message();
  EXPECT_EQ(read_bytes(file), "old");
  EXPECT_TRUE(other_entries(dir.path(), {"prefs.nin"}).empty());
}

TEST(AtomicReplace, NameWithAccentRoundTrips) {
  TempDir dir;
  // The suite's texts are ISO 8859-1: "é" is the one byte E9.
  const std::string name = "caf\xE9.txt";
  ASSERT_TRUE(replace_file_atomically(dir.path() / name, "x"));
  const auto listed = list_matching(dir.path(), "CAF*");
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_EQ(platform::name_text(listed[0].filename()), name);
  EXPECT_EQ(to_display_text(listed[0]), to_display_text(dir.path() / name));
  EXPECT_TRUE(resolve_nocase(dir.path() / "CAF\xE9.TXT"));
#if defined(_WIN32)
  // Stored as U+00E9 through the wide functions, whatever the system code page.
  WIN32_FIND_DATAW found;
  HANDLE h = FindFirstFileW((dir.path() / "caf*").c_str(), &found);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  FindClose(h);
  EXPECT_EQ(std::wstring(found.cFileName), L"caf\u00e9.txt");
#endif
}

TEST(HiddenEntries, FollowTheSystemsConvention) {
  TempDir dir;
  fs::create_directories(dir / "Plain");
#if defined(_WIN32)
  fs::create_directories(dir / "Sham");
  ASSERT_TRUE(SetFileAttributesW((dir / "Sham").c_str(), FILE_ATTRIBUTE_HIDDEN));
  EXPECT_TRUE(platform::is_hidden_entry(dir / "Sham"));
#else
  fs::create_directories(dir / ".sham");
  EXPECT_TRUE(platform::is_hidden_entry(dir / ".sham"));
#endif
  EXPECT_FALSE(platform::is_hidden_entry(dir / "Plain"));
  EXPECT_FALSE(platform::is_hidden_entry(dir / "missing"));
}

#if defined(_WIN32)

TEST(AtomicReplace, LockedTargetIsKeptWithAClearError) {
  // Another program holding the file open: sharing nothing, or reading and writing but
  // not deleting (a replace takes the old file away, so that share is the one it needs).
  for (const DWORD share : {DWORD{0}, DWORD{FILE_SHARE_READ | FILE_SHARE_WRITE}}) {
    SCOPED_TRACE(share);
    TempDir dir;
    const auto file = dir / "CLIENT";
    write_bytes(file, "old");
    HANDLE lock =
        CreateFileW(file.c_str(), GENERIC_READ, share, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(lock, INVALID_HANDLE_VALUE);
    const auto outcome = replace_file_atomically(file, "new");
    CloseHandle(lock);
    EXPECT_FALSE(outcome);
    EXPECT_NE(outcome.message().find("CLIENT: "), std::string::npos) << outcome.message();
    EXPECT_NE(outcome.message().find("in use"), std::string::npos) << outcome.message();
    EXPECT_EQ(read_bytes(file), "old");
    EXPECT_TRUE(other_entries(dir.path(), {"CLIENT"}).empty());
    // Once the other program lets go, the same call goes through.
    ASSERT_TRUE(replace_file_atomically(file, "new"));
    EXPECT_EQ(read_bytes(file), "new");
  }
}

// "NUL.txt" names the null device in any folder: the bytes would vanish without an error.
TEST(AtomicReplace, DeviceNamesAreRefusedAsFileNames) {
  TempDir dir;
  for (const char* name : {"NUL", "con.txt", "COM1", "Aux.ini"}) {
    const auto outcome = replace_file_atomically(dir / name, "x");
    EXPECT_FALSE(outcome) << name;
    EXPECT_NE(outcome.message().find("a name Windows keeps for a device"), std::string::npos) << outcome.message();
  }
  const auto inside = replace_file_atomically(dir / "LPT1" / "options.nin", "x");
  EXPECT_FALSE(inside);
  EXPECT_NE(inside.message().find("\"LPT1\""), std::string::npos) << inside.message();
  EXPECT_TRUE(other_entries(dir.path(), {}).empty());
}

TEST(AtomicReplace, PathLongerThanMaxPathFailsClearly) {
  TempDir dir;
  const auto folder = dir.path() / std::string(120, 'a') / std::string(120, 'b');
  std::error_code ec;
  fs::create_directories(folder, ec);  // Wine creates it; Windows may refuse: both are fine
  const auto outcome = replace_file_atomically(folder / "options.nin", "x");
  EXPECT_FALSE(outcome);
  EXPECT_NE(outcome.message().find("Windows allows 259"), std::string::npos) << outcome.message();
  EXPECT_FALSE(fs::exists(folder / "options.nin", ec));
}

TEST(SuitePaths, DriveLettersAndBackslashesGoThroughTheResolver) {
  TempDir dir;
  write_bytes(dir / "CLIENTS" / "Smith" / "CLIENT", "[client]\r\n");
  const std::string base = to_display_text(dir.path());
  ASSERT_GE(base.size(), 3u);
  ASSERT_EQ(base[1], ':') << base;
  EXPECT_EQ(base.find('/'), std::string::npos) << base;
  // The drive letter in the other case, backslashes, the trailing dot of the suite's names.
  std::string text = base + "\\clients\\SMITH\\client.";
  text[0] = static_cast<char>(std::isupper(static_cast<unsigned char>(text[0])) ? std::tolower(text[0])
                                                                                : std::toupper(text[0]));
  const auto found = resolve_nocase(from_suite_text(text));
  ASSERT_TRUE(found) << text;
  EXPECT_EQ(read_bytes(*found), "[client]\r\n");
  EXPECT_EQ(from_suite_text("C:\\Vantor\\CLIENTS").root_name(), fs::path("C:"));
  EXPECT_EQ(to_display_text(fs::path("C:/Vantor/CLIENTS")), "C:\\Vantor\\CLIENTS");
}

#endif

// Batch work starts one worker per processor the process may use: a narrower affinity
// mask (taskset, a cpuset) narrows it.
TEST(AvailableCpus, FollowTheAffinityMask) {
  const unsigned all = platform::available_cpus();
  EXPECT_GE(all, 1u);
#if defined(__linux__)
  cpu_set_t before;
  ASSERT_EQ(sched_getaffinity(0, sizeof before, &before), 0);
  int first = 0;
  while (!CPU_ISSET(first, &before)) ++first;
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(first, &one);
  ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
  EXPECT_EQ(platform::available_cpus(), 1u);
  ASSERT_EQ(sched_setaffinity(0, sizeof before, &before), 0);
  EXPECT_EQ(platform::available_cpus(), all);
#endif
}

}  // namespace
}  // namespace pravex::common
