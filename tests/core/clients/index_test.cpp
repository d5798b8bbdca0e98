/*
 * Builds client folders in a temporary directory and follows them through the whole path: a scan
 * turns record files into an index, the index is stored in Clients.index and read back, display
 * lines are made from it, and a chosen line leads back to the record. Scans are not read-only: a
 * record without a GUID gets one written to it, which also rebuilds the index. Tests that call
 * SetEdict change a module-wide environment and have to call ResetEdict, or later tests would see
 * it.
 */
#include <gtest/gtest.h>

#include "client_fixture.hpp"
#include "clients/client_index.hpp"
#include "clients/environment.hpp"
#include "clients/records.hpp"

namespace pravex::clients {
namespace {

namespace fs = std::filesystem;
using testing::add_client;
using testing::edict_for;

using testing::kGuid;
using testing::pad;

// Both scans read the same DATAPATH and split it by the leading dot. A live folder must be named
// after its client's code, case aside, so Jdoe holding JDoe is listed and jdoe2 holding JDoe is
// not. Sham folders are free of that rule.
TEST(ClientScan, LiveAndShamFolders) {
  test::TempDir dir;
  auto env = edict_for(dir.path());
  add_client(env.DATAPATH, "Jdoe", "JDoe", "Jane Doe", kGuid, {"SMR"});
  add_client(env.DATAPATH, "jdoe2", "JDoe", "Impostor", kGuid);    // names another folder's client
  add_client(env.DATAPATH, ".jdoe2", "JDoe", "Sham Jane", kGuid);  // hidden: a sham client
  add_client(env.DATAPATH, ".demo", "demo", "Demo Person", kGuid, {"AT"});
  test::write_bytes(env.DATAPATH / "noname" / "CLIENT", "[client]\r\nclientid=noname\r\nxguid=" + kGuid + "\r\n");
  test::write_bytes(env.DATAPATH / "broken" / "CLIENT", "garbage\r\n");
  test::write_bytes(env.DATAPATH / "escape" / "CLIENT", "[client]\r\nclientid=../escape\r\n");
  fs::create_directories(env.DATAPATH / "empty");
  test::write_bytes(env.DATAPATH / "Jdoe" / "SMR" / "notes.txt", "x");
  test::write_bytes(env.DATAPATH / "Jdoe" / "AT" / "notes.txt", "x");  // no stage file: not in use
  test::write_bytes(env.DATAPATH / "afile", "not a folder");

  // A record without a fullname stays in with an empty name. Unparsable text, a clientid with a
  // path in it, a folder without a record and a plain file are passed over without failing the
  // scan.
  const auto live = detail::makeClist(nullptr, env);
  ASSERT_EQ(live.size(), 2u);
  ASSERT_TRUE(live.contains("JDoe"));
  EXPECT_EQ(live.find("JDoe")->fullname, "Jane Doe");
  EXPECT_EQ(live.find("JDoe")->classes, std::vector<std::string>{"SMR"});
  ASSERT_TRUE(live.contains("noname"));
  EXPECT_EQ(live.find("noname")->fullname, "");

  const auto sham = ShamClientList(nullptr, env);
  ASSERT_EQ(sham.size(), 2u);
  EXPECT_EQ(sham.find("JDoe")->fullname, "Sham Jane");
  EXPECT_EQ(sham.find("demo")->classes, std::vector<std::string>{"AT"});
}

// A record whose references would expand to a gigabyte is skipped like any record that
// cannot be read; the scan finishes and lists the other clients.
TEST(ClientScan, RecordWithExplodingReferencesIsSkipped) {
  test::TempDir dir;
  auto env = edict_for(dir.path());
  add_client(env.DATAPATH, "good", "good", "Good", kGuid);
  std::string bomb = "[client]\r\nclientid=bomb\r\nv0=0123456789\r\n";
  // Each level refers ten times to the one below, so v1 expands to 100 characters, v2 to 1000 and
  // v8 to 1,000,000,000, from a file of under 600 bytes. A limit on file size would not catch it.
  for (int level = 1; level <= 8; ++level) {
    bomb += "v" + std::to_string(level) + "=";
    for (int k = 0; k < 10; ++k) bomb += "%(v" + std::to_string(level - 1) + ")s";
    bomb += "\r\n";
  }
  test::write_bytes(env.DATAPATH / "bomb" / "CLIENT", bomb);
  const auto live = detail::makeClist(nullptr, env);
  EXPECT_TRUE(live.contains("good"));
  EXPECT_FALSE(live.contains("bomb"));
}

TEST(ClientScan, ClassesInFixedOrderAndStageNamesWithoutCase) {
  test::TempDir dir;
  auto env = edict_for(dir.path());
  add_client(env.DATAPATH, "c1", "c1", "One", kGuid);
  // The folder exp is reported as EXP and comes after SMR whatever order the disk gives. AT holds
  // just a folder with a stage name and stays out.
  test::write_bytes(env.DATAPATH / "c1" / "exp" / "STAGES.14", "x");
  test::write_bytes(env.DATAPATH / "c1" / "SMR" / "stages.8", "x");
  fs::create_directories(env.DATAPATH / "c1" / "AT" / "Stages.dir");  // a folder is not a stage file
  const auto index = detail::makeClist(nullptr, env);
  EXPECT_EQ(index.find("c1")->classes, (std::vector<std::string>{"SMR", "EXP"}));
}

TEST(ClientScan, PatternListsItsOwnFolder) {
  test::TempDir dir;
  auto env = edict_for(dir.path());
  add_client(dir / "other", "jack", "jack", "Jack", kGuid);
  add_client(dir / "other", "jill", "jill", "Jill", kGuid);
  add_client(dir / "other", "bob", "bob", "Bob", kGuid);
  // The pattern takes the place of DATAPATH: its parent is the folder to list and its last part
  // filters names without regard to case, so J* takes jack and jill but not bob.
  const auto index = detail::makeClist(nullptr, env, dir / "other" / "J*");
  ASSERT_EQ(index.size(), 2u);
  EXPECT_TRUE(index.contains("jack"));
  EXPECT_TRUE(index.contains("jill"));
}

TEST(ClientScan, BackFillsMissingGuidsAndRebuildsIndexOnce) {
  test::TempDir dir;
  auto env = edict_for(dir.path());
  test::write_bytes(env.DATAPATH / "old" / "CLIENT", "[client]\r\nclientid=old\r\nfullname=Old One\r\n");
  test::write_bytes(env.DATAPATH / ".shamold" / "CLIENT", "[client]\r\nclientid=shamold\r\nfullname=S\r\n");
  std::vector<std::string> seen;
  int opened = 0, closed = 0;
  Busy busy{[&](std::string_view text) {
              ++opened;
              EXPECT_EQ(text, "Busy examining client files...");
            },
            [&](std::string_view status) { seen.emplace_back(status); }, [&] { ++closed; }};
  // This scan gives .shamold its GUID and then rebuilds the index inside the same call. The
  // rebuild does not report through busy, so the notice opens and closes once and old is never
  // seen as a status.
  const auto sham = ShamClientList(&busy, env);
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(seen, std::vector<std::string>{".shamold"});
  ASSERT_TRUE(sham.contains("shamold"));
  const std::string guid = sham.find("shamold")->guid;
  EXPECT_EQ(guid.size(), 26u);
  EXPECT_EQ(GetClientFile(env.DATAPATH / ".shamold")->value_or("client.xguid", ""), guid);
  EXPECT_EQ(GetClientFile(env.DATAPATH / ".shamold")->value_or("client.fullname", ""), "S");
  // The rebuild after the sham scan was a live scan: it back-filled "old" as well.
  ASSERT_TRUE(fs::exists(env.DATAPATH / "Clients.index"));
  const auto index = detail::loadCdict(nullptr, env);
  ASSERT_TRUE(index.contains("old"));
  EXPECT_EQ(index.find("old")->guid, GetClientFile(env.DATAPATH / "old")->value_or("client.xguid", "-"));
  EXPECT_FALSE(fs::exists(env.DATAPATH / "Clients.indexWORK"));
}

TEST(ClientIndexFile, WorkedExampleBytes) {
  ClientIndex index;
  index.set("AB", {"AB", "X Y", "G", {"P1", "P2"}});
  // The literals are split because a hex escape takes every hex digit that follows it: "\x02AB" in
  // one piece would be a single escape too large for a char.
  const char bytes[] =
      "\x7D\x71\x00\x55\x02"
      "AB"
      "\x28\x55\x02"
      "AB"
      "\x55\x03"
      "X Y"
      "\x55\x01"
      "G"
      "\x5D\x71\x01\x28\x55\x02"
      "P1"
      "\x55\x02"
      "P2"
      "\x65\x74\x73\x2E";
  // The third byte is zero, so the length has to be passed; from the pointer alone the string
  // would end after two bytes. The 1 taken off is the literal's terminator.
  const std::string expected(bytes, sizeof bytes - 1);
  ASSERT_EQ(expected.size(), 36u);
  EXPECT_EQ(encode_index(index), expected);
  EXPECT_EQ(decode_index(expected), index);
}

TEST(ClientIndexFile, ShapesThatAreNotAnIndex) {
  using namespace config;
  const auto entry = [](StreamValue classes) {
    return make_tuple({bytes_value("c"), bytes_value("n"), bytes_value("g"), std::move(classes)});
  };
  // Text strings read as byte strings; a list in place of the tuple is accepted.
  auto text_index =
      make_dict({{text_value("c"),
                  make_list({text_value("c"), text_value("n"), text_value("g"), make_list({text_value("AT")})})}});
  const auto read = index_from_stream(text_index);
  ASSERT_TRUE(read);
  EXPECT_EQ(*read->find("c"), (ClientIndexEntry{"c", "n", "g", {"AT"}}));
  EXPECT_TRUE(index_from_stream(make_dict({{bytes_value("c"), entry(make_list({}))}})));

  // One wrong shape each: a list or a string at the top, an entry that is a string, a tuple with
  // one field in place of four, classes as a string, a number among the classes, a number as key.
  // Each rejects the whole index.
  EXPECT_FALSE(index_from_stream(make_list({})));
  EXPECT_FALSE(index_from_stream(bytes_value("x")));
  EXPECT_FALSE(index_from_stream(make_dict({{bytes_value("c"), bytes_value("x")}})));
  EXPECT_FALSE(index_from_stream(make_dict({{bytes_value("c"), make_tuple({bytes_value("c")})}})));
  EXPECT_FALSE(index_from_stream(make_dict({{bytes_value("c"), entry(bytes_value("AT"))}})));
  EXPECT_FALSE(index_from_stream(make_dict({{bytes_value("c"), entry(make_list({StreamValue(5)}))}})));
  EXPECT_FALSE(index_from_stream(make_dict({{StreamValue(1), entry(make_list({}))}})));
  EXPECT_FALSE(decode_index(""));
  EXPECT_FALSE(decode_index("."));
  EXPECT_FALSE(decode_index("garbage"));
}

TEST(ClientIndexFile, LoadUsesExistingIndexAndRebuildsMissingOrBrokenOne) {
  test::TempDir dir;
  auto env = edict_for(dir.path());
  add_client(env.DATAPATH, "first", "first", "First", kGuid);
  const auto built = detail::loadCdict(nullptr, env);
  EXPECT_EQ(built.size(), 1u);
  ASSERT_TRUE(fs::exists(env.DATAPATH / "Clients.index"));

  // A stale index is used unchanged.
  add_client(env.DATAPATH, "second", "second", "Second", kGuid);
  EXPECT_EQ(detail::loadCdict(nullptr, env).size(), 1u);

  // The explicit length 3 keeps the zero byte, which would otherwise cut that string to two. Each
  // broken text leads to a new scan that finds both clients and replaces the file, so a stale
  // index is kept but an unreadable one repairs itself.
  for (const std::string& broken :
       {std::string(), std::string("garbage"), std::string("}q\x00", 3), encode_index(ClientIndex{}).substr(0, 1)}) {
    test::write_bytes(env.DATAPATH / "Clients.index", broken);
    EXPECT_EQ(detail::loadCdict(nullptr, env).size(), 2u);
    EXPECT_EQ(decode_index(test::read_bytes(env.DATAPATH / "Clients.index"))->size(), 2u);
  }

  // Delete, then the next load rebuilds.
  add_client(env.DATAPATH, "third", "third", "Third", kGuid);
  // With 0 the index is just deleted and the next load does the scan. With 1, further down, it is
  // built and stored at once, so the file holds four clients before any load.
  ASSERT_TRUE(NewClientIndexNeeded(nullptr, env, 0));
  EXPECT_FALSE(fs::exists(env.DATAPATH / "Clients.index"));
  EXPECT_TRUE(NewClientIndexNeeded(nullptr, env, 0));  // already gone: fine
  EXPECT_EQ(detail::loadCdict(nullptr, env).size(), 3u);

  add_client(env.DATAPATH, "fourth", "fourth", "Fourth", kGuid);
  ASSERT_TRUE(NewClientIndexNeeded(nullptr, env, 1));
  EXPECT_EQ(decode_index(test::read_bytes(env.DATAPATH / "Clients.index"))->size(), 4u);
  EXPECT_FALSE(fs::exists(env.DATAPATH / "Clients.indexWORK"));
}

TEST(ClientIndexFile, RebuildThatCannotBeStoredStillGivesTheClients) {
  test::TempDir dir;
  auto env = edict_for(dir.path());
  add_client(env.DATAPATH, "first", "first", "First", kGuid);
  fs::create_directories(env.DATAPATH / "Clients.index" / "blocker");  // a folder where the file belongs
  std::string error;
  // The scan result is returned even though it cannot be saved, and the reason goes to error.
  // NewClientIndexNeeded with 1 gives false for the same failure. No work file is left behind.
  EXPECT_EQ(detail::loadCdict(nullptr, env, &error).size(), 1u);
  EXPECT_FALSE(error.empty());
  EXPECT_FALSE(NewClientIndexNeeded(nullptr, env, 1));
  EXPECT_FALSE(fs::exists(env.DATAPATH / "Clients.indexWORK"));

  config::Edict nowhere = env;
  nowhere.DATAPATH = dir / "missing";
  EXPECT_TRUE(detail::loadCdict(nullptr, nowhere).empty());
  EXPECT_FALSE(NewClientIndexNeeded(nullptr, nowhere, 1));
}

TEST(ClientList, LinesWithAndWithoutProtocolColumn) {
  test::TempDir dir;
  auto env = edict_for(dir.path());
  add_client(env.DATAPATH, "beta", "beta", "Ann  Lee Smith", kGuid, {"EXP", "SMR"});
  add_client(env.DATAPATH, "Alpha", "Alpha", "Al", kGuid, {"AT"});
  add_client(env.DATAPATH, "gamma", "gamma", "Gus", kGuid);
  const std::string long_code(40, 'z');
  add_client(env.DATAPATH, long_code, long_code, "Long", kGuid, {"SMR"});

  // Without the protocol column there is one line per client, gamma with no classes included. A
  // code longer than its column is kept whole and pushes the name to the right.
  EXPECT_EQ(makeClist(nullptr, env, false),
            (std::vector<std::string>{pad("Alpha") + " Al", pad("beta") + " Ann  Lee Smith", pad("gamma") + " Gus",
                                      long_code + " Long"}));
  env.SETTINGS.set("HipSelect", config::bytes_value("First"));
  // With the column there is one line per class, so beta appears twice and gamma not at all.
  // "First" keeps the first word and masks the others after their first letter, Smith becoming
  // S****; the double space in the name shrinks to one.
  EXPECT_EQ(makeClist(nullptr, env, true),
            (std::vector<std::string>{"AT   " + pad("Alpha") + " Al", "SMR  " + pad("beta") + " Ann L** S****",
                                      "EXP  " + pad("beta") + " Ann L** S****", "SMR  " + long_code + " Long"}));
  env.SETTINGS.set("HipSelect", config::bytes_value("GUID"));
  EXPECT_EQ(makeClist(nullptr, env, false)[0], pad("Alpha") + " " + kGuid);
}

TEST(ClientList, IndexEntriesInAnyOrderAndWithUnsafeCodes) {
  ClientIndex index;
  index.set("b", {"b", "B", "g", {"EXP", "AT"}});
  index.set("../x", {"../x", "X", "g", {"SMR"}});
  index.set("A", {"A", "A", "g", {}});
  // The index need not be in order: codes are sorted, EXP and AT come out as AT, EXP, and ../x is
  // dropped because a code names a folder.
  EXPECT_EQ(client_lines(index, false, "All"), (std::vector<std::string>{pad("A") + " A", pad("b") + " B"}));
  EXPECT_EQ(client_lines(index, true, "All"),
            (std::vector<std::string>{"AT   " + pad("b") + " B", "EXP  " + pad("b") + " B"}));
}

TEST(ClientList, ModuleEnvironmentAndSelectionHelpers) {
  test::TempDir dir;
  auto env = edict_for(dir.path());
  add_client(env.DATAPATH, "demo1", "demo1", "Pat Sample", kGuid, {"SMR", "AT"});
  test::write_bytes(env.DATAPATH / "noguid" / "CLIENT", "[client]\r\nclientid=noguid\r\nfullname=No Guid\r\n");
  test::write_bytes(env.DATAPATH / "noguid" / "SMR" / "Stages.5", "x");
  SetEdict(env);
  const auto lines = makeClist(nullptr, true);
  // The reset comes before the first ASSERT because a failing one leaves the test at once and
  // would carry this environment into later tests.
  ResetEdict();
  ASSERT_EQ(lines.size(), 3u);  // demo1 SMR, demo1 AT, noguid SMR (back-filled by the first scan)
  EXPECT_EQ(localedict().DATAPATH, config::default_install_dir() / "Clients");

  // The line is the link back to the client: its class column becomes pcode and its code leads to
  // the record under the base folder. PreselectLine goes the other way and has to give the same
  // text.
  const auto chosen = ChosenClient(env, lines[1], true, list_base_folder(env, std::nullopt));
  ASSERT_TRUE(chosen);
  EXPECT_EQ(chosen->value_or("pcode", ""), "AT");
  EXPECT_EQ(chosen->value_or("client.clientid", ""), "demo1");
  EXPECT_TRUE(chosen->contains("__filename"));
  EXPECT_EQ(PreselectLine(env, *chosen, "AT", true), lines[1]);
  EXPECT_EQ(PreselectLine(env, *chosen, "SMR", false), pad("demo1") + " Pat Sample");

  // Refused in turn: a path as code, a path as class, a class with no code, an empty line and a
  // code with no record. The last line is accepted with a shortened name, since the code decides.
  EXPECT_FALSE(ChosenClient(env, "SMR  ../demo1 x", true, env.DATAPATH));
  EXPECT_FALSE(ChosenClient(env, "../x  demo1 x", true, env.DATAPATH));
  EXPECT_FALSE(ChosenClient(env, "SMR", true, env.DATAPATH));
  EXPECT_FALSE(ChosenClient(env, "", false, env.DATAPATH));
  EXPECT_FALSE(ChosenClient(env, "nobody  X", false, env.DATAPATH));
  EXPECT_TRUE(ChosenClient(env, pad("demo1") + " Pat", false, env.DATAPATH));
}

TEST(ClientList, ChoosingAClientWithoutGuidBackFillsRecordAndIndex) {
  test::TempDir dir;
  auto env = edict_for(dir.path());
  add_client(env.DATAPATH, "has", "has", "Has Guid", kGuid);
  const auto lines = makeClist(nullptr, env, false);
  ASSERT_EQ(lines.size(), 1u);
  test::write_bytes(env.DATAPATH / "late" / "CLIENT", "[client]\r\nclientid=late\r\nfullname=Late\r\n");
  // The index was built before late existed, so the client is found through its folder. Choosing
  // it writes a GUID to the record and rebuilds the index; the returned client, the file and the
  // index must agree.
  const auto chosen = ChosenClient(env, pad("late") + " Late", false, env.DATAPATH);
  ASSERT_TRUE(chosen);
  const std::string guid = chosen->value_or("client.xguid", "");
  ASSERT_EQ(guid.size(), 26u);
  EXPECT_EQ(GetClientFile(env.DATAPATH / "late")->value_or("client.xguid", ""), guid);
  EXPECT_EQ(detail::loadCdict(nullptr, env).find("late")->guid, guid);

  // Outside DATAPATH the back-fill finds no record and the client comes back without a GUID.
  test::write_bytes(dir / "other" / "away" / "CLIENT", "[client]\r\nclientid=away\r\n");
  const auto away = ChosenClient(env, pad("away") + " ", false, list_base_folder(env, dir / "other" / "*"));
  ASSERT_TRUE(away);
  EXPECT_FALSE(away->contains("client.xguid"));
}

TEST(Environment, HipTitleFromModuleEnvironment) {
  config::Edict env;
  env.SETTINGS.set("HipTitle", config::bytes_value("Full"));
  SetEdict(env);
  // HIPAAstring is given no environment and reads HipTitle from the module-wide one, so the same
  // call changes its result with SetEdict and ResetEdict.
  EXPECT_EQ(HIPAAstring("Ann Lee", "G"), "Ann L**");
  env.SETTINGS.set("HipTitle", config::bytes_value(""));
  SetEdict(env);
  EXPECT_EQ(HIPAAstring("Ann Lee", "G"), "Ann Lee");
  ResetEdict();
  EXPECT_EQ(HIPAAstring("Ann Lee", "G"), "Ann Lee");
  EXPECT_EQ(localedict().ARCHIVES, config::default_install_dir() / "Archives");
}

}  // namespace
}  // namespace pravex::clients
