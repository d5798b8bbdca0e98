// A client's sessions for the progress chart, on a recordings folder made here: the classes
// kept apart, the EEG's figures with their baselines, and the figures cache under the
// results folder (kept, used, invalidated by an edited recording, safe for two writers).
#include "analysis/client_progress.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <thread>

#include "analysis/figures_cache.hpp"
#include "common/bytes.hpp"
#include "rawfile/action_code.hpp"
#include "rawfile/recording_builder.hpp"
#include "signal/channel_values.hpp"
#include "support/temp_dir.hpp"

namespace pravex::analysis {
namespace {

namespace fs = std::filesystem;
using rawfile::ActionGroup;
using rawfile::ActionKind;
using rawfile::make_code;

// Samples per second: session() sizes its buffer with it (150 * 256 = 38400 values) and divides
// the sample index by it to get seconds.
constexpr unsigned kProgressRate = 256;

// Seconds to steps of 1/256 s, rounded to the nearest, so 35 s becomes 8960. The result is
// unsigned, so a negative time would wrap round to a huge one.
std::uint32_t ticks(double s) { return static_cast<std::uint32_t>(std::lround(s * 256)); }

// 150 s of a 13 Hz sine of `uv` peak with 6 Hz below it: rest to 35 s, feedback on SMR
// 12-15 Hz to 110 s, rest again to the end (both rests long enough for a baseline).
rawfile::RecordingBuilder session(unsigned day, double uv, double threshold) {
  rawfile::RecordingBuilder b(110);
  b.rate(kProgressRate).date(2024, 3, day).time_of_day(36000).client("AB123", "Ann Brown");
  auto h = rawfile::RecordingBuilder::default_channel();
  // The samples below are divided by this same 0.01 before they are stored, so a reader that
  // scales them gets microvolts back. Change both together. The largest peak used here, 20 + 8 uV,
  // is stored as at most 2800, well inside 16 bits.
  h.SCALEFACTOR = 0.01;
  const std::size_t ch = b.add_channel(h);
  std::vector<std::int16_t> samples(150 * kProgressRate);
  for (std::size_t i = 0; i < samples.size(); ++i) {
    const double t = static_cast<double>(i) / kProgressRate;
    // 13 Hz lies inside the 12-15 Hz feedback band and 6 Hz outside it, so the band amplitude
    // depends on `uv` alone, while the slow wave gives theta/beta something to measure.
    const double v = uv * std::sin(2 * std::numbers::pi * 13 * t) + 8 * std::sin(2 * std::numbers::pi * 6 * t);
    samples[i] = static_cast<std::int16_t>(std::lround(v / 0.01));
  }
  b.channel_samples(ch, samples, 4096);
  // Band edges and threshold are set at 1 s, ahead of the feedback start at 35 s, so they are in
  // force for the whole feedback period.
  b.double_record(make_code(ActionGroup::low_frequency, ActionKind::set, 0), ticks(1), 12);
  b.double_record(make_code(ActionGroup::high_frequency, ActionKind::set, 0), ticks(1), 15);
  b.double_record(make_code(ActionGroup::threshold, ActionKind::set, 0), ticks(1), threshold);
  b.number_record(make_code(ActionGroup::event, ActionKind::feedback_start, 0), ticks(35), 0);
  b.number_record(make_code(ActionGroup::event, ActionKind::reward, 0), ticks(50), 0);
  b.number_record(make_code(ActionGroup::event, ActionKind::feedback_pause, 0), ticks(110), 0);
  return b;
}

// Gives each test its own temporary folder with three recordings of one client. The results folder
// is only named, not created, so the first progress() of a test finds no cache; whatever a later
// call reuses has come through the disk, as the fixture itself keeps no figures.
class ClientProgressTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(raw / "AB123/SMR");
    fs::create_directories(raw / "AB123/at");
    // The dates are 1, 8 and 4 March, so the order by date (S1, A1, S2) differs from both the
    // order of writing and the order by folder.
    ASSERT_TRUE(session(1, 10, 5).write(raw / "AB123/SMR/S1.RAW"));
    ASSERT_TRUE(session(8, 12, 6).write(raw / "AB123/SMR/S2.RAW"));
    ASSERT_TRUE(session(4, 20, 7).write(raw / "AB123/at/A1.RAW"));  // a class folder in lower case
  }
  // The code is asked for in lower case although the folder is AB123; the tests expect the
  // folder's spelling back.
  ClientProgress progress() const { return client_progress({raw, results, "ab123"}); }

