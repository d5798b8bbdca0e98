// Artifact spans in the EDF+ export: each an annotation "BAD_artifact <cause> [<signal>]"
// with its duration, which libedf (and so EDFbrowser and MNE) reads back, cut to the
// exported range.
#include <edflib.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "artifacts/artifact_export.hpp"
#include "export/edf_export.hpp"
#include "rawfile/action_code.hpp"
#include "rawfile/recording_builder.hpp"
#include "support/temp_dir.hpp"

namespace pravex::artifacts {
namespace {

namespace fs = std::filesystem;
using rawfile::ActionGroup;
using rawfile::ActionKind;
using rawfile::make_code;

// Times are in the 100 ns units of edflib, so 75000000 is 7.5 s.
struct Annotation {
  long long onset;     // 100 ns
  long long duration;  // 100 ns; -10000000 when none
  std::string text;
};

// An independent reader of the finished file. On a failed open the list is empty and error is not
// 0, so the caller has to check error before it takes an empty list for a file without
// annotations.
std::vector<Annotation> libedf_annotations(const fs::path& file, int& error) {
  std::vector<Annotation> out;
  auto hdr = std::make_unique<edf_hdr_struct>();
  error = edfopen_file_readonly(file.string().c_str(), hdr.get(), EDFLIB_READ_ALL_ANNOTATIONS);
  if (error != 0) return out;
  for (long long i = 0; i < hdr->annotations_in_file; ++i) {
    edf_annotation_struct a{};
    edf_get_annotation(hdr->handle, static_cast<int>(i), &a);
    out.push_back({a.onset, a.duration_l, a.annotation});
  }
  // edflib refuses to open a path it still holds open, and the cases below reuse one output name.
  edfclose_file(hdr->handle);
  return out;
}

// 20 s at 256 Hz on two channels; channel 2 (site Fz) steps by 300 uV from 8 s to 8.25 s.
void build(const fs::path& file) {
  // The quiet signal is a square wave of 10 uV either side of zero with a period of 8 samples.
  // Channel 2 copies it and holds 300 for 64 samples from second 8. The function returns void
  // because gtest's ASSERT macros need that.
  rawfile::RecordingBuilder b(110);
  b.rate(256).client("AB123", "Ann Brown").date(2024, 3, 1).time_of_day(3600);
  std::vector<std::int16_t> quiet(20 * 256);
  for (std::size_t i = 0; i < quiet.size(); ++i) quiet[i] = static_cast<std::int16_t>((i % 8 < 4) ? 10 : -10);
  std::vector<std::int16_t> blink = quiet;
  for (std::size_t i = 8 * 256; i < 8 * 256 + 64; ++i) blink[i] = 300;
  b.add_channel();
  b.add_channel();
  b.channel_samples(0, quiet, 512);
  b.channel_samples(1, blink, 512);
  b.text_record(make_code(ActionGroup::site, ActionKind::set, 1), 0, "Fz");
  // A note whose text speaks of an artifact, at 15 s. With the detected choice it must not become
  // a span of its own, so the test expects exactly one.
  b.text_record(make_code(ActionGroup::event, ActionKind::text_mark, 0), 15 * 256, "movement artifact");
  ASSERT_TRUE(b.write(file));
}

TEST(ArtifactEdf, SpansComeBackWithTheirDurations) {
  test::TempDir dir;
  const fs::path raw = dir / "24030101.RAW";
  build(raw);
  ArtifactRequest request;
  request.choice = ArtifactChoice::detected;
  request.limits.muscle_uv = 1e9;  // the square wave is no muscle to judge here
  const auto read = artifacts_of(raw, request);
  ASSERT_TRUE(read) << read.outcome.message();
  ASSERT_EQ(read->artifacts.excluded.size(), 1u);

  // Onsets count from the start of the exported range. Starting at 8 s leaves 8.0 to 9.0 s of the
  // span, onset 0 and 1 s long; stopping at 8.5 s leaves 7.5 to 8.5 s, also 1 s long, with its
  // onset unchanged.
  struct Case {
    std::string name;
    std::optional<double> from;
    std::optional<double> to;
    long long onset;
    long long duration;
  } cases[] = {
      {"whole recording", {}, {}, 75000000, 15000000},  // 7.5 s to 9.0 s
      {"range from 8 s", 8.0, {}, 0, 10000000},         // cut at the range's start
      {"range to 8.5 s", {}, 8.5, 75000000, 10000000},  // cut at its end
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    exports::EdfOptions options;
    options.from = c.from;
    options.to = c.to;
    // The same uncut spans go in for each case; cutting them to the range is the exporter's work.
    options.spans = edf_spans(read->artifacts.excluded, read->recording);
    const fs::path out = dir / "out.edf";
    const auto done = exports::export_edf(raw, out, options);
    ASSERT_TRUE(done.outcome) << done.outcome.message();
    int error = 0;
    const auto annotations = libedf_annotations(out, error);
    ASSERT_EQ(error, 0);
    // The export carries other annotations too, so the spans are picked out by their prefix.
    std::vector<Annotation> bad;
    for (const auto& a : annotations)
      if (a.text.starts_with("BAD_")) bad.push_back(a);
    ASSERT_EQ(bad.size(), 1u);
    EXPECT_EQ(bad[0].text, "BAD_artifact amplitude EEG Fz");
    EXPECT_EQ(bad[0].onset, c.onset);
    EXPECT_EQ(bad[0].duration, c.duration);
  }
}

TEST(ArtifactEdf, SpanOfEveryChannelNamesNoSignal) {
  // An empty recording has no site names, so the second span falls back to a number: channel index
  // 4 is written as Ch5, counted from 1. A span without a channel names no signal.
  signal::SignalRecording r;
  const ArtifactSpan all{0, 256, std::nullopt, Cause::marked, Source::manual, 0, {}};
  EXPECT_EQ(edf_text(all, r), "BAD_artifact marked");
  const ArtifactSpan one{0, 256, 4, Cause::flat, Source::automatic, 1, {}};
  EXPECT_EQ(edf_text(one, r), "BAD_artifact flat EEG Ch5");
}

}  // namespace
}  // namespace pravex::artifacts
