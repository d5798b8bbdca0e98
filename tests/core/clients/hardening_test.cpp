// Client records stay private, the GUID back-fill waits for the installation's lock and
// reads the record again under it, and no record is written through a link that leads
// out of the client folder.
#include <gtest/gtest.h>

#if !defined(_WIN32)
#include <sys/stat.h>
#endif

#include <chrono>
#include <future>
#include <thread>

#include "client_fixture.hpp"
#include "clients/client_changes.hpp"
#include "clients/client_index.hpp"
#include "clients/clients_lock.hpp"
#include "clients/records.hpp"
#include "common/file_lock.hpp"
#include "common/paths.hpp"

namespace pravex::clients {
namespace {

namespace fs = std::filesystem;
using testing::edict_for;

using testing::kGuid;

#if !defined(_WIN32)
mode_t mode_of(const fs::path& p) {
  struct stat st {};
  EXPECT_EQ(::stat(p.c_str(), &st), 0) << p;
  return st.st_mode & 07777;
}
#endif

TEST(ClientPrivacy, NewRecordsAreOwnerOnlyAndRewritesKeepTheirMode) {
#if defined(_WIN32)
  GTEST_SKIP() << "Windows files have no permission bits; records take the folder's access rules";
#else
  test::TempDir dir;
  auto env = edict_for(dir.path());
  ASSERT_TRUE(CreateNewClientEntry("newone", "New One", "01/02/1990", "F", env));
  const auto created = common::resolve_nocase(env.DATAPATH / "newone" / "CLIENT.");
  ASSERT_TRUE(created);
  EXPECT_EQ(mode_of(*created), 0600u);

  // A record without GUID that its owner made private comes back private from the back-fill.
  const auto record = env.DATAPATH / "old" / "CLIENT";
  test::write_bytes(record, "[client]\r\nclientid=old\r\nfullname=Old\r\npassword=secret\r\n");
  ASSERT_EQ(::chmod(record.c_str(), 0600), 0);
  ASSERT_EQ(detail::updateGUIDentry(record, env, false), GuidUpdate::done);
  ASSERT_TRUE(GetClientFile(env.DATAPATH / "old")->contains("client.xguid"));
  EXPECT_EQ(mode_of(record), 0600u);

  // A record shared with a group stays so.
  auto client = *GetClientFile(env.DATAPATH / "old");
  ASSERT_EQ(::chmod(record.c_str(), 0640), 0);
  client.set("client.fullname", "Older");
  ASSERT_TRUE(WriteClientFile(client, env));
  EXPECT_EQ(mode_of(record), 0640u);
#endif
}

// A client folder that is a link: its record is read and listed, but the back-fill does
// not rewrite it.
TEST(ClientLinks, BackFillRefusesARecordOutsideTheClientFolder) {
#if defined(_WIN32)
  GTEST_SKIP() << "making symbolic links needs a privilege Windows users rarely have";
#else
  test::TempDir dir;
  auto env = edict_for(dir.path());
  const std::string text = "[client]\r\nclientid=away\r\nfullname=Away\r\n";
  test::write_bytes(dir / "elsewhere" / "away" / "CLIENT", text);
  fs::create_directory_symlink(dir / "elsewhere" / "away", env.DATAPATH / "away");
  EXPECT_EQ(detail::updateGUIDentry(env.DATAPATH / "away" / "CLIENT", env, false), GuidUpdate::write_failed);
  EXPECT_EQ(test::read_bytes(dir / "elsewhere" / "away" / "CLIENT"), text);
  const auto index = detail::makeClist(nullptr, env);
  ASSERT_TRUE(index.contains("away"));
  EXPECT_EQ(test::read_bytes(dir / "elsewhere" / "away" / "CLIENT"), text);
  auto client = *GetClientFile(env.DATAPATH / "away");
  EXPECT_FALSE(WriteClientFile(client, env));

  // A link that stays inside the client folder is not written through either: a writer
  // replaces the name it was given, and the real folder's record is its own.
  const std::string inside = "[client]\r\nclientid=inside\r\n";
  test::write_bytes(env.DATAPATH / "real" / "CLIENT", inside);
  fs::create_directory_symlink(env.DATAPATH / "real", env.DATAPATH / "inside");
  EXPECT_EQ(detail::updateGUIDentry(env.DATAPATH / "inside" / "CLIENT", env, false), GuidUpdate::write_failed);
  EXPECT_EQ(test::read_bytes(env.DATAPATH / "real" / "CLIENT"), inside);
  EXPECT_TRUE(fs::is_symlink(env.DATAPATH / "inside"));
#endif
}

// While another process holds the installation's lock the back-fill waits, and then it
// reads the record again: the GUID the other one stored is kept, not replaced by a new one.
TEST(ClientLock, BackFillWaitsForTheLockAndKeepsTheGuidStoredMeanwhile) {
  test::TempDir dir;
  auto env = edict_for(dir.path());
  const auto record = env.DATAPATH / "late" / "CLIENT";
  test::write_bytes(record, "[client]\r\nclientid=late\r\n");
  common::FileLock other;
  ASSERT_TRUE(other.acquire(env.DATAPATH / std::string(kLockFile)));
  auto backfill = std::async(std::launch::async, [&] { return detail::updateGUIDentry(record, env, false); });
  EXPECT_EQ(backfill.wait_for(std::chrono::milliseconds(300)), std::future_status::timeout);
  test::write_bytes(record, "[client]\r\nclientid=late\r\nxguid=" + kGuid + "\r\n");
  other.release();
  ASSERT_EQ(backfill.wait_for(std::chrono::seconds(20)), std::future_status::ready);
  EXPECT_EQ(backfill.get(), GuidUpdate::done);
  EXPECT_EQ(GetClientFile(env.DATAPATH / "late")->value_or("client.xguid", ""), kGuid);
}

// A planted link under the rebuild's work-file name must not receive every client's name
// and GUID, and the index must not become a link to the file it names.  A new index is
// the owner's alone, as a new record is.
TEST(ClientLinks, IndexRebuildNeverWritesThroughAPlantedWorkFile) {
#if defined(_WIN32)
  GTEST_SKIP() << "making symbolic links needs a privilege Windows users rarely have";
#else
  test::TempDir dir;
  auto env = edict_for(dir.path());
  testing::add_client(env.DATAPATH, "Secret", "Secret", "Sarah Secret");
  test::write_bytes(dir / "outside.txt", "mine");
  fs::create_symlink(dir / "outside.txt", env.DATAPATH / std::string(kIndexWorkFile));
  ASSERT_TRUE(NewClientIndexNeeded(nullptr, env, 1));
  EXPECT_EQ(test::read_bytes(dir / "outside.txt"), "mine");
  const auto index = env.DATAPATH / std::string(kIndexFile);
  EXPECT_FALSE(fs::is_symlink(index));
  EXPECT_NE(test::read_bytes(index).find("Sarah Secret"), std::string::npos);
  EXPECT_FALSE(fs::exists(fs::symlink_status(env.DATAPATH / std::string(kIndexWorkFile))));
  EXPECT_EQ(mode_of(index), 0600u);
  // An index whose permissions were widened on purpose keeps them through a rebuild.
  ASSERT_EQ(::chmod(index.c_str(), 0640), 0);
  ASSERT_TRUE(NewClientIndexNeeded(nullptr, env, 1));
  EXPECT_EQ(mode_of(index), 0640u);
#endif
}

// A clinician's backup copy of a record in another folder: editing it must neither rewrite
// the real client's record (which its code names) nor the copy.
TEST(ClientEdit, OnlyALiveClientsOwnRecordIsWrittenBack) {
  test::TempDir dir;
  auto env = edict_for(dir.path());
  testing::add_client(env.DATAPATH, "AMiller", "AMiller", "Ann Miller");
  testing::add_client(env.DATAPATH, "ALIAS2", "AMiller", "Ann Miller");
  const std::string original = test::read_bytes(env.DATAPATH / "AMiller" / "CLIENT");
  const std::string copy = test::read_bytes(env.DATAPATH / "ALIAS2" / "CLIENT");
  const ClientFields fields{"Changed Name", "3/7/1990", "F"};

  auto from_copy = find_client(env, "ALIAS2");
  ASSERT_TRUE(from_copy);
  const auto refused = edit_client(nullptr, env, *from_copy, fields);
  EXPECT_FALSE(refused);
  EXPECT_NE(refused.error.find("ALIAS2"), std::string::npos) << refused.error;
  EXPECT_NE(refused.error.find("client AMiller"), std::string::npos) << refused.error;
  EXPECT_EQ(test::read_bytes(env.DATAPATH / "AMiller" / "CLIENT"), original);
  EXPECT_EQ(test::read_bytes(env.DATAPATH / "ALIAS2" / "CLIENT"), copy);

  // A record read from outside the client folders, or a dictionary no file was read for.
  testing::add_client(dir / "backup", "AMiller", "AMiller", "Ann Miller");
  auto outside = ReadClientFile(dir / "backup" / "AMiller" / "CLIENT");
  ASSERT_TRUE(outside);
  EXPECT_FALSE(edit_client(nullptr, env, *outside, fields));
  config::ConfigDict made{{"client.clientid", "AMiller"}};
  EXPECT_FALSE(edit_client(nullptr, env, made, fields));
  EXPECT_EQ(test::read_bytes(env.DATAPATH / "AMiller" / "CLIENT"), original);

  // The live client itself, found in any case, is written in its own file.
  auto live = find_client(env, "amiller");
  ASSERT_TRUE(live);
  const auto edited = edit_client(nullptr, env, *live, fields);
  ASSERT_TRUE(edited) << edited.error;
  EXPECT_EQ(GetClientFile(env.DATAPATH / "AMiller")->value_or("client.fullname", ""), "Changed Name");
  EXPECT_EQ(test::read_bytes(env.DATAPATH / "ALIAS2" / "CLIENT"), copy);
}

// Two edits of one client from records read before either wrote: each keeps the field
// the other changed.
TEST(ClientEdit, AnEditFromAStaleReadKeepsTheOtherEditsChange) {
  test::TempDir dir;
  auto env = edict_for(dir.path());
  testing::add_client(env.DATAPATH, "Pat", "Pat", "Pat Old");
  const auto first = *find_client(env, "Pat");
  const auto second = *find_client(env, "Pat");
  ASSERT_TRUE(edit_client(nullptr, env, first, {"Pat New", "3/7/1990", "F"}));
  const auto edited = edit_client(nullptr, env, second, {"Pat Old", "4/8/1991", "F"});
  ASSERT_TRUE(edited) << edited.error;
  const auto stored = *GetClientFile(env.DATAPATH / "Pat");
  EXPECT_EQ(stored.value_or("client.fullname", ""), "Pat New");
  EXPECT_EQ(stored.value_or("client.dateofbirth", ""), "4/8/1991");
}

// While another program holds the lock, creating and editing wait for it; past the wait
// they refuse, naming the lock file, and change nothing.
TEST(ClientLock, CreateAndEditWaitForTheLockAndNameItWhenItStaysTaken) {
  test::TempDir dir;
  auto env = edict_for(dir.path());
  testing::add_client(env.DATAPATH, "Kim", "Kim", "Kim Lee");
  common::FileLock other;
  ASSERT_TRUE(other.acquire(env.DATAPATH / std::string(kLockFile)));
  auto creating = std::async(std::launch::async, [&] {
    return create_client(env, "Newer", {"N N", "1/1/2000", "M"}, existing_codes({}, env.DATAPATH));
  });
  EXPECT_EQ(creating.wait_for(std::chrono::milliseconds(300)), std::future_status::timeout);
  EXPECT_FALSE(fs::exists(env.DATAPATH / "Newer"));
  other.release();
  ASSERT_EQ(creating.wait_for(std::chrono::seconds(20)), std::future_status::ready);
  EXPECT_TRUE(creating.get());

  ClientsLock held;
  ASSERT_TRUE(held.acquire(env.DATAPATH));
  auto kim = *find_client(env, "Kim");
  std::string error;
  std::thread([&] {
    ClientsLock mine;
    if (!mine.acquire(env.DATAPATH, std::chrono::milliseconds(50))) error = mine.failure();
  }).join();
  EXPECT_NE(error.find(std::string(kLockFile)), std::string::npos) << error;
  // The holder itself may go on: a nested take only counts.
  EXPECT_TRUE(edit_client(nullptr, env, kim, {"Kim Park", "3/7/1990", "F"}));
}

}  // namespace
}  // namespace pravex::clients
