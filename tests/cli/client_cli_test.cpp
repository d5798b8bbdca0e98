// pravex-cli client add|edit: the same table of codes and dates as the core rules and the
// creation dialog, through the command line.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "config/edict.hpp"
#include "support/client_cases.hpp"
#include "support/temp_dir.hpp"

namespace pravex::test {
namespace {

namespace fs = std::filesystem;

// Runs pravex-cli against an installation in a temporary folder that already holds one client,
// ABC. Results are checked by exit code, by output text and by the files left under data.
class ClientCli : public ::testing::Test {
 protected:
  // data is initialised from dir, so dir must stay declared first: members are built in
  // declaration order, whatever the initialiser list says.
  ClientCli() : data(config::default_edict(dir.path()).DATAPATH) {
    write_bytes(data / std::string(kExistingClient) / "CLIENT",
                "[client]\r\nclientid=ABC\r\nfullname=Existing Person\r\ndateofbirth=3/7/1990\r\n"
                "biologicalsex=F\r\nxguid=28S5CW4SPH6WX0938MKQKAWDVU\r\n");
  }
  // The defaults are valid values, so when a test passes one odd argument, a refusal comes from
  // that argument. The sex is fixed to F; another value needs a direct run_cli.
  CommandResult add(std::string code, std::string dob = "1/1/2000", std::string name = "Pat Sample") {
    return run_cli(
        {"client", "add", code, "--name", name, "--dob", dob, "--sex", "F", "--install-dir", dir.path().string()});
  }
  TempDir dir;
  fs::path data;
};

TEST_F(ClientCli, CodeTable) {
  // The rows share one data folder, so a code accepted by one row is already taken for the rows
  // after it. Reordering the table can change results.
  for (const auto& c : kCodeCases) {
    const auto r = add(std::string(c.typed));
    if (c.typed.empty()) {  // an empty argument is a usage error on the command line
      EXPECT_EQ(r.exit_code, 2) << r.err;
      continue;
    }
    EXPECT_EQ(r.exit_code, c.accepted ? 0 : 1) << c.typed << ": " << r.err;
    EXPECT_EQ(r.err, c.accepted ? std::string() : std::string(c.message) + "\n") << c.typed;
    EXPECT_EQ(r.out.empty(), !c.accepted) << c.typed;
  }
  EXPECT_TRUE(fs::exists(data / "abc2" / "CLIENT"));  // trimmed
}

TEST_F(ClientCli, DateTable) {
  int n = 0;
  for (const auto& c : kDateCases) {
    // A new code per row (d0, d1, ...) keeps a duplicate code from being the reason for a refusal.
    // A refused date must also leave no client folder behind.
    const std::string code = "d" + std::to_string(n++);
    const auto r = add(code, std::string(c.text));
    EXPECT_EQ(r.exit_code, c.accepted ? 0 : 1) << c.text << ": " << r.err;
    EXPECT_EQ(r.err, c.accepted ? std::string() : std::string(c.message) + "\n") << c.text;
    EXPECT_EQ(fs::exists(data / code), c.accepted) << c.text;
  }
}

TEST_F(ClientCli, AddPrintsTheRecordAndTheListShowsIt) {
  // 2000 is a leap year, so February 29 exists. The name checks two more things: an equals sign
  // inside a value survives the key=value file, and ë and ü pass through the command line and JSON
  // as UTF-8 but lie on disk as the Latin-1 bytes eb and fc.
  const auto r = add("Newbie", "2/29/2000", "Zo\xc3\xab = M\xc3\xbcller");
  ASSERT_EQ(r.exit_code, 0) << r.err;
  const auto json = nlohmann::json::parse(r.out);
  EXPECT_EQ(json["client.clientid"], "Newbie");
  EXPECT_EQ(json["client.fullname"], "Zo\xc3\xab = M\xc3\xbcller");
  EXPECT_EQ(json["client.dateofbirth"], "2/29/2000");
  EXPECT_EQ(json["client.biologicalsex"], "F");
  EXPECT_EQ(json["Info.OriginDate"], "yyyymmdd");
  // The GUID is made for the new client, so only the length of its compressed form is known
  // beforehand.
  EXPECT_EQ(json["client.xguid"].get<std::string>().size(), 26u);
  EXPECT_EQ(read_bytes(data / "Newbie" / "CLIENT").find("fullname=Zo\xeb = M\xfcller\r\n") != std::string::npos, true);
  const auto list = run_cli({"clients", "--install-dir", dir.path().string()});
  EXPECT_NE(list.out.find("Newbie"), std::string::npos);
}

TEST_F(ClientCli, BadNamesAndSex) {
  // CLIENT is a Latin-1 file with one key per line, so a character outside Latin-1 has no byte
  // there and a line break would end the value early.
  EXPECT_EQ(add("x1", "1/1/2000", "\xe4\xb8\xad").err, "full name holds characters outside Latin-1: \xe4\xb8\xad\n");
  EXPECT_EQ(add("x2", "1/1/2000", "Ann\nLee").err, "full name holds a line break\n");
  const auto sex = run_cli(
      {"client", "add", "x3", "--name", "N", "--dob", "1/1/2000", "--sex", "Q", "--install-dir", dir.path().string()});
  EXPECT_EQ(sex.exit_code, 1);
  EXPECT_EQ(sex.err, "biological sex must be M or F: Q\n");
  EXPECT_FALSE(fs::exists(data / "x1"));
  EXPECT_FALSE(fs::exists(data / "x2"));
  EXPECT_FALSE(fs::exists(data / "x3"));
  const auto missing = run_cli({"client", "add", "x4", "--name", "N", "--dob", "1/1/2000", "--sex", "M",
                                "--install-dir", (dir / "nowhere").string()});
  EXPECT_EQ(missing.exit_code, 1);
}

TEST_F(ClientCli, EditChangesOnlyWhatIsGiven) {
  // abc finds ABC because case is ignored, and the record keeps the spelling of the code it was
  // stored with.
  const auto r = run_cli({"client", "edit", "abc", "--name", "New Name", "--install-dir", dir.path().string()});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  const auto json = nlohmann::json::parse(r.out);
  EXPECT_EQ(json["client.clientid"], "ABC");
  EXPECT_EQ(json["client.fullname"], "New Name");
  EXPECT_EQ(json["client.dateofbirth"], "3/7/1990");
  EXPECT_EQ(json["client.biologicalsex"], "F");
  EXPECT_EQ(json["client.xguid"], "28S5CW4SPH6WX0938MKQKAWDVU");
  EXPECT_TRUE(fs::exists(data / "Clients.index"));  // rebuilt at once
  const auto list = run_cli({"clients", "--install-dir", dir.path().string()});
  EXPECT_NE(list.out.find("New Name"), std::string::npos);

  const auto bad = run_cli({"client", "edit", "ABC", "--dob", "2/30/2001", "--install-dir", dir.path().string()});
  EXPECT_EQ(bad.exit_code, 1);
  EXPECT_EQ(bad.err, "not a calendar date: 2/30/2001\n");
  const auto none = run_cli({"client", "edit", "nobody", "--sex", "M", "--install-dir", dir.path().string()});
  EXPECT_EQ(none.exit_code, 1);
  EXPECT_EQ(none.err, "no client: nobody\n");
  // The refused edits above must not block the client: a later edit still succeeds and reaches the
  // file.
  EXPECT_EQ(run_cli({"client", "edit", "ABC", "--sex", "M", "--install-dir", dir.path().string()}).exit_code, 0);
  EXPECT_NE(read_bytes(data / "ABC" / "CLIENT").find("biologicalsex=M\r\n"), std::string::npos);
}

}  // namespace
}  // namespace pravex::test
