// What the atomic writer may replace: a table of target kinds (absent, regular, links
// inside and outside the folder, FIFO, device, the input itself, a recording), each with
// the outcome and the bytes left afterwards; links on the way below an owned folder; the
// temporaries a killed writer leaves; names near the longest a folder takes.
#include <gtest/gtest.h>

#if !defined(_WIN32)
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#endif

#include <chrono>
#include <functional>
#include <string>

#include "common/atomic_write.hpp"
#include "common/log_entry.hpp"
#include "support/temp_dir.hpp"

namespace pravex::common {
namespace {

namespace fs = std::filesystem;
using test::read_bytes;
using test::TempDir;
using test::write_bytes;

using namespace std::literals;
constexpr std::string_view kRecording = "RAWD\x6e\x00 the rest of a recording"sv;

#if !defined(_WIN32)
TEST(WriteTargets, OnlyAnAbsentNameOrAnOrdinaryFileIsReplaced) {
  TempDir dir;
  const fs::path input = dir / "in.RAW";
  const fs::path outside = dir / "elsewhere" / "victim.txt";
  write_bytes(input, kRecording);
  write_bytes(outside, "precious");
  write_bytes(dir / "out" / "sibling.txt", "sibling");
  struct Case {
    const char* kind;
    std::function<void(const fs::path&)> make;  // plants the target
    const char* reason;                         // empty: written
  };
  const Case cases[] = {
      {"absent", [](const fs::path&) {}, ""},
      {"regular", [](const fs::path& t) { write_bytes(t, "old"); }, ""},
      {"a link inside the folder", [&](const fs::path& t) { fs::create_symlink(dir / "out" / "sibling.txt", t); },
       "it is a symbolic link"},
      {"a link outside", [&](const fs::path& t) { fs::create_symlink(outside, t); }, "it is a symbolic link"},
      {"a link to the input", [&](const fs::path& t) { fs::create_symlink(input, t); }, "it is a symbolic link"},
      {"a dangling link", [&](const fs::path& t) { fs::create_symlink(dir / "out" / "nothing", t); },
       "it is a symbolic link"},
      {"a FIFO", [](const fs::path& t) { ASSERT_EQ(::mkfifo(t.c_str(), 0600), 0); },
       "it is a FIFO, not a regular file"},
      {"a device", [](const fs::path& t) { ASSERT_EQ(::mknod(t.c_str(), S_IFCHR | 0666, makedev(1, 3)), 0); },
       "it is a device, not a regular file"},
      {"a folder", [](const fs::path& t) { fs::create_directory(t); }, "it is a folder, not a regular file"},
      {"the input under another name (a hard link)", [&](const fs::path& t) { fs::create_hard_link(input, t); },
       "it is the file being read"},
      {"an existing recording", [](const fs::path& t) { write_bytes(t, kRecording); }, "it holds a recording"},
  };
  const bool root = ::geteuid() == 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    if (std::string_view(c.kind) == "a device" && !root) continue;  // mknod needs privileges
    const fs::path target = dir / "out" / "x.edf";
    c.make(target);
    const auto before = fs::symlink_status(target).type();
    const Outcome written = replace_file_atomically(target, "NEW", export_rules(input, dir / "out"));
    if (*c.reason == '\0') {
      EXPECT_TRUE(written) << written.message();
      EXPECT_EQ(read_bytes(target), "NEW");
    } else {
      EXPECT_FALSE(written);
      EXPECT_EQ(written.sentence.rfind(c.reason, 0), 0u) << written.sentence;
      EXPECT_EQ(written.message(), target.string() + ": " + written.sentence);
      EXPECT_EQ(fs::symlink_status(target).type(), before);  // the entry itself is left as it was
    }
    EXPECT_EQ(read_bytes(input), kRecording);
    EXPECT_EQ(read_bytes(outside), "precious");
    EXPECT_EQ(read_bytes(dir / "out" / "sibling.txt"), "sibling");
    // Nothing else is left in the folder: no temporary, no file made through a link.
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir / "out")) ++entries;
    EXPECT_EQ(entries, fs::exists(fs::symlink_status(target)) ? 2u : 1u);
    fs::remove_all(target);
  }
}

