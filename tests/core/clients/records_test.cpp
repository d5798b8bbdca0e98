/*
 * Checks the life of a single client record on disk: what is accepted when it is read, how it is
 * written, how a new one is made and how a missing GUID is filled in later. Reading gives a
 * dictionary with keys such as client.clientid, and writing uses that clientid to find the folder
 * unless a path is given, so codes that would leave DATAPATH are refused on both sides. A
 * back-fill that succeeds also rebuilds the client index.
 */
#include "clients/records.hpp"

#include <gtest/gtest.h>

#include "client_fixture.hpp"
#include "clients/client_index.hpp"
#include "clients/guid.hpp"

namespace pravex::clients {
namespace {

namespace fs = std::filesystem;
using testing::add_client;
using testing::edict_for;
using testing::record_text;

TEST(ClientRecords, WhatCountsAsARecord) {
  test::TempDir dir;
  struct Case {
    const char* folder;
    const char* file;  // empty: no file
    std::string text;
    bool readable;
  };
  // The file name may be in either case, but the text needs a section header, parsable lines and a
  // clientid without path parts. The last row passes its length because it starts with a zero
  // byte; without it the string would be empty and repeat the "empty" row.
  const Case cases[] = {
      {"good", "CLIENT", record_text("good", "Pat Sample"), true},
      {"lower", "client", record_text("lower", "Pat"), true},
      {"missing", "", "", false},
      {"empty", "CLIENT", "", false},
      {"noid", "CLIENT", "[client]\nfullname=Pat\n", false},
      {"badline", "CLIENT", "[client]\nclientid=x\n=oops\n", false},
      {"noheader", "CLIENT", "clientid=x\n", false},
      {"escape", "CLIENT", record_text("../escape", "Pat"), false},
      {"slash", "CLIENT", record_text("a/b", "Pat"), false},
      {"binary", "CLIENT", std::string("\0\x01\x02[", 4), false},
  };
  for (const auto& c : cases) {
    if (*c.file) test::write_bytes(dir / c.folder / c.file, c.text);
    // Reading by folder and by file path must agree on every row. The path with a trailing dot
    // still finds CLIENT, or client in lower case.
    EXPECT_EQ(GetClientFile(dir / c.folder).has_value(), c.readable) << c.folder;
    EXPECT_EQ(ReadClientFile(dir / c.folder / "CLIENT.").has_value(), c.readable) << c.folder;
  }
  const auto good = GetClientFile(dir / "good");
  EXPECT_EQ(good->value_or("client.fullname", ""), "Pat Sample");
  EXPECT_EQ(good->value_or("info.origindate", ""), "yyyymmdd");
}

TEST(ClientRecords, WriteKeepsKeysDropsPcodeAndFollowsDictionaryOrder) {
  test::TempDir dir;
  auto env = edict_for(dir.path());
  add_client(env.DATAPATH, "demo1", "demo1", "Pat Sample");
  auto client = *GetClientFile(env.DATAPATH / "demo1");
  client.set("pcode", "AT");
  client.set("client.fullname", "Pat Changed");
  client.set("extra.note", "kept");
  ASSERT_TRUE(WriteClientFile(client, env));
  EXPECT_FALSE(client.contains("pcode"));
  // A changed value keeps its place, and the new section goes to the end. pcode says which class
  // was picked for the session, not something about the client, so the write takes it out of the
  // caller's dictionary too.
  EXPECT_EQ(test::read_bytes(env.DATAPATH / "demo1" / "CLIENT"),
            "\r\n[client]\r\nclientid=demo1\r\nfullname=Pat Changed\r\ndateofbirth=3/7/1990\r\n"
            "biologicalsex=F\r\nxguid=28S5CW4SPH6WX0938MKQKAWDVU\r\n"
            "\r\n[info]\r\norigindate=yyyymmdd\r\n\r\n[extra]\r\nnote=kept\r\n");
  // No temporary file is left beside it.
  EXPECT_EQ(std::distance(fs::directory_iterator(env.DATAPATH / "demo1"), fs::directory_iterator()), 1);

  // The code is used as a folder name below DATAPATH, so ../outside would put the record next to
  // the client folders. The refusal has to come before a folder is made.
  config::ConfigDict escaping{{"client.clientid", "../outside"}};
  EXPECT_FALSE(WriteClientFile(escaping, env));
  EXPECT_FALSE(fs::exists(dir / "outside"));
  // A device name would open the device on Windows instead of a folder.
  config::ConfigDict device{{"client.clientid", "NUL"}};
  const auto refused = WriteClientFile(device, env);
  EXPECT_FALSE(refused);
  EXPECT_EQ(refused.message(), "the client code \"NUL\" is a name Windows keeps for a device");
  EXPECT_FALSE(fs::is_directory(env.DATAPATH / "NUL"));
  config::ConfigDict anywhere{{"client.clientid", "x"}};
  // An explicit path replaces the place derived from the code, so no folder named x is needed.
  EXPECT_TRUE(WriteClientFile(anywhere, env, dir / "elsewhere.ini"));
  EXPECT_TRUE(fs::exists(dir / "elsewhere.ini"));
}

TEST(ClientRecords, CreateNewClient) {
  test::TempDir dir;
  auto env = edict_for(dir.path());
  const auto made = CreateNewClientEntry("JDoe", "Jane Doe", "3/7/1990", "F", env);
  ASSERT_TRUE(made);
  EXPECT_FALSE(made->contains("Info.Remark"));
  const auto read = GetClientFile(env.DATAPATH / "JDoe");
  ASSERT_TRUE(read);
  EXPECT_EQ(read->value_or("client.clientid", ""), "JDoe");
  EXPECT_EQ(read->value_or("client.biologicalsex", ""), "F");
  EXPECT_EQ(read->value_or("info.origindate", ""), "yyyymmdd");
  EXPECT_TRUE(convertx(read->value_or("client.xguid", "")));
  // The fallbacks differ, so a GUID missing on both sides fails the check instead of comparing
  // equal.
  EXPECT_EQ(read->value_or("client.xguid", ""), made->value_or("client.xguid", "-"));

  const auto with_remark = CreateNewClientEntry("second", "S", "1/1/2000", "M", env, "a remark");
  ASSERT_TRUE(with_remark);
  EXPECT_EQ(GetClientFile(env.DATAPATH / "second")->value_or("info.remark", ""), "a remark");

  // Parent folders, both separators, a drive prefix and an empty code are refused, and so are
  // device names in either case, even with an extension as in LPT2.txt.
  for (const char* bad : {"..", "../up", "a\\b", "C:x", "", "CON", "nul", "Com1", "LPT2.txt"}) {
    EXPECT_FALSE(CreateNewClientEntry(bad, "N", "", "F", env)) << bad;
  }
  EXPECT_FALSE(fs::exists(dir / "up"));
}

TEST(ClientRecords, GuidBackFill) {
  test::TempDir dir;
  auto env = edict_for(dir.path());
  test::write_bytes(
      env.DATAPATH / "old" / "CLIENT",
      "; an old record\r\n[client]\r\nclientid=old\r\nfullname=Old Timer\r\n[Info]\r\nRemark=keep me\r\n");
  test::write_bytes(env.DATAPATH / "noid" / "CLIENT", "[client]\r\nfullname=Nobody\r\n");
  test::write_bytes(env.DATAPATH / "broken" / "CLIENT", "no header\r\n");

  // A code with a path in it counts as a client that does not exist. The other two have a file but
  // differ in cause: noid parses and lacks its clientid, broken does not parse. None of these
  // failures touches the index.
  EXPECT_EQ(UpdateClientGUIDEntry("nobody", env), GuidUpdate::no_record);
  EXPECT_EQ(UpdateClientGUIDEntry("../old", env), GuidUpdate::no_record);
  EXPECT_EQ(UpdateClientGUIDEntry("noid", env), GuidUpdate::no_clientid);
  EXPECT_EQ(UpdateClientGUIDEntry("broken", env), GuidUpdate::unreadable);
  EXPECT_FALSE(fs::exists(env.DATAPATH / "Clients.index"));

  // The code finds the folder without regard to case. The GUID is added to what the record already
  // holds, so the name and the remark have to survive.
  ASSERT_EQ(UpdateClientGUIDEntry("OLD", env), GuidUpdate::done);
  const auto after = GetClientFile(env.DATAPATH / "old");
  ASSERT_TRUE(after);
  const std::string guid = after->value_or("client.xguid", "");
  EXPECT_TRUE(convertx(guid));
  EXPECT_EQ(after->value_or("client.fullname", ""), "Old Timer");
  EXPECT_EQ(after->value_or("info.remark", ""), "keep me");
  // The index was rebuilt from a fresh scan and holds the new GUID.
  const auto index = detail::loadCdict(nullptr, env);
  ASSERT_TRUE(index.contains("old"));
  EXPECT_EQ(index.find("old")->guid, guid);

  // A second back-fill finds the GUID and changes nothing.
  const std::string before = test::read_bytes(env.DATAPATH / "old" / "CLIENT");
  EXPECT_EQ(UpdateClientGUIDEntry("old", env), GuidUpdate::done);
  EXPECT_EQ(test::read_bytes(env.DATAPATH / "old" / "CLIENT"), before);
}

// A record of many sections under a large [DEFAULT] is read (the DEFAULT options are looked
// up, not copied), but written out it would pass what a record may hold: a change to it is
// refused with the reason and the file stays as it was.
TEST(ClientRecords, RecordsWithALargeDefaultAreReadAndNotRewritten) {
  test::TempDir dir;
  auto env = edict_for(dir.path());
  std::string text = "[client]\r\nclientid=big\r\nfullname=Big Default\r\n[DEFAULT]\r\n";
  // The file is about 0.4 MB: 200 options of 1000 characters and 20000 empty section headers. With
  // the options repeated under each section it would be 20000 x 200 x 1000, about 4 GB.
  for (int i = 0; i < 200; ++i) text += "o" + std::to_string(i) + "=" + std::string(1000, 'x') + "\r\n";
  for (int i = 0; i < 20000; ++i) text += "[s" + std::to_string(i) + "]\r\n";
  const fs::path path = env.DATAPATH / "big" / "CLIENT";
  test::write_bytes(path, text);

  auto client = read_client_record(path);
  ASSERT_TRUE(client.value) << client.outcome.message();
  EXPECT_EQ(client.value->value_or("client.fullname", ""), "Big Default");
  EXPECT_EQ(client.value->value_or("s19999.o7", ""), std::string(1000, 'x'));
  EXPECT_EQ(client.value->value_or("client.o7", ""), std::string(1000, 'x'));

  client.value->set("client.fullname", "Changed");
  const auto written = rewrite_client_record(*client.value, path, env);
  EXPECT_FALSE(written);
  EXPECT_NE(written.message().find("more than the 4 MiB a record may hold"), std::string::npos) << written.message();
  common::Outcome failure;
  // The back-fill meets the same limit, since adding one key means writing the whole record. It
  // passes the reason on through failure.
  EXPECT_EQ(UpdateClientGUIDEntry("big", env, &failure), GuidUpdate::write_failed);
  EXPECT_NE(failure.message().find("4 MiB a record may hold"), std::string::npos) << failure.message();
  EXPECT_EQ(test::read_bytes(path), text);
}

}  // namespace
}  // namespace pravex::clients

namespace pravex::clients {
namespace {

TEST(ClientRecords, FolderWhereTheRecordFileBelongs) {
  test::TempDir dir;
  auto env = testing::edict_for(dir.path());
  std::filesystem::create_directories(env.DATAPATH / "odd" / "CLIENT");
  EXPECT_FALSE(GetClientFile(env.DATAPATH / "odd"));
  // The search by code skips a folder named CLIENT and reports no record. updateGUIDentry is
  // handed the path itself, so it gets as far as reading and fails there; the scan leaves the
  // client out.
  EXPECT_EQ(UpdateClientGUIDEntry("odd", env), GuidUpdate::no_record);
  EXPECT_EQ(detail::updateGUIDentry(env.DATAPATH / "odd" / "CLIENT", env), GuidUpdate::unreadable);
  EXPECT_TRUE(detail::makeClist(nullptr, env).empty());
}

}  // namespace
}  // namespace pravex::clients
