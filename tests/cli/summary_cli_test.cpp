// pravex-cli summary: figures of given recordings and of a client's sessions.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "demo/demo.hpp"
#include "rawfile/action_code.hpp"
#include "rawfile/recording_builder.hpp"
#include "signal/bands.hpp"
#include "support/temp_dir.hpp"

namespace pravex {
namespace {

namespace fs = std::filesystem;
using test::run_cli;

// One demo installation serves the whole suite, built once because the tests only read it.
// Recordings that a test makes go beside the "demo" folder, not into it, so the count of
// recordings under CLIENTS stays what the setup left.
class SummaryCli : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new test::TempDir;
    const auto made = demo::make_demo_installation(dir_->path() / "demo", 1);
    ASSERT_TRUE(made) << made.error;
    // 300 equal bytes stand in JDOE's folder as a damaged recording. Runs over JDOE or over the
    // whole installation therefore exit with 1, while a run over RPATEL alone still exits with 0.
    test::write_bytes(dir_->path() / "demo/CLIENTS/JDOE/SMR/99123101.RAW", std::string(300, '\x07'));
  }
  static void TearDownTestSuite() { delete dir_; }
  static fs::path install() { return dir_->path() / "demo"; }
  // Gives a flat recording of 90 s at any nonzero rate: 256 makes 23040 samples, 250 makes 22500.
  // A rate of 0 leaves the channel without samples, yet the file is still written, which the
  // failure test relies on.
  static std::string write(const char* name, std::uint16_t rate) {
    rawfile::RecordingBuilder b;
    b.rate(rate).date(2024, 5, 6).time_of_day(3600);
    b.channel_samples(b.add_channel(), std::vector<std::int16_t>(rate * 90u, 0), 4096);
    const auto event = [&](rawfile::ActionKind kind, std::uint32_t seconds) {
      // Record times count 256ths of a second whatever the sample rate, so 30 s is 7680 in both
      // the 256 and the 250 recording.
      b.number_record(rawfile::make_code(rawfile::ActionGroup::event, kind, 0), seconds * 256, 0);
    };
    // One feedback period from 0 to 30 s with one reward in it, which makes 1 / 0.5 min = 2
    // rewards per minute.
    event(rawfile::ActionKind::feedback_start, 0);
    event(rawfile::ActionKind::reward, 10);
    event(rawfile::ActionKind::feedback_pause, 30);
    // Set once and never changed, so the first, last, lowest and highest threshold are all 12.5.
    b.double_record(rawfile::make_code(rawfile::ActionGroup::threshold, rawfile::ActionKind::set, 1), 0, 12.5);
    const fs::path path = dir_->path() / name;
    EXPECT_TRUE(b.write(path));
    return path.string();
  }
  static test::TempDir* dir_;
};
test::TempDir* SummaryCli::dir_ = nullptr;

// The client is asked for in lower case and must still be found as JDOE. The damaged recording
// turns the exit code to 1, but the readable sessions are printed all the same.
TEST_F(SummaryCli, ClientSessionsInStartOrderWithTheDamagedOneNamed) {
  const auto r = run_cli({"summary", "--install-dir", install().string(), "--client", "jdoe", "--format", "json"});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_NE(r.err.find("summary: "), std::string::npos);
  EXPECT_NE(r.err.find("99123101.RAW: "), std::string::npos) << r.err;
  const auto json = nlohmann::json::parse(r.out);
  ASSERT_GE(json.size(), 2u);
  // Start times are ISO text of fixed width, so comparing them as strings compares them in time.
  // The comparison is strict: two sessions with the same start would fail here.
  for (std::size_t i = 1; i < json.size(); ++i)
    EXPECT_LT(json[i - 1]["start"].get<std::string>(), json[i]["start"].get<std::string>());
  for (const auto& s : json) {
    EXPECT_NE(s["file"].get<std::string>().find("JDOE"), std::string::npos);
    EXPECT_GT(s["rewards"].get<int>(), 0);
    EXPECT_FALSE(s["thresholds"].empty());
  }
}