// A recording is kept only where the caller asks; the input rule holds for every writer
// that names one.  Settings and records are rewritten in place as before.
TEST(WriteTargets, RecordingsAreKeptOnlyByTheWritersThatAskForIt) {
  TempDir dir;
  write_bytes(dir / "old.RAW", kRecording);
  EXPECT_TRUE(replace_file_atomically(dir / "old.RAW", "rewritten header"));
  EXPECT_EQ(read_bytes(dir / "old.RAW"), "rewritten header");
  write_bytes(dir / "in.RAW", kRecording);
  EXPECT_FALSE(check_target(dir / "in.RAW", export_rules(dir / "in.RAW")));
  const Outcome refused = check_target(dir / "in.RAW", export_rules(dir / "other.RAW"));
  EXPECT_EQ(refused.status, ReadStatus::cannot_write);
  EXPECT_EQ(refused.message(), (dir / "in.RAW").string() +
                                   ": it holds a recording (it begins with \"RAWD\"), and a recording is never "
                                   "written over");
}

// Below a folder the writer owns (an export's --out, the client folder) no name on the
// way may be a link: a link at OUT/<client> would carry the files outside.  The folder
// itself may be one (the user chose it).
TEST(WriteTargets, NoLinkOnTheWayBelowAnOwnedFolder) {
  TempDir dir;
  fs::create_directories(dir / "real-out");
  fs::create_directory_symlink(dir / "real-out", dir / "out");
  fs::create_directories(dir / "elsewhere" / "SMR");
  fs::create_directory_symlink(dir / "elsewhere", dir / "real-out" / "AB123");
  fs::create_directories(dir / "real-out" / "CD456");
  fs::create_directory_symlink(dir / "real-out" / "CD456", dir / "real-out" / "inside");
  struct Case {
    fs::path target;
    const char* reason;  // empty: allowed
  };
  const Case cases[] = {
      {dir / "out" / "CD456" / "SMR" / "x.edf", ""},   // the folder itself a link: the user's choice
      {dir / "out" / "new" / "deeper" / "x.edf", ""},  // folders still to be made
      {dir / "out" / "AB123" / "SMR" / "x.edf", "on the way is a symbolic link"},
      {dir / "out" / "inside" / "x.edf", "on the way is a symbolic link"},  // inside or not
      {dir / "out" / ".." / "x.edf", "it lies outside"},
      {dir / "x.edf", "it lies outside"},
      {dir / "out", "it lies outside"},
  };
  for (const Case& c : cases) {
    const Outcome allowed = check_target(c.target, export_rules(dir / "in.RAW", dir / "out"));
    if (*c.reason == '\0')
      EXPECT_TRUE(allowed) << allowed.message();
    else
      EXPECT_NE(allowed.sentence.find(c.reason), std::string::npos) << c.target << ": " << allowed.message();
  }
  EXPECT_FALSE(replace_file_atomically(dir / "out" / "AB123" / "SMR" / "x.edf", "NEW", inside(dir / "out")));
  EXPECT_FALSE(fs::exists(dir / "elsewhere" / "SMR" / "x.edf"));
}
#endif

// Bare and blank names: a name in the current folder is written, one of blanks is none.
TEST(WriteTargets, BareNamesAreWrittenAndBlankOnesRefused) {
  TempDir dir;
  const fs::path was = fs::current_path();
  fs::current_path(dir.path());
  const Outcome bare = replace_file_atomically("new.edf", "NEW", export_rules("in.RAW"));
  const Outcome blank = replace_file_atomically(" ", "NEW");
  fs::current_path(was);
  EXPECT_TRUE(bare) << bare.message();
  EXPECT_EQ(read_bytes(dir / "new.edf"), "NEW");
  EXPECT_FALSE(blank);
  EXPECT_EQ(blank.sentence, "it is no file name (empty or blank)");
}

