/*
 * Checks the lookup of paths without regard to case, for reading and for writing, and the rules
 * for names and wildcards that go with it. The lookup tests build a small tree in a TempDir, ask
 * for it in another spelling and compare the answer with the spelling on disk. The name and
 * wildcard tests touch no files.
 */
#include "common/paths.hpp"

#include <gtest/gtest.h>

#include "support/temp_dir.hpp"

namespace pravex::common {
namespace {

using test::TempDir;
using test::write_bytes;

TEST(ResolveNocase, FindsEveryComponentWhateverItsCase) {
  TempDir dir;
  write_bytes(dir / "CLIENTS/Smith/SMR/Run1.RAW", "x");
  auto found = resolve_nocase(dir.path() / "clients/smith/smr/run1.raw");
  ASSERT_TRUE(found);
  EXPECT_EQ(*found, dir.path() / "CLIENTS/Smith/SMR/Run1.RAW");
}

TEST(ResolveNocase, TrailingDotNamesTheFileWithoutIt) {
  TempDir dir;
  write_bytes(dir / "abc/CLIENT", "[client]\n");
  auto found = resolve_nocase(dir.path() / "ABC/client.");
  // The result is asserted before it is dereferenced below, since a failed lookup holds no path.
  ASSERT_TRUE(found);
  EXPECT_EQ(*found, dir.path() / "abc/CLIENT");
}

TEST(ResolveNocase, ExactSpellingWinsOverOtherCases) {
#if defined(_WIN32)
  // The skip returns from the test body, so the two files below are not written on Windows, where
  // the second would overwrite the first.
  GTEST_SKIP() << "a Windows folder cannot hold two spellings of one name";
#endif
  TempDir dir;
  write_bytes(dir / "a/File", "1");
  write_bytes(dir / "a/FILE", "2");
  EXPECT_EQ(*resolve_nocase(dir.path() / "a/FILE"), dir.path() / "a/FILE");
  EXPECT_EQ(*resolve_nocase(dir.path() / "a/File"), dir.path() / "a/File");
}

TEST(ResolveNocase, MissingComponentGivesNothing) {
  TempDir dir;
  write_bytes(dir / "a/b", "1");
  EXPECT_FALSE(resolve_nocase(dir.path() / "a/c"));
  EXPECT_FALSE(resolve_nocase(dir.path() / "x/b"));
}

TEST(ResolveNocaseForWrite, KeepsNewNameUnderResolvedFolder) {
  TempDir dir;
  std::filesystem::create_directories(dir / "Utilities");
  auto target = resolve_nocase_for_write(dir.path() / "utilities/pravex.ini");
  ASSERT_TRUE(target);
  EXPECT_EQ(*target, dir.path() / "Utilities/pravex.ini");
  // Just the last component may be new; a folder that is missing on the way gives nothing.
  EXPECT_FALSE(resolve_nocase_for_write(dir.path() / "nowhere/pravex.ini"));
}

TEST(IsPlainName, AcceptsOnlySingleFolderNames) {
  struct Case {
    std::string name;
    bool plain;
  };
  // Backslashes and colons are refused on every system, not just where they separate paths. The
  // last name is built with its length, 3, because a plain literal would end at the NUL and test
  // "a" instead.
  const Case cases[] = {{"SMITH01", true},
                        {"o'brien", true},
                        {"", false},
                        {".", false},
                        {"..", false},
                        {"a/b", false},
                        {"a\\b", false},
                        {"C:", false},
                        {"..\\evil", false},
                        {"x..y", false},
                        {std::string("a\0b", 3), false}};
  for (const auto& c : cases) EXPECT_EQ(is_plain_name(c.name), c.plain) << c.name;
}

TEST(WildcardMatch, IgnoresCase) {
  EXPECT_TRUE(wildcard_match_nocase("*.RAW", "run1.raw"));
  EXPECT_TRUE(wildcard_match_nocase("*.zip", "A.ZIP"));
  EXPECT_TRUE(wildcard_match_nocase("stages.?", "Stages.5"));
  EXPECT_FALSE(wildcard_match_nocase("*.RAW", "run1.raw.bak"));
  // The question mark stands for exactly one character, so the two in "6i" are too many.
  EXPECT_FALSE(wildcard_match_nocase("stages.?", "stages.6i"));
}

TEST(ListMatching, SortsWithoutRegardToCaseAndFiltersKinds) {
  TempDir dir;
  write_bytes(dir / "F/b.RAW", "");
  write_bytes(dir / "F/A.raw", "");
  write_bytes(dir / "F/c.txt", "");
  std::filesystem::create_directories(dir / "F/d.raw");
  auto files = list_matching(dir.path() / "f", "*.raw", EntryKind::files);
  ASSERT_EQ(files.size(), 2u);
  EXPECT_EQ(files[0].filename(), "A.raw");
  EXPECT_EQ(files[1].filename(), "b.RAW");
  // Without a kind the folder d.raw counts too, which makes three; c.txt still fails the pattern.
  EXPECT_EQ(list_matching(dir.path() / "F", "*.raw").size(), 3u);
  EXPECT_TRUE(list_matching(dir.path() / "missing", "*").empty());
}

TEST(WindowsName, DropsTrailingDots) {
  EXPECT_EQ(windows_name("CLIENT."), "CLIENT");
  EXPECT_EQ(windows_name("a.b"), "a.b");
  // Dropping the dots here would leave an empty name, so the parent folder's name stays whole.
  EXPECT_EQ(windows_name(".."), "..");
}

}  // namespace
}  // namespace pravex::common