TEST_F(SummaryCli, GivenRecordingsAsCsvAndTable) {
  const std::string a = write("a.RAW", 256), b = write("b.RAW", 250);
  const auto csv = run_cli({"summary", "--format", "csv", a, b});
  EXPECT_EQ(csv.exit_code, 0) << csv.err;
  // The whole output is compared byte for byte, so a new, renamed or moved column, or another line
  // end, fails the test. The 3600 s given to the builder as time of day appear as 01:00:00.
  const std::string header =
      "file,start,seconds,feedback_periods,feedback_seconds,rewards,rewards_per_minute,marks,"
      "threshold1_first,threshold1_last,threshold1_min,threshold1_max,theta_beta_1,excluded_pct\r\n";
  // A flat channel has no beta power, so no theta/beta ratio; nothing was excluded.
  EXPECT_EQ(csv.out, header + a + ",2024-05-06T01:00:00,90,1,30,1,2,0,12.5,12.5,12.5,12.5,,0\r\n" + b +
                         ",2024-05-06T01:00:00,90,1,30,1,2,0,12.5,12.5,12.5,12.5,,0\r\n");
  const auto table = run_cli({"summary", a});
  EXPECT_EQ(table.exit_code, 0);
  EXPECT_EQ(table.out.substr(0, 4), "file");
  EXPECT_NE(table.out.find("2024-05-06T01:00:00"), std::string::npos);
}

