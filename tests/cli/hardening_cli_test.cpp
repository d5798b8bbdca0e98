// pravex-cli on hostile or awkward inputs and outputs: FIFOs, a full output device,
// terminals, huge sparse recordings, large INI files, two tools at once.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "clients/client_index.hpp"
#include "clients/records.hpp"
#include "common/text.hpp"
#include "config/edict.hpp"
#include "rawfile/recording_builder.hpp"
#include "support/sanitizers.hpp"
#include "support/temp_dir.hpp"

namespace pravex {
namespace {

namespace fs = std::filesystem;
using test::run_cli;
using test::run_command;

TEST(HardeningCli, SpecialFilesAreRefusedWithTheirKind) {
  test::TempDir dir;
  const auto fifo = dir / "X.RAW";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  for (const char* command : {"info", "actions", "records", "dump", "ini"}) {
    SCOPED_TRACE(command);
    // `timeout` turns a reader that blocks on the FIFO into a failure instead of a hang.
    const auto r = run_command("timeout 20 " + test::cli_path() + " " + command + " '" + fifo.string() + "'");
    EXPECT_EQ(r.exit_code, 1) << r.err;
    EXPECT_NE(r.err.find("is a FIFO, not a regular file"), std::string::npos) << r.err;
  }
}

TEST(HardeningCli, FailedOutputWriteExitsWithOne) {
  test::TempDir dir;
  rawfile::RecordingBuilder b(110);
  b.date(733466).time_of_day(42934).rate(256);
  b.add_channel();
  for (std::uint32_t t = 0; t < 4000; ++t) b.key_record(0xF010, 256 * t, 0x71, 0);
  test::write_bytes(dir / "A.RAW", b.build().bytes);
  // Braces, so that run_command's own redirection does not replace this one.
  const auto r = run_command("{ " + test::cli_path() + " actions '" + (dir / "A.RAW").string() + "' > /dev/full; }");
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_NE(r.err.find("cannot write the output"), std::string::npos) << r.err;
}

// A first text mark with a line end and a terminal escape: byte for byte into a pipe,
// escaped on a terminal (`script` gives the tool a pseudo-terminal).
TEST(HardeningCli, ControlCharactersAreEscapedOnATerminalOnly) {
  test::TempDir dir;
  rawfile::RecordingBuilder b(110);
  b.date(733466).time_of_day(42934).rate(256);
  b.channel_samples(b.add_channel(), std::vector<std::int16_t>(256, 1));
  b.text_record(0xF000, 10, "x\n\x1b[2Jy");
  test::write_bytes(dir / "client" / "SMR" / "A.RAW", b.build().bytes);
  const auto piped = run_cli({"list", (dir / "client").string()});
  ASSERT_EQ(piped.exit_code, 0) << piped.err;
  EXPECT_NE(piped.out.find("x\n\x1b[2Jy"), std::string::npos);
  const auto tty =
      run_command("script -qec \"" + test::cli_path() + " list '" + (dir / "client").string() + "'\" /dev/null");
  ASSERT_EQ(tty.exit_code, 0) << tty.err;
  EXPECT_NE(tty.out.find("x\\x0a\\x1b[2Jy"), std::string::npos) << tty.out;
  EXPECT_EQ(tty.out.find('\x1b'), std::string::npos);
}

// ---- memory on a huge recording

// A recording of about 4 GB, nearly all of it a hole: its channel's chain runs through
// 16000 blocks 256 KiB apart, so a walk along it touches 16000 pages spread over the file.
void write_spread_recording(const fs::path& path) {
  rawfile::RecordingBuilder b(110);
  b.date(733466).time_of_day(42934).rate(256);
  const auto c = b.add_channel();
  b.data_block(c, std::vector<std::int16_t>(256, 1));
  b.text_record(0x4000, 0, "C3-A1");
  auto built = b.build();
  constexpr std::uint32_t kStart = 16u << 20, kStride = 256u << 10, kBlocks = 16000;
  built.poke_u32(built.data_blocks[0][0] + 10, kStart);
  test::write_bytes(path, built.bytes);
  const int fd = ::open(path.c_str(), O_WRONLY);
  ASSERT_GE(fd, 0);
  for (std::uint32_t k = 0; k < kBlocks; ++k) {
    std::string head;
    rawfile::DataBlockHeader block;
    block.BLOCKLENGTH = 14 + 512;
    block.NEXTBLOCK = k + 1 < kBlocks ? kStart + (k + 1) * kStride : 0;
    rawfile::put_data_block_header(head, block);
    ASSERT_EQ(::pwrite(fd, head.data(), head.size(), off_t{kStart} + off_t{k} * kStride), 14);
  }
  ASSERT_EQ(::ftruncate(fd, off_t{kStart} + off_t{kBlocks} * kStride + (off_t{1} << 20)), 0);
  ::close(fd);
}

struct ChildRun {
  int exit_code = -1;
  long peak_kib = 0;
};

// Runs pravex-cli with its output thrown away and returns its exit code and peak resident
// memory (its own, from wait4).
ChildRun run_measured(const std::vector<std::string>& args) {
  const pid_t pid = fork();
  if (pid == 0) {
    const int null = ::open("/dev/null", O_WRONLY);
    dup2(null, 1);
    dup2(null, 2);
    std::vector<char*> argv{const_cast<char*>(PRAVEX_CLI)};
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(PRAVEX_CLI, argv.data());
    _exit(127);
  }
  ChildRun run;
  int status = 0;
  struct rusage usage {};
  if (wait4(pid, &status, 0, &usage) == pid && WIFEXITED(status)) run.exit_code = WEXITSTATUS(status);
  run.peak_kib = usage.ru_maxrss;
  return run;
}

TEST(HardeningCli, HugeRecordingsAreReadInBoundedMemory) {
  PRAVEX_SKIP_UNDER_ASAN();
  test::TempDir dir;
  const auto file = dir / "client" / "SMR" / "BIG.RAW";
  write_spread_recording(file);
  ASSERT_GT(fs::file_size(file), std::uintmax_t{4'000'000'000});

  const auto info = run_cli({"info", file.string()});
  ASSERT_EQ(info.exit_code, 0) << info.err;
  EXPECT_NE(info.out.find("\"length\":4096256"), std::string::npos) << info.out;

  constexpr long kBoundKib = 48 * 1024;
  const std::vector<std::vector<std::string>> commands{{"info", file.string()},
                                                       {"records", file.string()},
                                                       {"actions", file.string()},
                                                       {"list", (dir / "client").string()},
                                                       {"dump", file.string()}};
  for (const auto& args : commands) {
    SCOPED_TRACE(args[0]);
    const auto run = run_measured(args);
    EXPECT_NE(run.exit_code, 127);
    EXPECT_LT(run.peak_kib, kBoundKib);
  }
}

// ---- output linear in the input

TEST(HardeningCli, IniWithTwoHundredThousandSectionsIsPrintedWhole) {
  test::TempDir dir;
  std::string ini;
  for (int i = 0; i < 200000; ++i) ini += "[s" + std::to_string(i) + "]\nk=" + std::to_string(i) + "\n";
  test::write_bytes(dir / "big.ini", ini);
  const auto r = run_cli({"ini", (dir / "big.ini").string()});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.out.rfind("{\"s0.k\":\"0\",\"s1.k\":\"1\",", 0), 0u);
  EXPECT_NE(r.out.find(",\"s199999.k\":\"199999\",\"__filename\":"), std::string::npos);
}

// ---- two client lists at once

TEST(HardeningCli, TwoClientListsAtOnceAgreeOnEveryGuid) {
  test::TempDir dir;
  const auto env = config::default_edict(dir.path());
  for (int i = 0; i < 30; ++i) {
    const std::string code = "c" + std::to_string(i);
    test::write_bytes(env.DATAPATH / code / "CLIENT",
                      "[client]\r\nclientid=" + code + "\r\nfullname=N" + code + "\r\n");
  }
  const std::string one = test::cli_path() + " clients --install-dir '" + dir.path().string() + "' > /dev/null";
  const auto r = run_command("(" + one + " & " + one + " & " + one + " & wait)");
  ASSERT_EQ(r.exit_code, 0) << r.err;
  const auto index = clients::detail::loadCdict(nullptr, env);
  ASSERT_EQ(index.size(), 30u);
  for (const auto& [code, entry] : index) {
    SCOPED_TRACE(code);
    const auto record = clients::GetClientFile(env.DATAPATH / code);
    ASSERT_TRUE(record);
    EXPECT_EQ(entry.guid, record->value_or("client.xguid", "none"));
  }
}

}  // namespace
}  // namespace pravex
