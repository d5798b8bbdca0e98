// What a figure leaves out by the user's choice: the clinician's and the accepted spans,
// the spans found now, both, or none; suggestions from logged marks never on their own.
#include "artifacts/recording_artifacts.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "artifacts/review_file.hpp"
#include "support/temp_dir.hpp"

namespace pravex::artifacts {
namespace {

namespace fs = std::filesystem;

// Ten seconds of a flat channel 0 (a flat span everywhere) and a clean-enough channel 1.
signal::SignalRecording recording_of_two() {
  // At 256 samples a second the 2560 values make the ten seconds. The third channel has no
  // samples, only the reason for that, which must turn up later in the notes.
  signal::SignalRecording r;
  r.clock_rate = 256;
  signal::SignalChannel flat;
  flat.index = 0;
  flat.rate = 256;
  flat.values.assign(2560, 5.0);
  signal::SignalChannel quiet = flat;
  quiet.index = 1;
  // Eight samples at 4 and eight at -4 make a 16 Hz square wave: it moves enough not to count as
  // flat, and no other detection may fire on it either.
  for (std::size_t i = 0; i < quiet.values.size(); ++i) quiet.values[i] = (i % 16 < 8) ? 4.0 : -4.0;
  signal::SignalChannel none;
  none.index = 2;
  none.why_empty = "no data block";
  r.channels = {flat, quiet, none};
  return r;
}

// The marks stand out of time order and vary in case and spelling. "eyes closed" names no artifact
// and must drop out.
session::Session session_with_marks() {
  session::Session s;
  s.figures.seconds = 10;
  s.marks = {{2.0, "Movement ARTIFACT"}, {5.0, "eyes closed"}, {9.5, "blink"}, {0.5, "Artefact?"}};
  return s;
}

TEST(RecordingArtifacts, LoggedMarksNamingAnArtifactAreSuggestionsOnly) {
  // A mark is one moment, so it is widened by 1 s to each side and cut to the recording: 2.0 gives
  // 1.0 to 3.0 s, 9.5 ends at 10.0 instead of 10.5, and 0.5 starts at 0 instead of -0.5. The
  // results keep the order of the marks.
  const auto s = mark_suggestions(session_with_marks().marks, 10.0);
  ASSERT_EQ(s.size(), 3u);
  EXPECT_EQ(s[0].from, ticks_of(1.0));
  EXPECT_EQ(s[0].to, ticks_of(3.0));
  EXPECT_EQ(s[0].note, "Movement ARTIFACT");
  EXPECT_EQ(s[1].to, ticks_of(10.0));  // not past the end
  EXPECT_EQ(s[2].from, 0);             // not before the start
  for (const ArtifactSpan& x : s) {
    EXPECT_EQ(x.source, Source::automatic);
    EXPECT_EQ(x.cause, Cause::logged);
    EXPECT_FALSE(x.channel);
  }
}

// Stored spans count only once a person has made or accepted them; those still marked automatic
// are carried along but excluded from nothing.
TEST(RecordingArtifacts, ChoiceDecidesWhatIsExcluded) {
  test::TempDir dir;
  const fs::path file = dir / "24010801.review";
  Review stored;
  stored.spans = {
      ArtifactSpan{0, 256, 1, Cause::marked, Source::manual, 0, "cough"},
      ArtifactSpan{512, 768, std::nullopt, Cause::amplitude, Source::accepted, 100, {}},
      ArtifactSpan{1024, 1280, 1, Cause::muscle, Source::automatic, 15, {}},  // a suggestion
      ArtifactSpan{ticks_of(1.5), ticks_of(2.5), std::nullopt, Cause::logged, Source::automatic, 0, "judged"},
  };
  test::write_bytes(file, review_text(stored));
  struct Case {
    ArtifactChoice choice;
    std::size_t excluded;
    double channel1_seconds;
  } cases[] = {
      {ArtifactChoice::none, 0, 0.0},
      {ArtifactChoice::stored, 2, 2.0},
      {ArtifactChoice::detected, 1, 0.0},  // the flat channel 0 from 0 to 10 s
      {ArtifactChoice::both, 3, 2.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(choice_name(c.choice)));
    ArtifactRequest request;
    request.choice = c.choice;
    request.review_file = file;
    const auto a = recording_artifacts(recording_of_two(), session_with_marks(), request);
    ASSERT_TRUE(a) << a.outcome.message();
    EXPECT_EQ(a->excluded.size(), c.excluded);
    // With the stored choice, channel 1 loses 0 to 1 s by its own span and 2 to 3 s by the one for
    // every channel, 2.0 s in all. If the two automatic spans counted as well, it would be 3.5 s.
    EXPECT_DOUBLE_EQ(excluded_seconds(a->excluded, 1, 10.0), c.channel1_seconds);
    // The stored list and the suggestions are the same for every choice, even for none; the choice
    // governs the exclusions alone.
    EXPECT_EQ(a->stored.size(), 4u);
    // The mark at 2 s has a stored span of its own: only the other two are suggested.
    EXPECT_EQ(a->suggestions.size(), 2u);
  }
  // No review file is named here, so the one span found comes from the samples alone.
  ArtifactRequest detected;
  detected.choice = ArtifactChoice::detected;
  const auto a = recording_artifacts(recording_of_two(), session_with_marks(), detected);
  ASSERT_TRUE(a);
  ASSERT_EQ(a->detected.size(), 1u);
  EXPECT_EQ(a->detected[0].channel, std::optional<std::size_t>(0));
  EXPECT_EQ(a->detected[0].to, ticks_of(10.0));
  ASSERT_EQ(a->notes.size(), 1u);
  // Notes count channels from 1, so index 2 reads as channel 3, while the calls below take the
  // index from 0.
  EXPECT_EQ(a->notes[0], "channel 3 not judged: no data block");
  EXPECT_EQ(excluded_text(a->excluded, 0, 10.0), "excluded 10.00 s of 10.00 s (100.0 %), 1 span");
  EXPECT_EQ(excluded_text(a->excluded, 1, 10.0), "nothing excluded");
  ASSERT_EQ(time_spans(a->excluded, 0).size(), 1u);
  EXPECT_DOUBLE_EQ(time_spans(a->excluded, 0)[0].to, 10.0);
}

// A review that cannot be read fails the whole call; going on without its spans would give a
// figure that silently includes what the clinician left out.
TEST(RecordingArtifacts, DamagedReviewIsTheFailure) {
  test::TempDir dir;
  const fs::path file = dir / "24010801.review";
  test::write_bytes(file, "[span1]\r\nfrom=oops\r\nto=1\r\n");
  ArtifactRequest request;
  request.review_file = file;
  const auto a = recording_artifacts(recording_of_two(), session_with_marks(), request);
  ASSERT_FALSE(a);
  EXPECT_NE(a.outcome.message().find("line 2"), std::string::npos);
}

TEST(RecordingArtifacts, ChoiceNames) {
  for (auto c : {ArtifactChoice::none, ArtifactChoice::stored, ArtifactChoice::detected, ArtifactChoice::both})
    EXPECT_EQ(artifact_choice(choice_name(c)), c);
  // The names form a closed set: an unknown word gives no value instead of falling back to some
  // default choice.
  EXPECT_FALSE(artifact_choice("all"));
  // The word is found in any case and inside a longer one, here "blink" in "Blinking".
  EXPECT_TRUE(names_an_artifact("Blinking"));
  EXPECT_FALSE(names_an_artifact("eyes open"));
}

}  // namespace
}  // namespace pravex::artifacts