  // Must stay declared before `raw` and `results`: members are initialised in order of declaration
  // and both paths are built from it.
  test::TempDir dir;
  fs::path raw = dir / "CLIENTS";
  fs::path results = dir / "Results";
};

TEST_F(ClientProgressTest, EveryClassByDateWithTheEegsFiguresAndBaselines) {
  const ClientProgress all = progress();
  ASSERT_TRUE(all.found) << all.found.message();
  EXPECT_EQ(all.code, "AB123");
  EXPECT_TRUE(all.left_out.empty());
  ASSERT_EQ(all.sessions.size(), 3u);
  EXPECT_EQ(all.sessions[0].name, "SMR/S1.RAW");
  // The name keeps the folder's own case, while the protocol taken from it is in capitals.
  EXPECT_EQ(all.sessions[1].name, "at/A1.RAW");
  EXPECT_EQ(all.sessions[1].protocol, "AT");
  // Three sessions in the order SMR, AT, SMR give two protocols, each listed once and in order of
  // first appearance; sorted by name, AT would come first.
  EXPECT_EQ(protocols_of(all.sessions), (std::vector<std::string>{"SMR", "AT"}));
  const auto at = sessions_of_protocol(all.sessions, "at");
  ASSERT_EQ(at.size(), 1u);
  EXPECT_EQ(at[0].name, "at/A1.RAW");
  EXPECT_EQ(sessions_of_protocol(all.sessions, "SMR").size(), 2u);

  // The figures are the brain figures' own: the stream's band amplitude and threshold, the
  // baselines' SMR band and theta/beta of the same channel.
  const auto bytes = session(1, 10, 5).build().bytes;
  const auto signals = signal::read_signals(common::as_bytes(bytes), "S1.RAW");
  const auto s = session::read_session(common::as_bytes(bytes), "S1.RAW");
  ASSERT_TRUE(signals && s);
  const auto brain = brain_figures(*signals, *s, {});
  ASSERT_TRUE(brain);
  ASSERT_EQ(brain->baselines.size(), 2u);
  const ProgressSession& first = all.sessions[0];
  ASSERT_EQ(first.streams.size(), 1u);
  const StreamProgress& stream = first.streams[0];
  EXPECT_EQ(stream.mean_amplitude, brain->streams[0].mean_amplitude);
  // A sine of 10 uV peak has an RMS of 10 / sqrt(2) = 7.07 uV. The equality above only shows that
  // two paths agree; this ties the number to the signal.
  EXPECT_NEAR(*stream.mean_amplitude, 10 / std::sqrt(2.0), 0.05);
  EXPECT_EQ(stream.threshold_last, 5);
  EXPECT_EQ(stream.pre, brain->baselines[0].channels[0].bands[3]);  // smr
  EXPECT_EQ(stream.post, brain->baselines[1].channels[0].bands[3]);
  // Two empty values would also compare equal above, so their presence is checked separately.
  EXPECT_TRUE(stream.pre && stream.post);
  EXPECT_EQ(band_title(stream).rfind("SMR 12\u201315 Hz", 0), 0u) << band_title(stream);
  ASSERT_EQ(first.channels.size(), 1u);
  EXPECT_EQ(first.channels[0].theta_beta, brain->spectral[0].theta_beta_ratio);
  EXPECT_EQ(first.channels[0].pre, brain->baselines[0].channels[0].theta_beta_ratio);
  // The list by minute is empty although the session has a reward; only the total carries it.
  EXPECT_TRUE(first.figures.rewards_by_minute.empty());
  EXPECT_EQ(first.figures.rewards, 1u);
}

