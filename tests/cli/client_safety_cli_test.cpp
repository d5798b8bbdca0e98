// pravex-cli on client data as clinicians share it: several programs changing clients at
// once (real processes, many rounds), a backup copy of a record in a folder of another
// name, an output that cannot be written, and settings whose definitions name files
// outside the installation.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "clients/records.hpp"
#include "config/edict.hpp"
#include "config/object_stream.hpp"
#include "support/temp_dir.hpp"

namespace pravex {
namespace {

namespace fs = std::filesystem;
using test::read_bytes;
using test::run_cli;
using test::run_command;
using test::write_bytes;

// Makes text one literal word for a POSIX shell. Nothing is special inside single quotes except
// the quote itself, which has to close the string, add an escaped quote and open it again: it's
// becomes 'it'\''s'.
std::string quoted(const std::string& text) {
  std::string out = "'";
  for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// The result of one command; -1 stands until its status file has been read.
struct Ran {
  int exit_code = -1;
  std::string err;
};

// Starts every command line at the same moment and waits for all of them.
std::vector<Ran> at_once(const std::vector<std::vector<std::string>>& commands, const fs::path& scratch) {
  // Each command runs in its own background subshell, which stores stderr in i.err and then the
  // exit status in i.rc. The files are needed because wait without operands returns 0 whatever the
  // jobs returned, so the script's own exit code says nothing about the commands.
  std::string script = "(";
  for (std::size_t i = 0; i < commands.size(); ++i) {
    std::string line = quoted(PRAVEX_CLI);
    for (const auto& arg : commands[i]) line += " " + quoted(arg);
    // The suffixes added later sit outside the quotes; the shell joins them to the quoted path as
    // one word.
    const std::string base = quoted((scratch / std::to_string(i)).string());
    script += "( " + line + " >/dev/null 2>" + base + ".err; echo $? >" + base + ".rc ) & ";
  }
  script += "wait)";
  const auto r = run_command(script);
  EXPECT_EQ(r.exit_code, 0) << r.err;
  std::vector<Ran> ran(commands.size());
  for (std::size_t i = 0; i < commands.size(); ++i) {
    // stoi stops at the newline that echo writes. Results keep the order of the commands, and the
    // next round overwrites the same files.
    ran[i].exit_code = std::stoi(read_bytes(scratch / (std::to_string(i) + ".rc")));
    ran[i].err = read_bytes(scratch / (std::to_string(i) + ".err"));
  }
  return ran;
}

class ClientSafetyCli : public ::testing::Test {
 protected:
  ClientSafetyCli() : data(config::default_edict(dir.path()).DATAPATH) {
    fs::create_directories(scratch);
    fs::create_directories(data);
  }
  // Writes the record directly, not through the CLI, so that folder and code may differ, as they
  // do for a backup copy.
  void add_record(const std::string& folder, const std::string& code, const std::string& name) {
    write_bytes(data / folder / "CLIENT", "[client]\r\nclientid=" + code + "\r\nfullname=" + name +
                                              "\r\ndateofbirth=3/7/1990\r\nbiologicalsex=F\r\n"
                                              "xguid=28S5CW4SPH6WX0938MKQKAWDVU\r\n");
  }
  std::vector<std::string> with_dir(std::vector<std::string> args) const {
    args.push_back("--install-dir");
    args.push_back(dir.path().string());
    return args;
  }
  test::TempDir dir;
  fs::path data;
  fs::path scratch = dir / "scratch";
};

// Rounds are kept few enough for a loaded two-core machine.  Without the lock, a change
// was lost in about half of the edit rounds; the narrower races (one code made twice, a
// client missing from a rebuilt index) showed in one round of ten to twenty.
constexpr int kEditRounds = 12;
constexpr int kRaceRounds = 24;

// An edit reads the record, changes a field and writes the whole of it back. If both processes
// read before either wrote, the later write would drop the other's change. Spelling the code as
// Pat and pat checks that both still exclude each other.
TEST_F(ClientSafetyCli, TwoEditsOfOneClientAtOnceKeepBothChanges) {
  add_record("Pat", "Pat", "Pat Sample");
  for (int round = 1; round <= kEditRounds; ++round) {
    SCOPED_TRACE(round);
    const std::string name = "Name " + std::to_string(round);
    // The round is the day of January, so kEditRounds may not exceed 31. New values each round
    // keep a leftover from the last one from passing.
    const std::string dob = "1/" + std::to_string(round) + "/2000";
    const auto ran = at_once(
        {with_dir({"client", "edit", "Pat", "--name", name}), with_dir({"client", "edit", "pat", "--dob", dob})},
        scratch);
    for (const auto& r : ran) EXPECT_EQ(r.exit_code, 0) << r.err;
    const auto record = clients::GetClientFile(data / "Pat");
    ASSERT_TRUE(record);
    EXPECT_EQ(record->value_or("client.fullname", ""), name);
    EXPECT_EQ(record->value_or("client.dateofbirth", ""), dob);
  }
}

// Where file names are case-sensitive, SAME1 and same1 are two different folders, so creating the
// folder cannot reveal the clash. The check for an existing client and the creation have to be one
// step, or both processes could succeed.
TEST_F(ClientSafetyCli, OneCodeInTwoCasesAtOnceMakesOneClient) {
  for (int round = 1; round <= kRaceRounds; ++round) {
    SCOPED_TRACE(round);
    const std::string upper = "SAME" + std::to_string(round);
    const std::string lower = "same" + std::to_string(round);
    const auto ran = at_once({with_dir({"client", "add", upper, "--name", "A", "--dob", "1/1/2000", "--sex", "F"}),
                              with_dir({"client", "add", lower, "--name", "B", "--dob", "1/1/2000", "--sex", "M"})},
                             scratch);
    const int winners = (ran[0].exit_code == 0) + (ran[1].exit_code == 0);
    EXPECT_EQ(winners, 1) << ran[0].err << ran[1].err;
    for (std::size_t i = 0; i < ran.size(); ++i) {
      if (ran[i].exit_code == 0) continue;
      EXPECT_EQ(ran[i].exit_code, 1);
      EXPECT_EQ(ran[i].err, "client exists: " + std::string(i == 0 ? upper : lower) + "\n");
    }
    // Exactly one of the two folders may exist, which presumes a case-sensitive file system;
    // elsewhere both names would be found.
    EXPECT_NE(fs::exists(data / upper), fs::exists(data / lower));
  }
}

TEST_F(ClientSafetyCli, AClientAddedWhileTheIndexIsRebuiltIsListed) {
  // Enough clients that the rebuild's scan takes a while.
  for (int i = 0; i < 100; ++i) add_record("c" + std::to_string(i), "c" + std::to_string(i), "N");
  for (int round = 1; round <= kRaceRounds; ++round) {
    SCOPED_TRACE(round);
    // Without an index the clients command has to rebuild it, which makes it race with the add. In
    // round one there may be none to remove, and fs::remove then just returns false.
    fs::remove(data / "Clients.index");
    const std::string code = "New" + std::to_string(round);
    const auto ran = at_once(
        {with_dir({"clients"}), with_dir({"client", "add", code, "--name", "N", "--dob", "1/1/2000", "--sex", "F"})},
        scratch);
    for (const auto& r : ran) ASSERT_EQ(r.exit_code, 0) << r.err;
    const auto list = run_cli(with_dir({"clients"}));
    // The space ends the code, so New1 is not found in New10.
    EXPECT_NE(list.out.find(code + " "), std::string::npos) << list.out;
  }
}

// A kill after `client edit` wrote the record and before it stored the new index: the
// rebuild that cannot be stored (a folder holds the work file's name) leaves what the kill
// would.  The next list still shows the record as it is, and once the index can be stored
// again it holds the new name too.
TEST_F(ClientSafetyCli, AnEditCutShortBeforeTheNewIndexLeavesNoStaleIndex) {
  for (int i = 0; i < 20; ++i)
    add_record("c" + std::to_string(i), "c" + std::to_string(i), "Name " + std::to_string(i));
  add_record("Pat", "Pat", "Old Name");
  const auto listed = run_cli(with_dir({"clients"}));
  ASSERT_EQ(listed.exit_code, 0) << listed.err;
  ASSERT_NE(listed.out.find("Old Name"), std::string::npos) << listed.out;
  ASSERT_TRUE(fs::exists(data / "Clients.index"));

  fs::create_directories(data / "Clients.indexWORK" / "held");
  const auto edited = run_cli(with_dir({"client", "edit", "Pat", "--name", "New Name"}));
  EXPECT_EQ(edited.exit_code, 0) << edited.err;
  EXPECT_NE(edited.err.find("the client index could not be rebuilt"), std::string::npos) << edited.err;
  EXPECT_EQ(clients::GetClientFile(data / "Pat")->value_or("client.fullname", ""), "New Name");

  const auto cut = run_cli(with_dir({"clients"}));
  EXPECT_NE(cut.out.find("New Name"), std::string::npos) << cut.out;
  EXPECT_EQ(cut.out.find("Old Name"), std::string::npos) << cut.out;

  fs::remove_all(data / "Clients.indexWORK");
  const auto again = run_cli(with_dir({"clients"}));
  EXPECT_EQ(again.exit_code, 0) << again.err;
  EXPECT_TRUE(again.err.empty()) << again.err;
  EXPECT_NE(again.out.find("New Name"), std::string::npos) << again.out;
  ASSERT_TRUE(fs::exists(data / "Clients.index"));
  EXPECT_NE(read_bytes(data / "Clients.index").find("New Name"), std::string::npos);
  EXPECT_EQ(read_bytes(data / "Clients.index").find("Old Name"), std::string::npos);
}

TEST_F(ClientSafetyCli, EditingABackupCopyChangesNoRecord) {
  add_record("AMiller", "AMiller", "Ann Miller");
  add_record("ALIAS2", "AMiller", "Ann Miller");
  // Both files are saved first and compared byte by byte afterwards: the copy names AMiller as its
  // client, so an edit could land in either one.
  const std::string original = read_bytes(data / "AMiller" / "CLIENT");
  const std::string copy = read_bytes(data / "ALIAS2" / "CLIENT");
  const auto r = run_cli(with_dir({"client", "edit", "ALIAS2", "--name", "Someone Else"}));
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_TRUE(r.out.empty()) << r.out;
  EXPECT_EQ(r.err, (data / "ALIAS2" / "CLIENT").string() +
                       ": holds the record of client AMiller but lies in the folder ALIAS2 (a copy); only the record "
                       "in the client's own folder is changed\n");
  EXPECT_EQ(read_bytes(data / "AMiller" / "CLIENT"), original);
  EXPECT_EQ(read_bytes(data / "ALIAS2" / "CLIENT"), copy);
}

TEST_F(ClientSafetyCli, ARecordThatCannotBePrintedIsStillSaidToBeWritten) {
  // Braces, so that run_command's own redirection does not replace this one.
  const auto r = run_command("{ " + quoted(PRAVEX_CLI) + " client add Fresh --name N --dob 1/1/2000 --sex F " +
                             "--install-dir " + quoted(dir.path().string()) + " > /dev/full; }");
  // Writes to /dev/full fail for lack of space, but by then the record is on disk. Exit code 1
  // therefore does not mean that nothing was created, and the message has to say so.
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.err.rfind("client Fresh was created, but its record could not be printed: ", 0), 0u) << r.err;
  EXPECT_TRUE(clients::GetClientFile(data / "Fresh"));
}

TEST(SettingsSafetyCli, ValueFilesOutsideTheSettingsFolderAreRefused) {
  test::TempDir dir;
  const auto root = dir / "Vantor";
  fs::create_directories(root / "Preferences" / "Settings");
  write_bytes(dir / "victim.txt", "a user's own file");
  using config::bytes_value;
  const auto entry = config::make_tuple({bytes_value("integer"), config::StreamValue(3), bytes_value("Count")});
  // A definition holds the value file's name, a title, the order of the settings, a dict and the
  // entries. Taken from Preferences/Settings, three steps up pass Preferences and Vantor and end
  // in dir, exactly where victim.txt lies.
  const auto def = config::make_tuple({bytes_value("..\\..\\..\\victim.txt"), bytes_value("Main"),
                                       config::make_list({bytes_value("Count")}), config::make_dict(),
                                       config::make_dict({{bytes_value("Count"), entry}})});
  write_bytes(root / "BIN" / "SETTINGS" / "prefdict.pkl",
              config::writeObjectStream(config::make_dict({{bytes_value("01main"), def}})));
  const auto r = run_cli({"settings", "--install-dir", root.string()});
  EXPECT_NE(r.err.find("value-file name '..\\..\\..\\victim.txt' is refused"), std::string::npos) << r.err;
  EXPECT_EQ(read_bytes(dir / "victim.txt"), "a user's own file");
}

}  // namespace
}  // namespace pravex
