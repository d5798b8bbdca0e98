/*
 * Checks the text helpers (C formatting, Latin-1 and UTF-8, line ends, trimming, splitting) and
 * the ways whole files are written and read. The write tests put an old file in a TempDir, replace
 * it, then look at both its bytes and the number of entries in the folder. The read tests set
 * usable files beside missing ones and folders, which must fail without a value.
 */
#include <gtest/gtest.h>

#include "common/atomic_write.hpp"
#include "common/mapped_file.hpp"
#include "common/text.hpp"
#include "common/text_file.hpp"
#include "support/temp_dir.hpp"

namespace pravex::common {
namespace {

using test::TempDir;

TEST(FormatC, UsesCRoundingOfTheExactBinaryValue) {
  // Both 7.125 and 7.375 are exact in binary, so they are true ties and go to the even last digit:
  // 7.12 and 7.38. The width of 5 counts the point and is filled with a leading zero.
  EXPECT_EQ(format_c("%05.2f", 7.125), "07.12");
  EXPECT_EQ(format_c("%05.2f", 7.375), "07.38");
  EXPECT_EQ(format_c("%.12g", 0.1), "0.1");
  // A long result must come back whole, not cut to the size of some buffer.
  EXPECT_EQ(format_c("%s", std::string(400, 'x').c_str()).size(), 400u);
}

TEST(Text, Latin1RoundTrip) {
  const std::string latin1 = "M\xfcller \xe9t\xe9";
  const std::string utf8 = latin1_to_utf8(latin1);
  EXPECT_EQ(utf8, "M\xc3\xbcller \xc3\xa9t\xc3\xa9");
  EXPECT_EQ(utf8_to_latin1(utf8), latin1);
}

TEST(Text, ForEachLineTakesEveryLineEnd) {
  struct Case {
    const char* text;
    std::vector<std::string> lines;
  };
  // A line end closes a line and does not open another: "" gives no lines, "\r" gives one empty
  // line, and "last" needs no end. CR LF counts once, but LF CR is two ends, hence the empty line
  // in "a\n\rb".
  const std::vector<Case> cases{
      {"a\r\nb\r\n", {"a", "b"}},
      {"a\nb\n", {"a", "b"}},
      {"a\rb\r", {"a", "b"}},
      {"a\r\n\r\nb", {"a", "", "b"}},
      {"a\r\rb", {"a", "", "b"}},
      {"a\n\rb", {"a", "", "b"}},
      {"a\rb\nc\r\nd", {"a", "b", "c", "d"}},
      {"", {}},
      {"\r", {""}},
      {"last", {"last"}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> got;
    for_each_line(c.text, [&](std::string_view line) { got.emplace_back(line); });
    // PrintToString escapes the control characters, so a failure shows which line ends the case
    // had.
    EXPECT_EQ(got, c.lines) << testing::PrintToString(std::string(c.text));
  }
}

TEST(Text, WithCrlfAddsCarriageReturnsOnce) {
  EXPECT_EQ(with_crlf("a\nb\r\nc\n"), "a\r\nb\r\nc\r\n");
  EXPECT_EQ(with_crlf(""), "");
}

TEST(Text, TrimAndSplit) {
  EXPECT_EQ(trim(" \t a b \r\n"), "a b");
  auto parts = split("a,,b", ',');
  ASSERT_EQ(parts.size(), 3u);
  EXPECT_EQ(parts[1], "");
}

TEST(AtomicWrite, ReplacesAndLeavesNoTemporaryFile) {
  TempDir dir;
  const auto file = dir / "x.ini";
  // The old text is longer than the new one, so an overwrite that did not shorten the file would
  // leave a visible tail.
  test::write_bytes(file, "old contents that are longer");
  ASSERT_TRUE(replace_file_atomically(file, "new"));
  EXPECT_EQ(test::read_bytes(file), "new");
  int entries = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.path())) ++entries;
  EXPECT_EQ(entries, 1);
}

TEST(AtomicWrite, MissingFolderIsAFailureWithAReason) {
  TempDir dir;
  auto outcome = replace_file_atomically(dir / "no/such/file", "x");
  EXPECT_FALSE(outcome);
  EXPECT_NE(outcome.message().find("file"), std::string::npos);
}

// A file made piece by piece lands whole, or (when its maker gives up half-way) not at
// all: the old file stays and no temporary is left.
TEST(AtomicWrite, PiecesLandWholeOrNotAtAll) {
  struct Case {
    const char* name;
    std::string reason;  // what the maker reports after its pieces; empty: done
  } const cases[] = {{"done", ""}, {"given_up", "the content cannot be made"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const auto file = dir / "big.edf";
    test::write_bytes(file, "old");
    const std::string piece(300000, 'p');
    int calls = 0;
    // The maker returns its reason, empty for success, and that text becomes the outcome's
    // sentence. Both cases put all four pieces, 1,200,000 bytes, before returning, so in
    // "given_up" the content is complete and the reason alone must keep the old file.
    const Outcome outcome = replace_file_atomically(file, [&](const ByteSink& put) {
      ++calls;
      for (int i = 0; i < 4; ++i)
        if (!put(piece)) return std::string("refused");
      return c.reason;
    });
    // A second call of the maker would put the pieces again, so it must run just once.
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(static_cast<bool>(outcome), c.reason.empty());
    EXPECT_EQ(outcome.sentence, c.reason);
    if (!c.reason.empty()) {
      EXPECT_NE(outcome.message().find(file.string()), std::string::npos);
    }
    EXPECT_EQ(test::read_bytes(file), c.reason.empty() ? piece + piece + piece + piece : std::string("old"));
    int entries = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.path())) ++entries;
    EXPECT_EQ(entries, 1);
  }
}