// Follows `read`, the number of recordings opened rather than taken from the cache, through three
// calls: 3 with no cache, 0 with nothing changed, 1 after one file is edited and another removed.
TEST_F(ClientProgressTest, TheCacheGivesTheSameFiguresAndAnEditedRecordingIsReadAgain) {
  const ClientProgress fresh = progress();
  EXPECT_EQ(fresh.read, 3u);
  EXPECT_TRUE(fresh.cache_kept) << fresh.cache_kept.message();
  const fs::path file = figures_cache_file(results, "AB123");
  ASSERT_TRUE(fs::exists(file));

  const ClientProgress cached = progress();
  EXPECT_EQ(cached.read, 0u);
  ASSERT_EQ(cached.sessions.size(), fresh.sessions.size());
  for (std::size_t i = 0; i < fresh.sessions.size(); ++i) {
    const ProgressSession &a = fresh.sessions[i], &b = cached.sessions[i];
    EXPECT_EQ(a.name, b.name);
    EXPECT_EQ(a.figures.file, b.figures.file);
    EXPECT_EQ(a.figures.start, b.figures.start);
    EXPECT_EQ(a.figures.feedback_seconds, b.figures.feedback_seconds);
    EXPECT_EQ(a.figures.rewards_per_minute, b.figures.rewards_per_minute);
    EXPECT_EQ(a.figures.thresholds, b.figures.thresholds);
    EXPECT_EQ(a.streams, b.streams);  // bit for bit: the numbers are written to read back exactly
    EXPECT_EQ(a.channels, b.channels);
  }

  // Rewritten with other figures (the same length of file): read again, the others kept.
  ASSERT_TRUE(session(8, 16, 9).write(raw / "AB123/SMR/S2.RAW"));
  // The size has not changed, so the time must tell. Setting it 5 s past the cache file's own
  // makes the difference certain even where file times are coarse or the test runs within one tick
  // of the clock.
  fs::last_write_time(raw / "AB123/SMR/S2.RAW", fs::last_write_time(file) + std::chrono::seconds(5));
  fs::remove(raw / "AB123/at/A1.RAW");
  const ClientProgress edited = progress();
  EXPECT_EQ(edited.read, 1u);
  ASSERT_EQ(edited.sessions.size(), 2u);
  // Sessions are S1 and S2 now that A1 is gone. S2's threshold was 6 before the rewrite, so 9 can
  // only come from the new file.
  EXPECT_EQ(edited.sessions[1].streams[0].threshold_last, 9);
  // The removed recording's entry is gone from the file too.
  const FiguresCache kept = read_figures_cache(file);
  EXPECT_EQ(kept.size(), 2u);
  EXPECT_FALSE(kept.contains("at/A1.RAW"));
}

TEST_F(ClientProgressTest, ADamagedOrForeignCacheIsReadAsEmpty) {
  const fs::path file = figures_cache_file(results, "AB123");
  const char* damaged[] = {
      "not an ini file at all\r\n",
      "[cache]\r\nversion = 0\r\nsessions = 1\r\n",                               // an older shape
      "[cache]\r\nversion = 1\r\nsessions = 99999999999999999999999\r\n",         // a count that does not fit
      "[cache]\r\nversion = 1\r\nsessions = 1\r\n[s0]\r\nname = SMR/S1.RAW\r\n",  // an entry cut short
  };
  for (const char* text : damaged) {
    // Replaces the good cache that progress() wrote in the pass before, so each text is met on its
    // own.
    test::write_bytes(file, text);
    EXPECT_TRUE(read_figures_cache(file).empty()) << text;
    const ClientProgress all = progress();
    EXPECT_EQ(all.read, 3u) << text;
    EXPECT_EQ(all.sessions.size(), 3u);
    EXPECT_EQ(read_figures_cache(file).size(), 3u) << text;  // and written anew
  }
}

