// pravex-cli tells a failure as a failure: empty arguments are usage errors, a refusal
// names its real cause, inputs built to exhaust memory are refused in bounded memory,
// and memory that runs out all the same ends in one line, never an abort.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "config/edict.hpp"
#include "rawfile/recording_builder.hpp"
#include "support/sanitizers.hpp"
#include "support/temp_dir.hpp"

namespace pravex {
namespace {

namespace fs = std::filesystem;
using test::run_cli;
using test::run_command;

constexpr std::size_t kMiB = std::size_t{1} << 20;
// Room for a batch export's workers and small recordings, not for a listing of millions of events.
constexpr std::size_t kExportLimit = 400 * kMiB;

// pravex-cli in a child whose address space is limited to `limit` bytes (setrlimit), so
// that an input that needs more memory than that fails inside the child.  The exit code
// is -1 when the child died of a signal (an abort).  With `discard_out` its standard
// output goes nowhere (an output far larger than the test needs to keep).
test::CommandResult run_limited(const std::vector<std::string>& args, std::size_t limit, bool discard_out = false) {
  test::TempDir scratch;
  const auto out = scratch / "out", err = scratch / "err";
  const pid_t pid = fork();
  if (pid == 0) {
    const int o = discard_out ? ::open("/dev/null", O_WRONLY) : ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int e = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(o, 1);
    dup2(e, 2);
    const struct rlimit cap { limit, limit };
    if (!test::kAddressSanitizer) setrlimit(RLIMIT_AS, &cap);  // the tests of the limit itself skip there
    std::vector<char*> argv{const_cast<char*>(PRAVEX_CLI)};
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(PRAVEX_CLI, argv.data());
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  test::CommandResult r;
  r.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  if (!discard_out) r.out = test::read_bytes(out);
  r.err = test::read_bytes(err);
  return r;
}

// A recording of `records` control records (mark events), with one channel.
std::string marks_recording(std::size_t records) {
  rawfile::RecordingBuilder b(110);
  b.date(733466).time_of_day(42934).rate(256);
  b.channel_samples(b.add_channel(), std::vector<std::int16_t>(512, 1));
  b.records_per_block(2000).reserve_records(records);
  for (std::size_t i = 0; i < records; ++i) b.number_record(0xF120, static_cast<std::uint32_t>(i), 0);
  return b.build().bytes;
}

std::string small_recording() {
  rawfile::RecordingBuilder b(110);
  b.date(733466).time_of_day(42934).rate(256);
  b.channel_samples(b.add_channel(), std::vector<std::int16_t>(512, 1));
  b.number_record(0xF100, 10, 0).number_record(0xF120, 20, 0).number_record(0xF110, 30, 0);
  return b.build().bytes;
}

std::size_t lines_of(const std::string& text) {
  return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

TEST(ReliabilityCli, EmptyPathsAndCodesAreUsageErrors) {
  test::TempDir dir;
  test::write_bytes(dir / "A.RAW", small_recording());
  const std::string raw = (dir / "A.RAW").string();
  const std::string install = dir.path().string();
  const std::vector<std::vector<std::string>> cases{
      {"export", "--install-dir", install, "--out", ""},
      {"export", "--install-dir", install, "--client", "", "--out", (dir / "out").string()},
      {"export", "--install-dir", "", "--out", (dir / "out").string()},
      {"actions", "--save", "", raw},
      {"actions", "--options", "--install-dir", "", raw},
      {"actions", ""},
      {"info", ""},
      {"records", ""},
      {"ini", ""},
      {"dump", ""},
      {"dump", "--folder", ""},
      {"list", ""},
      {"list", "--pcode", "", install},
      {"settings", "--install-dir", ""},
      {"clients", "--install-dir", ""},
      {"client", "add", "", "--name", "N", "--dob", "01/02/1990", "--sex", "F", "--install-dir", install},
      {"client", "edit", "AB", "--name", "N", "--install-dir", ""},
      {"demo", ""},
  };
  // Run in an empty folder: an empty path must not stand for it.
  const test::TempDir cwd;
  for (const auto& args : cases) {
    std::string line = "cd '" + cwd.path().string() + "' && '" + test::cli_path() + "'";
    std::string shown;
    for (const auto& a : args) {
      line += " '" + a + "'";
      shown += a.empty() ? " \"\"" : " " + a;
    }
    SCOPED_TRACE(shown);
    const auto r = run_command(line);
    EXPECT_EQ(r.exit_code, 2) << r.err;
    EXPECT_NE(r.err.find("must not be empty"), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_TRUE(fs::is_empty(cwd.path()));
  }
}

TEST(ReliabilityCli, EveryFormatNamesTheRealCause) {
  test::TempDir dir;
  fs::create_directories(dir / "folder.RAW");
  test::write_bytes(dir / "junk.RAW", "junk");
  std::string cut = small_recording();
  cut.resize(cut.size() - 3);
  test::write_bytes(dir / "cut.RAW", cut);
  struct Case {
    const char* file;
    std::string cause;
  };
  const Case cases[] = {
      {"folder.RAW", "folder.RAW: is not a regular file"},
      {"junk.RAW", "junk.RAW: the file holds 4 bytes, fewer than the 270 of a recording header"},
      {"cut.RAW", "cut.RAW: control record at byte "},
      {"missing.RAW", "missing.RAW: does not exist"},
  };
  for (const auto& c : cases) {
    for (const char* format : {"txt", "csv", "json"}) {
      SCOPED_TRACE(std::string(c.file) + " as " + format);
      const auto r = run_cli({"actions", "--format", format, (dir / c.file).string()});
      EXPECT_EQ(r.exit_code, 1);
      EXPECT_EQ(r.out, "") << "nothing is printed for a recording that gives no listing";
      EXPECT_NE(r.err.find(c.cause), std::string::npos) << r.err;
      EXPECT_EQ(lines_of(r.err), 1u) << r.err;
    }
  }
}

TEST(ReliabilityCli, DumpOfADamagedRecordingFailsWithTheCause) {
  test::TempDir dir;
  std::string cut = small_recording();
  cut.resize(cut.size() - 3);
  test::write_bytes(dir / "cut.RAW", cut);
  const auto r = run_cli({"dump", (dir / "cut.RAW").string()});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_NE(r.err.find("dump: " + (dir / "cut.RAW").string() + ": control record at byte "), std::string::npos)
      << r.err;
  // The headers are still shown: they are where the damage is looked for.
  EXPECT_NE(r.out.find("RawHeader"), std::string::npos) << r.out;

  test::write_bytes(dir / "good.RAW", small_recording());
  const auto good = run_cli({"dump", (dir / "good.RAW").string()});
  EXPECT_EQ(good.exit_code, 0) << good.err;
  EXPECT_EQ(good.err, "");
}

TEST(ReliabilityCli, ActionsOptionsNeedsAnInstallationAndAReadableOptionsFile) {
  test::TempDir dir;
  test::write_bytes(dir / "A.RAW", small_recording());
  const std::string raw = (dir / "A.RAW").string();

  const auto missing = run_cli({"actions", "--options", "--install-dir", (dir / "nowhere").string(), raw});
  EXPECT_EQ(missing.exit_code, 1);
  EXPECT_NE(missing.err.find("is no installation of the suite"), std::string::npos) << missing.err;
  EXPECT_EQ(missing.out, "");

  const fs::path install = dir / "install";
  const auto env = config::default_edict(install);
  fs::create_directories(env.DATAPATH);
  fs::create_directories(env.PROGRAMPATH / "Utilities");
  // A fresh installation without an options file takes the defaults.
  const auto fresh = run_cli({"actions", "--options", "--install-dir", install.string(), raw});
  EXPECT_EQ(fresh.exit_code, 0) << fresh.err;
  EXPECT_EQ(lines_of(fresh.out), 3u);

  test::write_bytes(env.PROGRAMPATH / "Utilities" / "pravex.ini", "garbage without a section\n");
  const auto garbage = run_cli({"actions", "--options", "--install-dir", install.string(), raw});
  EXPECT_EQ(garbage.exit_code, 1);
  EXPECT_NE(garbage.err.find("pravex.ini: line 1:"), std::string::npos) << garbage.err;
  EXPECT_EQ(garbage.out, "");
}

// ---- bounded memory

// Address space for a child: enough for the program and a recording read whole, far too
// little for a document 30 times the recording's size.
constexpr std::size_t kChildLimit = 256 * kMiB;

TEST(ReliabilityCli, RecordsAndRowsAreStreamedInFlatMemory) {
  PRAVEX_SKIP_UNDER_ASAN();
  test::TempDir dir;
  const auto raw = dir / "LONG.RAW";
  test::write_bytes(raw, marks_recording(1'000'000));  // 16 MB of control records
  ASSERT_GT(fs::file_size(raw), 16 * 1000 * 1000u);
  const std::vector<std::vector<std::string>> commands{{"records", raw.string()},
                                                       {"actions", "--format", "json", raw.string()},
                                                       {"actions", "--format", "csv", raw.string()}};
  for (const auto& args : commands) {
    SCOPED_TRACE(args.back() == raw.string() ? args[0] + " " + args[args.size() - 2] : args[0]);
    const auto r = run_limited(args, kChildLimit);
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_GT(r.out.size(), 30'000'000u);  // a document about twice the recording's size
  }
  // The streamed forms are the documents they were: a sample of each.
  const auto records = run_limited({"records", raw.string()}, kChildLimit);
  EXPECT_EQ(records.out.rfind("{\"status\":0,\"records\":[{\"size\":16,\"code\":61728,\"time\":0,\"payload\":\"", 0),
            0u);
  EXPECT_TRUE(records.out.ends_with("\"}]}\n"));
}

TEST(ReliabilityCli, RecordsOfADamagedRecordingStayAnEmptyList) {
  test::TempDir dir;
  std::string cut = small_recording();
  cut.resize(cut.size() - 3);
  test::write_bytes(dir / "cut.RAW", cut);
  const auto r = run_cli({"records", (dir / "cut.RAW").string()});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.out, "{\"status\":256,\"records\":[]}\n");
  EXPECT_NE(r.err.find("cut.RAW: control record at byte "), std::string::npos) << r.err;
}

// Small INI files built to expand: a DEFAULT of large options under many empty sections,
// which a copy per section would turn into gigabytes.
std::string default_bomb(int options, int sections) {
  std::string ini = "[DEFAULT]\n";
  for (int i = 0; i < options; ++i) ini += "o" + std::to_string(i) + "=" + std::string(1000, 'x') + "\n";
  for (int i = 0; i < sections; ++i) ini += "[s" + std::to_string(i) + "]\n";
  return ini;
}

// The DEFAULT options are looked up, not copied, and the object is printed as it is read:
// 80 KB whose 150 MB of JSON would not fit the child's 96 MiB print in full.
TEST(ReliabilityCli, IniExpansionBombsPrintInBoundedMemory) {
  PRAVEX_SKIP_UNDER_ASAN();
  test::TempDir dir;
  const std::string text = default_bomb(50, 3000);
  ASSERT_LT(text.size(), 90'000u);
  test::write_bytes(dir / "bomb.ini", text);
  const auto r = run_limited({"ini", (dir / "bomb.ini").string()}, 96 * kMiB, true);
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.err, "");
  // The same shape at a sane size, every section with its DEFAULT options.
  test::write_bytes(dir / "fine.ini", default_bomb(3, 20));
  const auto fine = run_cli({"ini", (dir / "fine.ini").string()});
  ASSERT_EQ(fine.exit_code, 0) << fine.err;
  EXPECT_NE(fine.out.find("\"s19.o2\":\"" + std::string(1000, 'x') + "\""), std::string::npos);
  EXPECT_EQ(fine.out.rfind("{\"s0.o0\":", 0), 0u) << fine.out.substr(0, 100);
  EXPECT_EQ(fine.out.substr(fine.out.size() - 3), "\"}\n");
}

TEST(ReliabilityCli, HugeIniFilesAreRefusedBeforeTheyAreRead) {
  test::TempDir dir;
  const auto sparse = dir / "huge.ini";
  {
    const int fd = ::open(sparse.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ftruncate(fd, off_t{1} << 30), 0);  // 1 GiB, a hole
    ::close(fd);
  }
  const auto r = run_limited({"ini", sparse.string()}, kChildLimit);
  EXPECT_EQ(r.exit_code, 1) << r.err;
  EXPECT_NE(r.err.find("holds 1073741824 bytes, more than the 4 MiB such a file may hold"), std::string::npos) << r.err;
  EXPECT_LT(r.err.size(), 400u);
}

TEST(ReliabilityCli, AMillionBadLinesGiveOneShortMessage) {
  test::TempDir dir;
  std::string ini = "[s]\n";
  for (int i = 0; i < 1'000'000; ++i) ini += "x\n";
  ini += std::string(100'000, 'y') + "\n";
  test::write_bytes(dir / "bad.ini", ini);
  const auto r = run_cli({"ini", (dir / "bad.ini").string()});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(lines_of(r.err), 1u);
  EXPECT_LT(r.err.size(), 1000u) << r.err.substr(0, 1000);
  EXPECT_NE(r.err.find("line 2: no '=' in 'x'"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("999996 more bad lines"), std::string::npos) << r.err;
}

TEST(ReliabilityCli, MemoryThatRunsOutEndsInOneLine) {
  PRAVEX_SKIP_UNDER_ASAN();
  test::TempDir dir;
  const auto raw = dir / "MARKS.RAW";
  // Two million marks, whose action listing is made whole before it is shown.
  test::write_bytes(raw, marks_recording(2'000'000));
  const auto r = run_limited({"actions", raw.string()}, 112 * kMiB);
  EXPECT_EQ(r.exit_code, 1) << "an abort gives -1: " << r.err;
  EXPECT_EQ(r.err, "pravex-cli: out of memory reading " + raw.string() + "\n");
}

// Memory that runs out on a worker thread of a batch export costs that recording alone:
// one line names it, the other recordings are written, and the batch fails (exit 1), as
// the one-recording path does; never an abort.
TEST(ReliabilityCli, MemoryThatRunsOutInAnExportWorkerLeavesOneRecordingOut) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer's shadow memory does not fit an address-space limit";
#endif
  test::TempDir dir;
  const auto install = dir / "Vantor";
  const auto folder = install / "CLIENTS" / "BIG" / "SMR";
  fs::create_directories(folder);
  for (int i = 0; i < 7; ++i) test::write_bytes(folder / ("2401220" + std::to_string(i) + ".RAW"), small_recording());
  const auto big = folder / "24012299.RAW";
  test::write_bytes(big, marks_recording(6'000'000));
  // Two workers, whatever the machine's processor count: with one worker per processor,
  // the small recordings exported beside the big one share its address-space limit too.
  const auto r = run_limited(
      {"export", "--install-dir", install.string(), "--out", (dir / "out").string(), "--jobs", "2"}, kExportLimit);
  EXPECT_EQ(r.exit_code, 1) << "an abort gives -1: " << r.err;
  EXPECT_NE(r.out.find("7 written, 1 left out"), std::string::npos) << r.out << r.err;
  EXPECT_NE(r.err.find("left out: " + big.string() + ": out of memory"), std::string::npos) << r.out << r.err;
  std::size_t written = 0;
  for (const auto& e : fs::recursive_directory_iterator(dir / "out")) written += e.is_regular_file() ? 1 : 0;
  EXPECT_EQ(written, 7u);
}

// Client records that cannot be taken leave their client out with a line saying why, and
// the others are listed; none is read beyond the size of a real record.
TEST(ReliabilityCli, UnusableClientRecordsAreLeftOutWithTheirCause) {
  test::TempDir dir;
  const auto env = config::default_edict(dir.path());
  auto record = [](const std::string& code) {
    return "[client]\r\nclientid=" + code + "\r\nfullname=N" + code + "\r\nxguid=Unknown\r\n";
  };
  test::write_bytes(env.DATAPATH / "GOOD" / "CLIENT", record("GOOD"));
  fs::create_directories(env.DATAPATH / "FOLDER" / "CLIENT");
  fs::create_directories(env.DATAPATH / "FIFO");
  ASSERT_EQ(mkfifo((env.DATAPATH / "FIFO" / "CLIENT").c_str(), 0600), 0);
  test::write_bytes(env.DATAPATH / "BOMB" / "CLIENT", record("BOMB") + default_bomb(200, 20000));
  fs::create_directories(env.DATAPATH / "HUGE");
  {
    const int fd = ::open((env.DATAPATH / "HUGE" / "CLIENT").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::pwrite(fd, "[client]\n", 9, 0), 9);
    ASSERT_EQ(::ftruncate(fd, off_t{5} << 30), 0);  // 5 GiB, nearly all a hole
    ::close(fd);
  }
  const auto r = run_limited({"clients", "--install-dir", dir.path().string()}, kChildLimit);
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_NE(r.out.find("GOOD"), std::string::npos) << r.out;
  // A record of many sections under a large DEFAULT is read in bounded memory and listed.
  EXPECT_NE(r.out.find("BOMB"), std::string::npos) << r.out;
  EXPECT_EQ(lines_of(r.out), 2u) << r.out;
  const std::vector<std::string> causes{
      "clients: left out: " + (env.DATAPATH / "FOLDER" / "CLIENT").string() + ": is a folder, not a regular file",
      "clients: left out: " + (env.DATAPATH / "FIFO" / "CLIENT").string() + ": is a FIFO, not a regular file",
      "clients: left out: " + (env.DATAPATH / "HUGE" / "CLIENT").string() + ": holds 5368709120 bytes, more than"};
  for (const auto& cause : causes) EXPECT_NE(r.err.find(cause), std::string::npos) << cause << "\n" << r.err;
  EXPECT_EQ(r.err.find("BOMB"), std::string::npos) << r.err;

  // A client added beside it: the index rebuilt over every record, no abort.
  const auto added = run_limited({"client", "add", "NEW1", "--name", "New One", "--dob", "1/2/2000", "--sex", "F",
                                  "--install-dir", dir.path().string()},
                                 kChildLimit);
  EXPECT_EQ(added.exit_code, 0) << added.err;
  const auto listed = run_limited({"clients", "--install-dir", dir.path().string()}, kChildLimit);
  EXPECT_EQ(listed.exit_code, 0) << listed.err;
  EXPECT_NE(listed.out.find("NEW1"), std::string::npos) << listed.out;
  EXPECT_NE(listed.out.find("BOMB"), std::string::npos) << listed.out;
}

// ---- names from the disk on a terminal

TEST(ReliabilityCli, ExportEscapesFileNamesOnATerminal) {
  test::TempDir dir;
  const fs::path install = dir / "install";
  const auto env = config::default_edict(install);
  fs::create_directories(env.PROGRAMPATH / "BIN");
  const std::string odd = "x\x1b[2Jy\n.RAW";
  test::write_bytes(env.RAWPATH / "AB" / "SMR" / odd, "junk");
  test::write_bytes(env.RAWPATH / "AB" / "SMR" / "GOOD.RAW", small_recording());
  const std::string command =
      test::cli_path() + " export --install-dir '" + install.string() + "' --out '" + (dir / "out").string() + "'";
  const auto tty = run_command("script -qec \"" + command + "\" /dev/null");
  EXPECT_EQ(tty.out.find('\x1b'), std::string::npos) << tty.out;
  EXPECT_NE(tty.out.find("x\\x1b[2Jy\\x0a.RAW"), std::string::npos) << tty.out;
  EXPECT_NE(tty.out.find("left out: "), std::string::npos) << tty.out;
  // Into a pipe the bytes stay as they are, for scripts.
  const auto piped = run_command(command);
  EXPECT_EQ(piped.exit_code, 1);
  EXPECT_NE(piped.err.find(odd), std::string::npos) << piped.err;
}

}  // namespace
}  // namespace pravex