// The temporary adds 21 characters to the name; a name near the longest a folder takes
// still gets one that fits.
TEST(WriteTargets, NamesUpToTheLongestAFolderTakesAreWritten) {
#if defined(_WIN32)
  GTEST_SKIP() << "without the long-path opt-in Windows refuses whole paths of 260 characters first";
#endif
  TempDir dir;
  for (const std::size_t length : {200u, 235u, 250u, 255u}) {
    const fs::path target = dir / (std::string(length - 4, 'n') + ".edf");
    const Outcome written = replace_file_atomically(target, "NEW");
    EXPECT_TRUE(written) << length << ": " << written.message();
    EXPECT_EQ(read_bytes(target), "NEW");
    const fs::path temp = detail::temporary_name(target.filename(), "0123456789abcdef");
    EXPECT_LE(temp.native().size(), 255u);
    EXPECT_TRUE(detail::is_temporary_name(temp));
  }
}

// Temporaries of the writer's pattern that a killed writer left are removed by a later
// write to the folder once a minute old; fresh ones (a writer at work), other names, links
// and folders of that pattern are left alone.
TEST(WriteTargets, StaleTemporariesGoWithTheNextWriteToTheFolder) {
  TempDir dir;
  const auto old = fs::file_time_type::clock::now() - std::chrono::minutes(5);
  auto plant = [&](const std::string& name, bool stale) {
    write_bytes(dir / name, "left");
    if (stale) fs::last_write_time(dir / name, old);
  };
  plant(".x.edf.tmp0123456789abcdef", true);
  plant(".Clients.indexWORK.tmpfedcba9876543210", true);
  plant(".y.edf.tmp00000000000000aa", false);  // a writer at work
  plant(".notes.tmp", true);                   // not the writer's pattern
  plant("x.edf.tmp0123456789abcdef", true);    // not hidden: not the writer's
  plant(".z.tmp0123456789ABCDEF", true);       // capital digits: not the writer's
  fs::create_directory(dir / ".d.tmp0123456789abcdef");
#if !defined(_WIN32)
  fs::create_symlink(dir / ".notes.tmp", dir / ".l.tmp0123456789abcdef");
#endif
  ASSERT_TRUE(replace_file_atomically(dir / "x.edf", "NEW"));
  EXPECT_FALSE(fs::exists(dir / ".x.edf.tmp0123456789abcdef"));
  EXPECT_FALSE(fs::exists(dir / ".Clients.indexWORK.tmpfedcba9876543210"));
  for (const char* kept : {".y.edf.tmp00000000000000aa", ".notes.tmp", "x.edf.tmp0123456789abcdef",
                           ".z.tmp0123456789ABCDEF", ".d.tmp0123456789abcdef"})
    EXPECT_TRUE(fs::exists(dir / kept)) << kept;
#if !defined(_WIN32)
  EXPECT_TRUE(fs::is_symlink(dir / ".l.tmp0123456789abcdef"));
#endif
  EXPECT_EQ(read_bytes(dir / "x.edf"), "NEW");
}

#if !defined(_WIN32)
// The diagnostics log is appended to, not replaced; it is checked as every target is: a
// link (to a file outside the installation) or a FIFO is left alone, at once.
TEST(WriteTargets, TheLogIsAppendedOnlyToAnOrdinaryFile) {
  TempDir dir;
  write_bytes(dir / "elsewhere.txt", "precious");
  fs::create_symlink(dir / "elsewhere.txt", dir / "ERRORLOG.txt");
  EXPECT_FALSE(append_log_entry(dir / "ERRORLOG.txt", "1.0", "a line"));
  EXPECT_EQ(read_bytes(dir / "elsewhere.txt"), "precious");
  ASSERT_EQ(::mkfifo((dir / "DBLOG.txt").c_str(), 0600), 0);
  EXPECT_FALSE(append_log_entry(dir / "DBLOG.txt", "1.0", "a line"));  // would block on a FIFO
  write_bytes(dir / "OWN.txt", "before");
  EXPECT_TRUE(append_log_entry(dir / "OWN.txt", "1.0", "a line"));
  EXPECT_EQ(read_bytes(dir / "OWN.txt").rfind("before\r\n\r\n****", 0), 0u);
}
#endif

}  // namespace
}  // namespace pravex::common
