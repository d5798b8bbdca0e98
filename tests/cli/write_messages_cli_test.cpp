// The causes the commands give where a write or a read cannot be done: a client record
// that is there but unreadable, entries of a recordings folder that are no regular files,
// a full disk under `client add`.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "demo/demo.hpp"
#include "rawfile/recording_builder.hpp"
#include "support/temp_dir.hpp"

namespace pravex {
namespace {

namespace fs = std::filesystem;
using test::run_cli;

class WriteMessages : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto made = demo::make_demo_installation(dir / "Vantor", 1);
    ASSERT_TRUE(made) << made.error;
  }
  std::string install() const { return (dir / "Vantor").string(); }
  test::TempDir dir;
};

// "no client" only for a client that is not there; a record that cannot be read is named
// with its cause.
TEST_F(WriteMessages, ClientEditTellsAMissingClientFromAnUnreadableRecord) {
  const fs::path record = dir / "Vantor" / "CLIENTS" / "JDOE" / "CLIENT";
  ASSERT_TRUE(fs::exists(record));
  test::write_bytes(record, "[client]\r\nclientid=JDOE\r\ngarbage\r\n");
  const auto damaged = run_cli({"client", "edit", "--install-dir", install(), "--name", "X", "JDOE"});
  EXPECT_EQ(damaged.exit_code, 1);
  EXPECT_EQ(damaged.err, "the client's record cannot be read: " + record.string() + ": line 3: no '=' in 'garbage'\n");
  fs::remove(record);
  ASSERT_EQ(::mkfifo(record.c_str(), 0600), 0);
  const auto fifo = run_cli({"client", "edit", "--install-dir", install(), "--name", "X", "JDOE"});
  EXPECT_EQ(fifo.exit_code, 1);
  EXPECT_NE(fifo.err.find(record.string() + ": cannot be read"), std::string::npos) << fifo.err;
  const auto missing = run_cli({"client", "edit", "--install-dir", install(), "--name", "X", "NOBODY"});
  EXPECT_EQ(missing.exit_code, 1);
  EXPECT_EQ(missing.err, "no client: NOBODY\n");
}

// A disk that takes no more (a file size limit stands in for it): the cause is given, and
// the half-made client is gone.
TEST_F(WriteMessages, ClientAddOnAFullDiskGivesTheCause) {
  // The limit is the inner shell's alone: the message goes out through a pipe to a file
  // that may grow.
  const std::string inner = "trap '' XFSZ; ulimit -f 0; exec " + test::shell_quote(PRAVEX_CLI) +
                            " client add --install-dir " + test::shell_quote(install()) +
                            " --name 'Zed Zo' --dob 01/02/1990 --sex M ZZ1";
  const auto r = test::run_command("{ sh -c " + test::shell_quote(inner) + " 2>&1; echo \"rc=$?\"; } | cat");
  EXPECT_EQ(r.out.rfind("cannot write the client record in " + (dir / "Vantor" / "CLIENTS" / "ZZ1").string() + ": ", 0),
            0u)
      << r.out;
  EXPECT_NE(r.out.find("File too large\nrc=1\n"), std::string::npos) << r.out;
  EXPECT_FALSE(fs::exists(dir / "Vantor" / "CLIENTS" / "ZZ1"));
}

// A FIFO or a link to a device among the recordings would block or never end a read:
// `list --why` names each; the recordings beside them are listed.
TEST_F(WriteMessages, ListWhyNamesAFifoAndALinkToADevice) {
  const fs::path smr = dir / "Vantor" / "CLIENTS" / "JDOE" / "SMR";
  ASSERT_EQ(::mkfifo((smr / "FIFO.RAW").c_str(), 0600), 0);
  fs::create_symlink("/dev/zero", smr / "ZERO.RAW");
  fs::create_symlink(smr / "GONE", smr / "GONE.RAW");
  const auto r = run_cli({"list", "--why", (dir / "Vantor" / "CLIENTS" / "JDOE").string()});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_NE(r.err.find("list: left out: " + (smr / "FIFO.RAW").string() + ": is a FIFO, not a regular file"),
            std::string::npos)
      << r.err;
  EXPECT_NE(r.err.find("list: left out: " + (smr / "ZERO.RAW").string() + ": is a device, not a regular file"),
            std::string::npos)
      << r.err;
  EXPECT_NE(r.err.find("list: left out: " + (smr / "GONE.RAW").string() + ": is a symbolic link to nothing"),
            std::string::npos)
      << r.err;
  EXPECT_FALSE(r.out.empty());
}

}  // namespace
}  // namespace pravex
