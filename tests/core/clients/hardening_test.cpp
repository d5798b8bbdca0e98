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
#include "clients/client_index.hpp"
#include "clients/records.hpp"
#include "common/file_lock.hpp"
#include "common/paths.hpp"

namespace pravex::clients {
namespace {

namespace fs = std::filesystem;
using testing::edict_for;

const std::string kGuid = "28S5CW4SPH6WX0938MKQKAWDVU";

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

// A client folder that is a link to a folder elsewhere: its record is read and listed,
// but the back-fill does not rewrite it.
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

  // A link that stays inside the client folder is followed, and stays a link.
  test::write_bytes(env.DATAPATH / "real" / "CLIENT", "[client]\r\nclientid=inside\r\n");
  fs::create_directory_symlink(env.DATAPATH / "real", env.DATAPATH / "inside");
  EXPECT_EQ(detail::updateGUIDentry(env.DATAPATH / "inside" / "CLIENT", env, false), GuidUpdate::done);
  EXPECT_TRUE(GetClientFile(env.DATAPATH / "real")->contains("client.xguid"));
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

}  // namespace
}  // namespace pravex::clients