// Exit code 1 means that something asked for could not be read or found, 2 that the command line
// itself was wrong.
TEST_F(SummaryCli, FailuresAndUsage) {
  const std::string good = write("good.RAW", 256), zero = write("zero.RAW", 0);
  // The unreadable recording comes first and the missing one last, so the good one between them is
  // reported only if a failure does not end the run.
  const auto r = run_cli({"summary", "--format", "json", zero, good, (dir_->path() / "none.RAW").string()});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_NE(r.err.find("zero.RAW: CLOCKRATE at byte 114 is 0"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("none.RAW: does not exist"), std::string::npos) << r.err;
  EXPECT_EQ(nlohmann::json::parse(r.out).size(), 1u);  // the good one still given

  const auto no_client = run_cli({"summary", "--install-dir", install().string(), "--client", "NOBODY"});
  EXPECT_EQ(no_client.exit_code, 1);
  EXPECT_NE(no_client.err.find("no client NOBODY"), std::string::npos) << no_client.err;
  EXPECT_EQ(run_cli({"summary", "--install-dir", (dir_->path() / "x").string(), "--client", "JDOE"}).exit_code, 1);

  // Usage errors: nothing to sum up, a client together with a recording file, and an unknown
  // format.
  EXPECT_EQ(run_cli({"summary"}).exit_code, 2);
  EXPECT_EQ(run_cli({"summary", "--install-dir", install().string(), "--client", "JDOE", good}).exit_code, 2);
  EXPECT_EQ(run_cli({"summary", "--format", "xml", good}).exit_code, 2);
}

// The EEG's figures beside the session's: the same numbers as the core's band computation,
// per stream and channel, and the trends across a client's sessions.
TEST_F(SummaryCli, BandFiguresTrendsAndTheWholeInstallation) {
  const auto r = run_cli({"summary", "--install-dir", install().string(), "--client", "RPATEL", "--format", "json"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  const auto json = nlohmann::json::parse(r.out);
  ASSERT_FALSE(json.empty());
  for (const auto& s : json) {
    // The expected figures are computed from the very file the output names, with default options,
    // so session and reference cannot get out of step.
    const auto bands = signal::band_amplitudes(fs::path(s["file"].get<std::string>()), {});
    ASSERT_TRUE(bands) << bands.outcome.message();
    ASSERT_EQ(s["bands"].size(), bands->streams.size());
    for (std::size_t i = 0; i < bands->streams.size(); ++i) {
      const auto& mean = bands->streams[i].mean_amplitude;
      // The doubles must be equal, not just near, so the JSON has to carry enough digits to read
      // back the same value. A stream without a mean must show null rather than a zero.
      if (mean)
        EXPECT_EQ(s["bands"][i]["mean_amplitude"].get<double>(), *mean);
      else
        EXPECT_TRUE(s["bands"][i]["mean_amplitude"].is_null());
    }
    EXPECT_FALSE(s["spectral"].empty());
    for (const auto& c : s["spectral"])
      for (const char* band : {"delta", "theta", "alpha", "smr", "beta", "high_beta", "theta_beta_ratio"})
        EXPECT_TRUE(c.contains(band)) << band;
  }

  const auto t =
      run_cli({"summary", "--install-dir", install().string(), "--client", "RPATEL", "--trend", "--format", "json"});
  ASSERT_EQ(t.exit_code, 0) << t.err;
  const auto trends = nlohmann::json::parse(t.out);
  EXPECT_EQ(trends["sessions"].size(), json.size());
  // The loop skips other figures, so without this flag it would pass even if no band0_mean trend
  // were given.
  bool band_trend = false;
  for (const auto& f : trends["trends"]) {
    if (f["figure"] != "band0_mean") continue;
    band_trend = true;
    EXPECT_EQ(f["sessions"].get<std::size_t>(), json.size());
    // The slope must lie within its own low and high bounds, ends included.
    EXPECT_LE(f["per_session"]["low"].get<double>(), f["per_session"]["slope"].get<double>());
    EXPECT_GE(f["per_session"]["high"].get<double>(), f["per_session"]["slope"].get<double>());
    EXPECT_NE(f["sentence"].get<std::string>().find(" per session over " + std::to_string(json.size()) + " sessions"),
              std::string::npos);
  }
  EXPECT_TRUE(band_trend);
  const auto words = run_cli({"summary", "--install-dir", install().string(), "--client", "RPATEL", "--trend"});
  EXPECT_NE(words.out.find("stream 0 (12\u201315 Hz, C4-A2) band amplitude"), std::string::npos) << words.out;

  // Every session of the installation, one row each with its client; the damaged one named.
  const auto all = run_cli({"summary", "--install-dir", install().string(), "--all", "--format", "csv", "--jobs", "2"});
  EXPECT_EQ(all.exit_code, 1);
  EXPECT_NE(all.err.find("99123101.RAW"), std::string::npos) << all.err;
  // Counted from the folder rather than written down, so the test holds however many sessions the
  // demo makes.
  std::size_t recordings = 0;
  for (const auto& e : fs::recursive_directory_iterator(install() / "CLIENTS"))
    recordings += e.path().extension() == ".RAW";
  // Counts line ends, stepping over both bytes of each. With 10 recordings, one of them damaged,
  // there would be 9 rows and a header: 10 again.
  std::size_t rows = 0;
  for (std::size_t at = 0; (at = all.out.find("\r\n", at)) != std::string::npos; at += 2) ++rows;
  EXPECT_EQ(rows, recordings);  // a header, and every recording but the damaged one
  EXPECT_EQ(all.out.rfind("client,file,", 0), 0u);
  EXPECT_NE(all.out.find("\r\nRPATEL,"), std::string::npos);

  // No '=', a 0 after it, nothing before it, and a second '='. Code 2 shows that the value was
  // refused: a run that got as far as the recordings would exit with 1 for the damaged one.
  for (const char* bad : {"x", "1=0", "=2", "1=2=3"})
    EXPECT_EQ(run_cli({"summary", "--stream-channel", bad, "--install-dir", install().string(), "--all"}).exit_code, 2)
        << bad;
  EXPECT_EQ(run_cli({"summary", "--install-dir", install().string(), "--all", "--client", "RPATEL"}).exit_code, 2);
}

// A recording cut inside its last control block (the power went while it was written) is
// summed up from its whole blocks, and standard error says the figures stop there.
TEST_F(SummaryCli, CutRecordingIsSummedUpWithAWarningNamingWhatWasLost) {
  rawfile::RecordingBuilder b(110);
  // With the data first, the control blocks stand at the end of the file, where the cut below
  // falls.
  b.date(733466).time_of_day(36000).rate(256).order(rawfile::RecordingBuilder::Order::data_first);
  b.channel_samples(b.add_channel(), std::vector<std::int16_t>(256 * 30, 7));
  const auto event = [](rawfile::ActionKind kind) { return rawfile::make_code(rawfile::ActionGroup::event, kind, 0); };
  // Three control blocks hold a reward each, at 5, 10 and 20 s; the first also starts the
  // feedback.
  b.number_record(event(rawfile::ActionKind::feedback_start), 0, 0)
      .number_record(event(rawfile::ActionKind::reward), 5 * 256, 0);
  b.new_control_block().number_record(event(rawfile::ActionKind::reward), 10 * 256, 0);
  b.new_control_block().number_record(event(rawfile::ActionKind::reward), 20 * 256, 0);
  const rawfile::BuiltRecording whole = b.build();
  const fs::path cut = dir_->path() / "CUT.RAW";
  // Four bytes less leave the third block incomplete and the two before it whole.
  test::write_bytes(cut, whole.bytes.substr(0, whole.bytes.size() - 4));

  const auto r = run_cli({"summary", "--format", "json", cut.string()});
  // A cut recording is a warning, not a failure, unlike the damaged one in the other tests.
  EXPECT_EQ(r.exit_code, 0) << r.err;
  const std::string warning =
      "summary: warning: " + cut.string() + ": the recording ends inside its last control block";
  EXPECT_NE(r.err.find(warning), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("stops at the last whole block"), std::string::npos) << r.err;
  // Searches again from just past the first hit; finding nothing means the warning was given once.
  EXPECT_EQ(r.err.find(warning, r.err.find(warning) + 1), std::string::npos) << "said once: " << r.err;
  const auto json = nlohmann::json::parse(r.out);
  ASSERT_EQ(json.size(), 1u);
  // The rewards at 5 and 10 s remain; the one at 20 s went with the cut block.
  EXPECT_EQ(json[0]["rewards"], 2) << "the rewards of the whole blocks, not the cut one";
}

}  // namespace
}  // namespace pravex
