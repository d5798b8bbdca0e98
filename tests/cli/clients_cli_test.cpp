/*
 * Checks the clients and guid commands through their exit codes, output and files. The client
 * tests build a CLIENTS folder by hand, and the first listing scans it and writes Clients.index;
 * later listings read that index, so the order of the runs inside a test matters. Problems with
 * single records or with the index go to stderr while the list is still printed. The guid tests
 * need no installation.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

#include "support/temp_dir.hpp"

namespace pravex::test {
namespace {

namespace fs = std::filesystem;

// The code column of the listing: padded with spaces to 32, while a longer code stays whole. Bob
// gets 29 spaces, and the expected lines then add one more before the name.
std::string pad(std::string code) {
  code.resize(std::max<std::size_t>(code.size(), 32), ' ');
  return code;
}

// Each class becomes a subfolder with a Stages.5 file in it, which is what makes the scan list it
// as a protocol. with_guid = false leaves the GUID for the scan to add.
void client(const fs::path& datapath, const std::string& folder, const std::string& code, const std::string& name,
            std::initializer_list<const char*> classes, bool with_guid = true) {
  std::string text = "[client]\r\nclientid=" + code + "\r\nfullname=" + name + "\r\n";
  if (with_guid) text += "xguid=28S5CW4SPH6WX0938MKQKAWDVU\r\n";
  write_bytes(datapath / folder / "CLIENT", text);
  for (const char* cls : classes) write_bytes(datapath / folder / cls / "Stages.5", "x");
}

TEST(ClientsCli, ListsFromIndexRebuildingItWhenMissing) {
  TempDir dir;
  const fs::path data = dir / "CLIENTS";
  client(data, "demo1", "demo1", "Pat Sample", {"SMR", "AT"});
  client(data, "Bob", "Bob", "Bob Builder", {}, false);
  client(data, ".sham", "sham", "Sham Person", {"EXP"});

  auto plain = run_cli({"clients", "--install-dir", dir.path().string()});
  ASSERT_EQ(plain.exit_code, 0) << plain.err;
  // The list is not in order of creation, and the client in .sham is left out unless --sham is
  // given.
  EXPECT_EQ(plain.out, pad("Bob") + " Bob Builder\n" + pad("demo1") + " Pat Sample\n");
  EXPECT_TRUE(fs::exists(data / "Clients.index"));
  // The scan gave Bob a GUID.
  EXPECT_NE(read_bytes(data / "Bob" / "CLIENT").find("xguid="), std::string::npos);

  auto protocols = run_cli({"clients", "--protocols", "--install-dir", dir.path().string()});
  ASSERT_EQ(protocols.exit_code, 0);
  // One line per client and class, the class padded to four characters plus a space. Bob has no
  // class and so no line.
  EXPECT_EQ(protocols.out, "SMR  " + pad("demo1") + " Pat Sample\nAT   " + pad("demo1") + " Pat Sample\n");

  // The existing index is used as it is, even when folders changed.
  client(data, "later", "later", "Later", {});
  EXPECT_EQ(run_cli({"clients", "--install-dir", dir.path().string()}).out, plain.out);

  auto sham = run_cli({"clients", "--sham", "--protocols", "--install-dir", dir.path().string()});
  ASSERT_EQ(sham.exit_code, 0);
  EXPECT_EQ(sham.out, "EXP  " + pad("sham") + " Sham Person\n");
}

TEST(ClientsCli, LeftOutRecordsAndUnwritableIndexAreNamed) {
  TempDir dir;
  const fs::path data = dir / "CLIENTS";
  client(data, "demo1", "demo1", "Pat Sample", {"SMR"});
  write_bytes(data / "bad" / "CLIENT", "[client]\r\nclientid=bad\r\noops\r\n");
  fs::create_directories(data / "Clients.indexWORK" / "x");  // the index cannot be written
  auto r = run_cli({"clients", "--install-dir", dir.path().string()});
  EXPECT_EQ(r.exit_code, 0) << "the list is still shown";
  EXPECT_EQ(r.out, pad("demo1") + " Pat Sample\n");
  EXPECT_NE(r.err.find("clients: left out: " + (data / "bad" / "CLIENT").string() + ": line 3: no '=' in 'oops'"),
            std::string::npos)
      << r.err;
  EXPECT_NE(r.err.find("clients: " + (data / "Clients.index").string() + ": the client index cannot be written: "),
            std::string::npos)
      << r.err;
}

TEST(ClientsCli, MissingFolders) {
  TempDir dir;
  auto none = run_cli({"clients", "--install-dir", (dir / "nothing").string()});
  EXPECT_EQ(none.exit_code, 1);
  EXPECT_FALSE(none.err.empty());
  // Here the installation folder exists but has no CLIENTS in it, which fails just as a missing
  // installation does.
  auto nodata = run_cli({"clients", "--install-dir", dir.path().string()});
  EXPECT_EQ(nodata.exit_code, 1);
  EXPECT_EQ(run_cli({"clients", "--bogus"}).exit_code, 2);
}

TEST(GuidCli, NewCompressExpand) {
  auto made = run_cli({"guid", "new"});
  ASSERT_EQ(made.exit_code, 0);
  EXPECT_TRUE(std::regex_match(made.out, std::regex("\\{[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}\\}\n")));

  auto compressed = run_cli({"guid", "compress", "{12345678-9abc-4def-8123-456789abcdef}"});
  EXPECT_EQ(compressed.exit_code, 0);
  // The 32 hex digits, lower case on input, become 26 characters; expanding them gives the same
  // GUID in upper case with braces.
  EXPECT_EQ(compressed.out, "28S5CW4SPH6WX0938MKQKAWDVU\n");
  auto expanded = run_cli({"guid", "expand", "28S5CW4SPH6WX0938MKQKAWDVU"});
  EXPECT_EQ(expanded.exit_code, 0);
  EXPECT_EQ(expanded.out, "{12345678-9ABC-4DEF-8123-456789ABCDEF}\n");

  auto short_text = run_cli({"guid", "compress", "1234"});
  EXPECT_EQ(short_text.exit_code, 1);
  EXPECT_EQ(short_text.out, "");
  EXPECT_NE(short_text.err, "");
  EXPECT_EQ(run_cli({"guid", "expand", "nonsense"}).exit_code, 1);
  EXPECT_EQ(run_cli({"guid", "compress"}).exit_code, 2);
  EXPECT_EQ(run_cli({"guid"}).exit_code, 2);
}

}  // namespace
}  // namespace pravex::test
