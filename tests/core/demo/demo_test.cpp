/*
 * Builds a complete demo installation in a temporary folder and checks it from the outside,
 * reading it back with the same readers for settings, recordings, action listings and archives
 * that the program has. One installation made with seed 1 is shared by the fixture's tests, which
 * only read it. The tests that need a different seed, an unusable target or a planted link build
 * their own in a separate temporary folder. Comparing whole file trees shows that the seed alone
 * decides the contents, apart from two settings files that hold paths. The checks on file modes
 * and symbolic links are compiled on POSIX systems only.
 */
#include "demo/demo.hpp"

#include <gtest/gtest.h>

#if !defined(_WIN32)
#include <sys/stat.h>
#endif

#include <map>

#include "actions/action_listing.hpp"
#include "clients/archives.hpp"
#include "common/mapped_file.hpp"
#include "common/paths.hpp"
#include "config/ini.hpp"
#include "config/object_stream.hpp"
#include "rawfile/control_records.hpp"
#include "rawfile/header_fields.hpp"
#include "rawfile/recording_list.hpp"
#include "support/temp_dir.hpp"

namespace pravex::demo {
namespace {

namespace fs = std::filesystem;

// Every regular file under `root` with its bytes, keyed by relative path with slashes.
std::map<std::string, std::string> snapshot(const fs::path& root) {
  // The map is sorted by name, so two snapshots are equal exactly when the same relative paths
  // hold the same bytes, whatever order the directory walk gave. Folders are not recorded: an
  // empty folder in one tree makes no difference.
  std::map<std::string, std::string> files;
  for (const auto& e : fs::recursive_directory_iterator(root)) {
    if (e.is_regular_file()) files[fs::relative(e.path(), root).generic_string()] = test::read_bytes(e.path());
  }
  return files;
}

// The installation is made once for the suite and not per test, so a test that changed a file
// under root() would change what the later ones see.
class DemoInstallation : public testing::Test {
 protected:
  // gtest calls this once before the first test of the suite. The folder has to exist before the
  // result, whose path is taken from it. A failed build does not stop the suite here; the tests
  // that assert on *result_ print its error.
  static void SetUpTestSuite() {
    dir_ = new test::TempDir;
    result_ = new DemoResult(make_demo_installation(dir_->path() / "Vantor", 1));
  }
  static void TearDownTestSuite() {
    delete result_;
    delete dir_;
  }
  static fs::path root() { return dir_->path() / "Vantor"; }
  static test::TempDir* dir_;
  static DemoResult* result_;
};
test::TempDir* DemoInstallation::dir_ = nullptr;
DemoResult* DemoInstallation::result_ = nullptr;

TEST_F(DemoInstallation, CreatesTheFoldersAndFiles) {
  // Stops at a failed build and prints its reason, where the checks below would only list missing
  // paths.
  ASSERT_TRUE(*result_) << result_->error;
  for (const char* p : {"BIN/SETTINGS/prefdict.pkl", "BIN/Protocol/seqdb.dat", "Utilities", "Export", "ARCHIVES",
                        "CLIENTS", "Preferences/Settings/folders.nin", "Preferences/SMR/stages.5"}) {
    EXPECT_TRUE(fs::exists(root() / p)) << p;
  }
  EXPECT_GE(result_->clients.size(), 6u);
}

TEST_F(DemoInstallation, PreferenceDefinitionsHoldTheSettingsTheToolReads) {
  const auto bytes = common::read_file(root() / "BIN/SETTINGS/prefdict.pkl");
  ASSERT_TRUE(bytes);
  const auto read = config::readObjectStreamTextMode(*bytes);
  ASSERT_TRUE(read) << read.error;
  const auto* dict = read.value->dict();
  ASSERT_TRUE(dict);
  EXPECT_TRUE(dict->contains("VERSION"));
  std::vector<std::string> names;
  // Apart from VERSION, each entry is a sequence of five to seven items. Item 0 is the name of a
  // file under Preferences/Settings, and item 2 is the list of setting names, gathered here over
  // all entries.
  for (const auto& [key, def] : *dict) {
    if (key == config::bytes_value("VERSION")) continue;
    const auto* items = def.as_sequence();
    ASSERT_TRUE(items);
    // Has to come before the indexing below, which reads items 0 and 2 without a check of its own.
    ASSERT_GE(items->size(), 5u);
    ASSERT_LE(items->size(), 7u);
    for (const auto& n : *(*items)[2].as_sequence()) names.push_back(*n.as_string());
    EXPECT_TRUE(fs::exists(root() / "Preferences/Settings" / *(*items)[0].as_string()));
  }
  for (const char* want : {"Client info", "Client raw data", "Client archives", "PrintDir", "ExportDir", "ResultsDir",
                           "HipSelect", "HipTitle", "ShowFilenames", "ValueFont"}) {
    EXPECT_NE(std::find(names.begin(), names.end(), want), names.end()) << want;
  }
  // Compared as raw bytes so that the line ending counts: the value file ends its lines with CR
  // LF. The setting called "Client raw data" in the definitions is written here with underscores
  // for blanks.
  const auto folders = test::read_bytes(root() / "Preferences/Settings/folders.nin");
  EXPECT_NE(folders.find("Client_raw_data = " + (root() / "CLIENTS").string() + "\r\n"), std::string::npos);
}

TEST_F(DemoInstallation, SequenceDatabaseHasLayouts) {
  const auto db = config::LoadConfig(root() / "BIN/Protocol/seqdb.dat");
  ASSERT_TRUE(db) << db.error;
  // The empty default turns a missing key into an ordinary mismatch.
  EXPECT_EQ(db->value_or("layouts.5", ""), "5-trace");
  EXPECT_EQ(db->value_or("layouts.6i", ""), "6-trace,inhibit");
}

TEST_F(DemoInstallation, ClientsHoldRealisticRecordings) {
  // Counts the clients whose record has no client.xguid. Exactly one is expected, so the demo data
  // covers both kinds of record.
  int without_guid = 0;
  for (const auto& folder : common::list_matching(root() / "CLIENTS", "*", common::EntryKind::folders)) {
    const auto record = config::LoadConfig(folder / "CLIENT");
    ASSERT_TRUE(record) << folder;
    if (!record->contains("client.xguid")) ++without_guid;
    const auto list = rawfile::rawlist(folder);
    SCOPED_TRACE(folder.string());
    EXPECT_GE(list.paths.size(), 3u);
    EXPECT_LE(list.paths.size(), 10u);
    for (const auto& path : list.paths) {
      const auto info = rawfile::rawinfo(path);
      ASSERT_TRUE(info);
      EXPECT_EQ(info->rate, 256);
      // Lengths are in samples at 256 per second: 5 minutes is 76800 samples and 41 minutes is
      // 629760.
      EXPECT_GE(info->length, 5u * 60 * 256);
      EXPECT_LE(info->length, 41u * 60 * 256);
      EXPECT_GE(info->sites.count, 2);
      EXPECT_LE(info->sites.count, 4);
      std::map<unsigned, int> kinds;
      // Looking up a kind that did not occur gives 0, so a missing kind fails its count below and
      // does not throw.
      for (const auto& e : info->events) ++kinds[e.kind];
      EXPECT_GE(kinds[16], 1);
      EXPECT_GE(kinds[17], 1);
      EXPECT_GE(kinds[15], 20);  // rewards
      EXPECT_EQ(kinds[20], 1);   // quit
    }
  }
  EXPECT_EQ(without_guid, 1);
}

TEST_F(DemoInstallation, ActionListingReadsLikeASession) {
  const auto list = rawfile::rawlist(root() / "CLIENTS" / "AMILLER");
  ASSERT_FALSE(list.paths.empty());
  // The listings of all the client's recordings are joined, so each wanted text has to occur in at
  // least one of them, not in every one. A report that fails adds nothing and shows up as missing
  // texts.
  std::string all;
  for (const auto& p : list.paths) all += actions::report_actions(p, 1).value_or("");
  for (const char* want :
       {"Site(0) ", "Threshold(1) ", "Low Freq(0) ", "High Freq(0) ", "Scale(0) ", "Stage", "AG=On",
        "Begin/pause feedback", "Run", "Pause", "rewards", "Mark ", "Quit session", "Insert marker."}) {
    EXPECT_NE(all.find(want), std::string::npos) << want;
  }
}

TEST_F(DemoInstallation, TextNotesListAsMarksWithTheirText) {
  std::string all;
  // The walk goes into subfolders, since recordings can lie below the client's own folder, as
  // RPATEL's do in SMR.
  for (const auto& e : fs::recursive_directory_iterator(root() / "CLIENTS")) {
    if (e.path().extension() == ".RAW")
      all += actions::report_actions(e.path(), 0, true, nullptr, nullptr).value_or("");
  }
  // A note logged as a Set would list its first four bytes as a number.
  EXPECT_EQ(all.find("Event("), std::string::npos);
  // The word, 32 blanks and then the note: the text starts 36 characters after the start of
  // "Mark". This also proves that something was listed, as the check for "Event(" would pass on an
  // empty string.
  EXPECT_NE(all.find("Mark" + std::string(32, ' ') + "Session "), std::string::npos);
}

TEST_F(DemoInstallation, OneLongRecordingForTheRangeView) {
  const auto info = rawfile::rawinfo(root() / "CLIENTS" / "RPATEL" / "SMR" / "24032501.RAW");
  ASSERT_TRUE(info);
  // 40 minutes at 256 samples per second, 614400 samples.
  EXPECT_GE(info->length, 40u * 60 * 256);
  EXPECT_EQ(info->sites.count, 4);
  std::map<unsigned, int> kinds;
  for (const auto& e : info->events) ++kinds[e.kind];
  EXPECT_GE(kinds[16], 4);  // feedback periods
  EXPECT_GE(kinds[17], 4);
  EXPECT_GE(kinds[18], 1);  // marks
  EXPECT_GE(kinds[19], 2);  // text marks
}

TEST_F(DemoInstallation, ArchivedClientIsReadable) {
  const auto archived = clients::ReadArchiveClient(root() / "ARCHIVES" / "OLDCLIENT.zip");
  ASSERT_TRUE(archived);
  EXPECT_EQ(archived->value_or("client.clientid", ""), "OLDCLIENT");
}

TEST_F(DemoInstallation, SameSeedSameBytesOtherSeedOtherRecordings) {
  // Both new installations lie in a different folder from the fixture's, so a path that leaked
  // into some other file would break the equality below.
  test::TempDir other;
  ASSERT_TRUE(make_demo_installation(other / "a", 1));
  ASSERT_TRUE(make_demo_installation(other / "b", 2));
  // The folder settings (their defaults and values) name the installation's own folders.
  auto without_paths = [](std::map<std::string, std::string> files) {
    // Takes its map by value, so the erasures leave the caller's snapshot as it was.
    files.erase("Preferences/Settings/folders.nin");
    files.erase("BIN/SETTINGS/prefdict.pkl");
    return files;
  };
  const auto mine = without_paths(snapshot(root()));
  // Two empty snapshots would also be equal; the floor on the file count rules that out.
  EXPECT_GT(mine.size(), 40u);
  // The maps are compared inside EXPECT_TRUE, so a failure does not print the bytes of every file.
  EXPECT_TRUE(mine == without_paths(snapshot(other / "a")));
  EXPECT_FALSE(mine == without_paths(snapshot(other / "b")));
}

TEST(Demo, ReportsAFolderThatCannotBeMade) {
  test::TempDir dir;
  // A regular file stands where a parent folder is needed, so the folder cannot be created
  // whatever rights the user running the test has.
  test::write_bytes(dir / "file", "x");
  const auto result = make_demo_installation(dir / "file" / "inside");
  EXPECT_FALSE(result);
  EXPECT_FALSE(result.error.empty());
}

#if !defined(_WIN32)
// The demo's files take the modes a real installation's writers give them: the value file
// holding the clinician's password and every client's record are their owner's alone.
TEST_F(DemoInstallation, PasswordsAndClientRecordsAreTheOwnersAlone) {
  ASSERT_TRUE(*result_) << result_->error;
  // The mask drops the file type bits and keeps the permissions with the setuid, setgid and sticky
  // bits. The struct starts zeroed, so a failed stat yields mode 0, which matches neither expected
  // value.
  auto mode_of = [](const fs::path& p) {
    struct stat st {};
    EXPECT_EQ(::stat(p.c_str(), &st), 0) << p;
    return st.st_mode & 07777;
  };
  // POSIX has no call that just reads the umask: it is set to get the old value, and the next line
  // puts that back. It belongs to the whole process.
  const mode_t mask = ::umask(0022);
  ::umask(mask);
  EXPECT_EQ(mode_of(root() / "Preferences/Settings/devs.nin"), 0600u);
  // An ordinary value file follows the umask: with 022 it is 0644. The 0600 expected above does
  // not depend on it.
  EXPECT_EQ(mode_of(root() / "Preferences/Settings/folders.nin"), 0666u & ~mask);
  // Counted so that a walk that finds no client record fails, and does not pass for want of
  // anything to check.
  std::size_t records = 0;
  for (const auto& e : fs::recursive_directory_iterator(root() / "CLIENTS")) {
    if (e.path().filename() != common::windows_name("CLIENT.")) continue;
    ++records;
    EXPECT_EQ(mode_of(e.path()), 0600u) << e.path();
  }
  EXPECT_GE(records, 6u);
}

// A link planted in the folder the demo fills stops it with the link named; the file the
// link names keeps its bytes.
TEST(DemoLinks, APlantedLinkIsNamedAndNotWrittenThrough) {
  test::TempDir dir;
  test::write_bytes(dir / "victim.txt", "precious");
  // The parent folders are made beforehand so that the link can sit exactly where the demo will
  // write devs.nin.
  fs::create_directories(dir / "Vantor" / "Preferences" / "Settings");
  fs::create_symlink(dir / "victim.txt", dir / "Vantor" / "Preferences" / "Settings" / "devs.nin");
  const DemoResult made = make_demo_installation(dir / "Vantor", 1);
  EXPECT_FALSE(made);
  EXPECT_NE(made.error.find("devs.nin: it is a symbolic link"), std::string::npos) << made.error;
  EXPECT_EQ(test::read_bytes(dir / "victim.txt"), "precious");

  // The second case puts the link in the middle of a path: a client's folder leads elsewhere. The
  // message then names the folder "on the way", and the folder it points to must stay empty.
  test::TempDir other;
  fs::create_directories(other / "away");
  fs::create_directories(other / "Vantor" / "CLIENTS");
  fs::create_directory_symlink(other / "away", other / "Vantor" / "CLIENTS" / "JDOE");
  const DemoResult linked = make_demo_installation(other / "Vantor", 1);
  EXPECT_FALSE(linked);
  EXPECT_NE(linked.error.find("JDOE on the way is a symbolic link"), std::string::npos) << linked.error;
  EXPECT_TRUE(fs::is_empty(other / "away"));
}
#endif

}  // namespace
}  // namespace pravex::demo