TEST_F(ClientProgressTest, AResultsFolderThatCannotBeWrittenCostsNoFigure) {
  // With a plain file at this path no AB123 folder can be made below it, so storing the cache must
  // fail while the recordings stay readable.
  test::write_bytes(results, "a file where the results folder should be");
  const ClientProgress all = progress();
  EXPECT_EQ(all.sessions.size(), 3u);
  EXPECT_TRUE(all.left_out.empty());
  ASSERT_FALSE(all.cache_kept);
  EXPECT_EQ(all.cache_kept.status, common::ReadStatus::cannot_write);
  EXPECT_NE(all.cache_kept.message().find((results / "AB123").string()), std::string::npos) << all.cache_kept.message();
}

// storable() has to foretell what store and read really do, so each site text is put through both
// and the outcomes compared.
TEST_F(ClientProgressTest, TextsThatTheFileCannotHoldAreNotCachedOthersRoundTrip) {
  ProgressSession s;
  s.figures.start = "2024-03-01T10:00:00";
  s.streams = {{0, "C4-A2", 12, 15, 5.5, 40, 6, {}, {}}};
  const struct {
    const char* site;
    bool kept;
  } cases[] = {{"C4-A2", true},  {"C4 100% \xb5", true}, {"C4 %(x)s", false},
               {"C4;A2", false}, {" C4", false},         {"C4\r\nx", false}};
  const fs::path file = dir / "cache.ini";
  for (const auto& c : cases) {
    s.name = "SMR/S1.RAW";
    s.streams[0].site = c.site;
    EXPECT_EQ(storable(s), c.kept) << c.site;
    // Storing succeeds even when the entry is refused. The file is shared by all cases, so a
    // refused text must also remove the entry an earlier case left under the same name: the second
    // case leaves one, the third must leave none.
    ASSERT_TRUE(store_figures_cache(file, {{s.name, {"1 2", s}}}, {s.name}));
    const FiguresCache back = read_figures_cache(file);
    EXPECT_EQ(back.size(), c.kept ? 1u : 0u) << c.site;
    // The size check above does not stop the test, so begin() is guarded against an empty cache.
    if (c.kept && !back.empty()) {
      EXPECT_EQ(back.begin()->second.session.streams, s.streams) << c.site;
    }
  }
}

TEST(FiguresCache, TwoWritersAtOnceKeepBothOnesEntries) {
  test::TempDir dir;
  const fs::path file = dir / "AB123" / std::string(kFiguresCacheName);
  std::set<std::string> keep;
  // Names all 40 entries for both threads, since a name missing here would let one writer drop the
  // other's entry. The threads only read the set, so it needs no lock.
  for (int i = 0; i < 40; ++i) keep.insert("SMR/S" + std::to_string(i) + ".RAW");
  auto writer = [&](int parity) {
    // One thread stores 0, 2 ... 38 and the other 1, 3 ... 39, one entry a call. Each call must
    // therefore merge with what the file holds at that moment; a read and a write that interleave
    // would lose entries and leave fewer than 40.
    for (int i = parity; i < 40; i += 2) {
      ProgressSession s;
      s.name = "SMR/S" + std::to_string(i) + ".RAW";
      s.figures.seconds = i;
      EXPECT_TRUE(store_figures_cache(file, {{s.name, {"10 20", s}}}, keep));
    }
  };
  std::thread even(writer, 0), odd(writer, 1);
  even.join();
  odd.join();
  const FiguresCache all = read_figures_cache(file);
  ASSERT_EQ(all.size(), 40u);
  EXPECT_EQ(all.at("SMR/S7.RAW").session.figures.seconds, 7);
  EXPECT_EQ(all.at("SMR/S7.RAW").stamp, "10 20");
}

}  // namespace
}  // namespace pravex::analysis
