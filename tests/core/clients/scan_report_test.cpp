// A scan says which record files it left out and why, and which files it could not write;
// the list is built all the same.

#include <gtest/gtest.h>

#include "clients/client_index.hpp"
#include "clients/records.hpp"
#include "core/clients/client_fixture.hpp"

namespace pravex::clients {
namespace {

namespace fs = std::filesystem;
using common::ReadStatus;

TEST(ClientRecordFailure, CauseNamesFileAndLine) {
  test::TempDir dir;
  test::write_bytes(dir / "a" / "CLIENT", "[client]\r\nclientid=a\r\nbroken line\r\n");
  const auto bad = read_client_record(dir / "a" / "CLIENT.");
  EXPECT_FALSE(bad);
  EXPECT_EQ(bad.outcome.message(), (dir / "a" / "CLIENT").string() + ": line 3: no '=' in 'broken line'");
  test::write_bytes(dir / "b" / "CLIENT", "[client]\r\nfullname=Bee\r\n");
  EXPECT_EQ(read_client_record(dir / "b" / "CLIENT.").outcome.sentence, "has no client.clientid");
  EXPECT_EQ(read_client_record(dir / "c" / "CLIENT.").outcome.status, ReadStatus::cannot_open);
  EXPECT_FALSE(ReadClientFile(dir / "a" / "CLIENT."));  // the old nothing stays
}

TEST(ScanReport, SkippedRecordsAndIndexWriteFailures) {
  test::TempDir dir;
  const auto env = testing::edict_for(dir.path());
  testing::add_client(env.DATAPATH, "good", "good", "Ann Lee", "28S5CW4SPH6WX0938MKQKAWDVU", {"SMR"});
  test::write_bytes(env.DATAPATH / "bad" / "CLIENT", "[client]\r\nclientid=bad\r\noops\r\n");
  // A folder where the work file of the index would go: the index cannot be written.
  fs::create_directories(env.DATAPATH / "Clients.indexWORK" / "x");

  ScanReport report;
  const auto lines = makeClist(nullptr, env, false, std::nullopt, false, &report);
  ASSERT_EQ(lines.size(), 1u) << "the list is still shown";
  ASSERT_EQ(report.skipped.size(), 1u);
  EXPECT_EQ(report.skipped[0].message(), (env.DATAPATH / "bad" / "CLIENT").string() + ": line 3: no '=' in 'oops'");
  ASSERT_EQ(report.write_failures.size(), 1u);
  EXPECT_EQ(report.write_failures[0].status, ReadStatus::cannot_write);
  EXPECT_EQ(report.write_failures[0].file, (env.DATAPATH / "Clients.index").string());
  EXPECT_TRUE(report.write_failures[0].sentence.starts_with("the client index cannot be written: "));
}

}  // namespace
}  // namespace pravex::clients
