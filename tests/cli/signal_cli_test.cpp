// pravex-cli spectrum, bands and edf with filters: their output against SciPy, and their errors.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "core/signal/scipy_peer.hpp"
#include "rawfile/action_code.hpp"
#include "rawfile/recording_builder.hpp"
#include "support/temp_dir.hpp"

namespace pravex {
namespace {

using rawfile::ActionGroup;
using rawfile::ActionKind;
using rawfile::make_code;
using test::run_cli;

// Two channels at 256 Hz of 30 s (Cz and none), stream 0 with a band and threshold, stream 1
// with a band, one feedback period.
class SignalCli : public ::testing::Test {
 protected:
  // Builds the recording each test reads as rec.RAW and keeps the expected samples of both
  // channels in `values`. Only index 0 gets a site, so channel 2 has an empty one.
  void SetUp() override {
    rawfile::RecordingBuilder b(110);
    b.rate(256).client("AB123", "Ann Brown").date(2024, 3, 1);
    b.text_record(make_code(ActionGroup::site, ActionKind::set, 0), 0, "Cz");
    for (unsigned c = 0; c < 2; ++c) {
      auto header = rawfile::RecordingBuilder::default_channel();
      header.SCALEFACTOR = 0.25;
      std::vector<std::int16_t> samples;
      values.emplace_back();
      for (const double v : signal::test::test_signal(256 * 30, 256, c)) {
        // Samples are stored as whole quarter units: 3.3 becomes 13 and reads back as 13 * 0.25 =
        // 3.25. `values` takes the rounded figure, not `v`, because the rounding error alone would
        // break the tight comparison with SciPy.
        samples.push_back(static_cast<std::int16_t>(std::lround(v * 4)));
        values.back().push_back(samples.back() * 0.25);
      }
      b.channel_samples(b.add_channel(header), samples);
    }
    // Stream 0 gets the band 8 to 12 and a threshold of 14; stream 1 gets 4 to 7 and no threshold,
    // which the bands test relies on for its nulls.
    b.double_record(make_code(ActionGroup::low_frequency, ActionKind::set, 0), 0, 8);
    b.double_record(make_code(ActionGroup::high_frequency, ActionKind::set, 0), 0, 12);
    b.double_record(make_code(ActionGroup::threshold, ActionKind::set, 0), 0, 14);
    b.double_record(make_code(ActionGroup::low_frequency, ActionKind::set, 1), 0, 4);
    b.double_record(make_code(ActionGroup::high_frequency, ActionKind::set, 1), 0, 7);
    // Record times count samples, so feedback runs from second 2 to second 28 of the 30.
    b.number_record(make_code(ActionGroup::event, ActionKind::feedback_start, 0), 256 * 2, 0);
    b.number_record(make_code(ActionGroup::event, ActionKind::feedback_pause, 0), 256 * 28, 0);
    ASSERT_TRUE(b.write(dir / "rec.RAW"));
  }
  std::string path(const char* name) const { return (dir / name).string(); }
  test::TempDir dir;
  // One vector per channel, indexed from 0 while the command line numbers channels from 1:
  // `values[1]` is channel 2.
  std::vector<std::vector<double>> values;
};

TEST_F(SignalCli, SpectrumOfARangeEqualsScipysWelchOfTheSameSamples) {
  PRAVEX_NEEDS_SCIPY();
  const auto r = run_cli({"spectrum", "--from", "5", "--to", "25", "--segment", "1", "--channel", "2", "--format",
                          "json", path("rec.RAW")});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  const auto out = nlohmann::json::parse(r.out);
  ASSERT_EQ(out.size(), 1u);
  const auto& c = out[0]["channels"][0];
  EXPECT_EQ(c["channel"], 2);
  EXPECT_EQ(c["site"], "");
  EXPECT_EQ(c["rate"], 256.0);
  // Twenty seconds are 5120 samples; segments of 256 that overlap by half start every 128, giving
  // (5120 - 256) / 128 + 1 = 39.
  EXPECT_EQ(c["segments"], 39);
  // Half-open range: samples 1280 up to but not including 6400, the same 20 seconds the command
  // was asked for.
  const std::vector<double> range(values[1].begin() + 5 * 256, values[1].begin() + 25 * 256);
  const auto peer =
      signal::test::scipy(nlohmann::json::array({{{"op", "welch"}, {"x", range}, {"fs", 256}, {"nperseg", 256}}}));
  ASSERT_EQ(peer.size(), 1u);
  const auto psd = c["psd"].get<std::vector<double>>();
  // The tolerance scales with the largest density, so bins close to zero are not held to a
  // relative error of their own.
  EXPECT_LE(signal::test::max_difference(psd, peer[0]["psd"]), 1e-9 * *std::max_element(psd.begin(), psd.end()));
}

TEST_F(SignalCli, BandsGiveEveryStreamWithItsChannelAndFigures) {
  // The option reads stream=channel, with streams counted from 0 and channels from 1, so `1=1`
  // moves the second stream to the first channel.
  const auto r = run_cli({"bands", "--format", "json", "--stream-channel", "1=1", path("rec.RAW")});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  const auto out = nlohmann::json::parse(r.out);
  const auto& streams = out[0]["streams"];
  ASSERT_EQ(streams.size(), 2u);
  EXPECT_EQ(streams[0]["stream"], 0);
  EXPECT_EQ(streams[0]["channel"], 1);
  EXPECT_EQ(streams[0]["site"], "Cz");
  EXPECT_EQ(streams[1]["channel"], 1);  // chosen instead of its own channel 2
  EXPECT_EQ(streams[0]["times"].size(), 29u);
  EXPECT_EQ(streams[0]["times"][0], 1.0);
  EXPECT_TRUE(streams[0]["percent_above"].is_number());
  // Null keeps "no threshold to compare with" distinct from 0 percent, which would mean never
  // above it.
  EXPECT_TRUE(streams[1]["percent_above"].is_null());  // no threshold
  EXPECT_TRUE(streams[1]["above"][0].is_null());
  // The recording lasts 30 s, so a minute that is only partly filled still gets its entry.
  EXPECT_EQ(streams[0]["percent_above_by_minute"].size(), 1u);
  for (const char* key : {"low", "high", "amplitude", "threshold", "above", "mean_amplitude"})
    EXPECT_TRUE(streams[0].contains(key)) << key;
}

struct ErrorCase {
  const char* name;
  std::vector<std::string> args;  // "@" stands for the recording, "!" for the output
  // The cases expect 2 where the option's own value is refused, as with `1:2` or a 55 Hz notch,
  // and 1 where the message names the recording.
  int exit_code;
  std::string err;  // a part of standard error; "@" for the recording
};

TEST_F(SignalCli, BadInputIsNamedWithFileChannelAndCause) {
  // Figures in the messages follow from the fixture: 40 s * 256 = 10240 samples against 30 s * 256
  // = 7680. The two cutoff cases sit exactly on their limits, 128 Hz being half of 256, to show
  // that the limits themselves are refused.
  const std::vector<ErrorCase> cases = {
      {"channel missing",
       {"spectrum", "--channel", "3", "@"},
       1,
       "spectrum: @: channel 3 is not in the recording (it has 2 channels)\n"},
      {"segment longer than the channels",
       {"spectrum", "--segment", "40", "@"},
       1,
       "spectrum: @: channel 1 (Cz) left out: the segment of 40 s (10240 samples) is longer than the 7680 samples "
       "given (30 s)\n"},
      {"range ends before it starts",
       {"spectrum", "--from", "9", "--to", "3", "@"},
       1,
       "spectrum: @: the range ends at 3 s, not after its start at 9 s\n"},
      {"stream channel malformed",
       {"bands", "--stream-channel", "1:2", "@"},
       2,
       "bands: --stream-channel 1:2 is not S=K (a stream from 0 to 15, a channel numbered from 1)\n"},
      {"stream channel missing",
       {"bands", "--stream-channel", "0=4", "@"},
       1,
       "bands: @: stream 0 is to use channel 4, but the recording has 2 channels\n"},
      {"low-pass at Nyquist",
       {"edf", "--lowpass", "128", "@", "!"},
       1,
       "edf: @: signal 1 (EEG Cz, 256 Hz) cannot be filtered: the low-pass cutoff 128 Hz is not below the Nyquist "
       "frequency 128 Hz of a channel at 256 Hz\n"},
      {"high-pass at 0",
       {"edf", "--highpass", "0", "@", "!"},
       1,
       "edf: @: signal 1 (EEG Cz, 256 Hz) cannot be filtered: the high-pass cutoff 0 Hz is not above 0 Hz\n"},
      {"notch of another mains", {"edf", "--notch", "55", "@", "!"}, 2, "--notch"},
  };
  for (const ErrorCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> args;
    // Placeholders are replaced only when they are the whole argument.
    for (const std::string& a : c.args) args.push_back(a == "@" ? path("rec.RAW") : a == "!" ? path("out.edf") : a);
    const auto r = run_cli(args);
    EXPECT_EQ(r.exit_code, c.exit_code);
    std::string err = c.err;
    // Only the first "@" is replaced, so an expected message can name the recording once; one
    // without it is compared as written.
    if (const auto at = err.find('@'); at != std::string::npos) err.replace(at, 1, path("rec.RAW"));
    EXPECT_NE(r.err.find(err), std::string::npos) << r.err;
    // A refused edf run must leave no output behind. The cases share one folder, so a file left by
    // one would fail those after it too.
    EXPECT_FALSE(std::filesystem::exists(dir / "out.edf"));
  }
}

}  // namespace
}  // namespace pravex