TEST(MappedFile, ReadsWholeFileAndEmptyFile) {
  TempDir dir;
  // The length of 4 carries the NUL into the file; text() must return the bytes after it too.
  test::write_bytes(dir / "a", std::string("ab\0c", 4));
  test::write_bytes(dir / "empty", "");
  auto a = MappedFile::open(dir / "a");
  ASSERT_TRUE(a);
  EXPECT_EQ(a->text(), std::string_view("ab\0c", 4));
  auto moved = std::move(*a);
  EXPECT_EQ(moved.size(), 4u);
  auto empty = MappedFile::open(dir / "empty");
  ASSERT_TRUE(empty);
  // An empty file opens with size 0, unlike a missing one, which gives no mapping.
  EXPECT_EQ(empty->size(), 0u);
  EXPECT_FALSE(MappedFile::open(dir / "missing"));
  EXPECT_FALSE(MappedFile::open(dir.path()));
}

TEST(ReadFile, FolderOrMissingFileGivesNothing) {
  TempDir dir;
  std::filesystem::create_directories(dir / "CLIENT");
  EXPECT_FALSE(read_file(dir / "CLIENT"));
  EXPECT_FALSE(read_file(dir / "missing"));
  test::write_bytes(dir / "f", "abc");
  EXPECT_EQ(read_file(dir / "f"), "abc");
}

TEST(ReadTextFile, RefusesLargeFilesBeforeReadingThem) {
  TempDir dir;
  test::write_bytes(dir / "f", "abcd");
  // The limit is inclusive: 4 bytes pass with a limit of 4, and the first case below fails with 3.
  EXPECT_EQ(read_text_file(dir / "f", 4).value, "abcd");
  std::filesystem::create_directories(dir / "folder");
  struct Case {
    std::filesystem::path path;
    std::size_t limit;
    std::string sentence;
  };
  const Case cases[] = {
      {dir / "f", 3, "holds 4 bytes, more than the 3 bytes such a file may hold"},
      {dir / "missing", 10, "does not exist"},
      {dir / "folder", 10, "is not a regular file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sentence);
    const auto read = read_text_file(c.path, c.limit);
    EXPECT_FALSE(read);
    EXPECT_EQ(read.outcome.message(), c.path.string() + ": " + c.sentence);
  }
  // The size stays in bytes while a limit of whole mebibytes is shortened: 5 << 20 is 5242880, and
  // 4 << 20 reads "4 MiB". No file is needed to build this outcome.
  EXPECT_EQ(too_large_file(5u << 20, 4u << 20).sentence,
            "holds 5242880 bytes, more than the 4 MiB such a file may hold");
}

}  // namespace
}  // namespace pravex::common
