// What a damaged or hostile recording makes of the export: a refusal naming the place for
// a control chain that cannot be walked, a file bounded by the samples however late an
// action is logged, a header claiming more channels than the file holds, and more signals
// than an EDF+ header can count.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "edf/edf_writer.hpp"
#include "export/edf_export.hpp"
#include "rawfile/action_code.hpp"
#include "rawfile/layout.hpp"
#include "rawfile/recording_builder.hpp"
#include "strict_edf_reader.hpp"
#include "support/temp_dir.hpp"

namespace pravex::edf {
namespace {

namespace fs = std::filesystem;
using rawfile::ActionGroup;
using rawfile::ActionKind;
using rawfile::make_code;

constexpr std::uint16_t kTextMark = make_code(ActionGroup::event, ActionKind::text_mark, 0);

// 10 s of one channel at 256/s, its site, and a text mark at each of `marks` (1/256 s).
rawfile::RecordingBuilder ten_seconds(const std::vector<std::uint32_t>& marks = {256 * 3}) {
  // A sound recording that the tests below damage or extend. The marks are added in the order
  // given, not sorted, so a caller can log a late action before an early one.
  rawfile::RecordingBuilder b(110);
  b.rate(256).date(2024, 3, 1);
  b.order(rawfile::RecordingBuilder::Order::data_first);
  b.channel_samples(b.add_channel(), std::vector<std::int16_t>(2560, 5), 256);
  b.text_record(make_code(ActionGroup::site, ActionKind::set, 0), 0, "C3-A1");
  for (std::size_t i = 0; i < marks.size(); ++i) b.text_record(kTextMark, marks[i], "mark " + std::to_string(i));
  return b;
}

struct Exported {
  exports::EdfExport done;
  std::string bytes;  // empty when nothing was written
};

Exported export_bytes(const test::TempDir& dir, const std::string& recording) {
  const fs::path raw = dir / "r.RAW", out = dir / "r.edf";
  test::write_bytes(raw, recording);
  // Removes the output of the case before, so that bytes found afterwards were written by this
  // export.
  fs::remove(out);
  Exported e{exports::export_edf(raw, out, {}), {}};
  if (fs::exists(out)) e.bytes = test::read_bytes(out);
  return e;
}

TEST(EdfDamaged, AChainThatCannotBeWalkedIsRefusedWithItsPlaceAndNothingIsWritten) {
  test::TempDir dir;
  // The damaged versions are copies of this one, made by changing or cutting its bytes, so each
  // case has a single fault.
  const rawfile::BuiltRecording sound = ten_seconds({256, 512, 768}).build();
  const std::uint32_t block = sound.control_blocks[0];
  const std::uint32_t last = sound.records.back();
  rawfile::BuiltRecording huge_cbsize = sound;
  // The block's first field is its size; the largest value sends the walk beyond the file.
  huge_cbsize.poke_u32(block, 0xFFFFFFFF);
  rawfile::BuiltRecording past_the_end = sound;
  past_the_end.poke_u32(rawfile::raw_offsets::CONTROLOFFSET, static_cast<std::uint32_t>(sound.bytes.size() + 100));
  // When a record is cut short, the place is the byte where that record starts. When the chain
  // leads beyond the file, the place is the file's size, where the bytes end.
  const struct {
    const char* name;
    std::string bytes;
    std::uint64_t at;
    std::string sentence;
  } cases[] = {
      {"cut inside the last record", sound.bytes.substr(0, last + 10), last,
       "control record at byte " + std::to_string(last) + " runs past the end of the file"},
      {"first CBSIZE 0xFFFFFFFF", huge_cbsize.bytes, sound.bytes.size(),
       "control record at byte " + std::to_string(sound.bytes.size()) + " lies past the end of the file"},
      {"chain starts past the end", past_the_end.bytes, sound.bytes.size(), "control block header at byte "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Exported e = export_bytes(dir, c.bytes);
    EXPECT_FALSE(e.done.outcome.ok());
    EXPECT_EQ(e.done.outcome.file, (dir / "r.RAW").string());
    EXPECT_EQ(e.done.outcome.place, common::Place::byte);
    EXPECT_EQ(e.done.outcome.at, c.at);
    // rfind from position 0 tests for a prefix, so the third case need not spell out the rest of
    // its sentence.
    EXPECT_EQ(e.done.outcome.sentence.rfind(c.sentence, 0), 0u) << e.done.outcome.sentence;
    EXPECT_EQ(e.bytes, "");
  }
}

TEST(EdfBounds, RecordsReachAMinutePastTheLastSampleAndLaterActionsKeepTheirOnsets) {
  test::TempDir dir;
  // Ticks in a day, 22118400. 194 days are 4290969600 ticks and still fit in 32 bits, while 195
  // would not.
  constexpr std::uint32_t day = 256u * 86400u;
  // The samples end at 10 s, so the minute ends at 70 s. A mark at 69 s stretches the file to 70
  // records, with a padding mark at +10. In the last row the mark at 20 s gives 21 records, while
  // those at 3540 s and 194 days (16761600 s) are late and add none; 16761600 - 10 is the 16761590
  // in the note.
  const struct {
    const char* name;
    std::vector<std::uint32_t> marks;
    long records;                     // 1 s each
    std::size_t late;                 // annotations beyond the minute
    std::vector<std::string> onsets;  // as written, in file order: the site at 0, padding marks too
    std::string note;                 // the last note, empty for none
  } cases[] = {
      {"inside the samples", {256 * 3}, 10, 0, {"+0", "+3"}, ""},
      {"within the minute after them", {256 * 3, 256 * 69}, 70, 0, {"+0", "+3", "+10", "+69"}, ""},
      {"194 days later",
       {256 * 3, 194 * day},
       10,
       1,
       {"+0", "+3", "+16761600"},
       "1 annotation lies more than 60 s after the last sample (the latest 16761590 s after it); the data "
       "records end there and it keeps its onset in the last one"},
      {"at 59 min and 194 days",
       {256 * 59 * 60, 194 * day, 256 * 20},
       21,
       2,
       {"+0", "+10", "+20", "+3540", "+16761600"},
       "2 annotations lie more than 60 s after the last sample (the latest 16761590 s after it); the data "
       "records end there and they keep their onset in the last one"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Exported e = export_bytes(dir, ten_seconds(c.marks).build().bytes);
    ASSERT_TRUE(e.done.outcome.ok()) << e.done.outcome.message();
    const testing::ReadFile f = testing::read_strict(e.bytes);
    ASSERT_EQ(f.error, "");
    EXPECT_EQ(f.records, c.records);
    std::vector<std::string> onsets;
    for (const auto& a : f.annotations) onsets.push_back(a.onset);
    EXPECT_EQ(onsets, c.onsets);
    if (c.note.empty()) {
      EXPECT_TRUE(e.done.notes.empty());
    } else {
      ASSERT_FALSE(e.done.notes.empty());
      EXPECT_EQ(e.done.notes.back(), (dir / "r.RAW").string() + ": " + c.note);
    }
  }
}

TEST(EdfBounds, TheLayoutCountsTheLateAnnotations) {
  EdfContent content;
  content.clock_rate = 256;
  content.channels.push_back({"EEG C3", 1.0, 1, std::vector<std::int16_t>(512, 1)});  // 2 s
  // Samples end at 2 s, so the limit is 62 s. The annotation at 61 s needs 62 records; those at 63
  // s and 5000 s are late. The latest is measured from the last sample, hence 5000 - 2.
  const std::int64_t second = onset_units_per_second(256);
  for (const std::int64_t at : {std::int64_t{1}, std::int64_t{61}, std::int64_t{63}, std::int64_t{5000}})
    content.annotations.push_back({at * second, "a"});
  const auto layout = edf_layout(content);
  ASSERT_TRUE(layout) << layout.outcome.message();
  EXPECT_EQ(layout->records, 62);  // up to the annotation at 61 s, which is within the minute
  EXPECT_EQ(layout->late.count, 2u);
  EXPECT_EQ(layout->late.latest, (5000 - 2) * second);
}

// A recording of one sound channel whose header then claims `claimed` channels: the
// headers after the first are whatever bytes follow it, or 199 headers all naming the
// first channel's chain.
std::string claiming(std::uint16_t claimed, bool copies_of_the_first) {
  // The claimed count is written over the true one after the build, so the file itself does not
  // grow to match it. With copies, 199 more headers really exist, and each one's first block is
  // pointed at the first channel's data.
  rawfile::RecordingBuilder b = ten_seconds();
  if (copies_of_the_first)
    for (int k = 1; k < 200; ++k) b.add_channel();
  rawfile::BuiltRecording r = b.build();
  r.poke_u16(rawfile::raw_offsets::NUMBERCHANNELS, claimed);
  if (copies_of_the_first)
    for (std::size_t k = 1; k < 200; ++k)
      r.poke_u32(rawfile::channel_header_offset(110, k) + rawfile::channel_offsets::FIRSTBLOCK, r.data_blocks[0][0]);
  return r.bytes;
}

TEST(EdfBounds, ChannelsAreReadAsFarAsTheFileHoldsThemAndManyLeftOutAreCounted) {
  test::TempDir dir;
  // In the second case channel 2 would give the same 2560 samples again, more than the file can
  // still hold once channel 1 is counted, so it is left out.
  const struct {
    const char* name;
    std::string bytes;
    std::size_t signals;
    std::string first_note;  // after "<recording>: "
    std::string last_note;
  } cases[] = {
      {"65535 claimed, the rest of the file read as headers", claiming(65535, false), 1, "channel ", "and "},
      {"200 headers naming one chain", claiming(65535, true), 1,
       "channel 2 (EEG Ch2) left out: its blocks give 2560 samples, more than the file holds beside the channels "
       "before it (blocks shared or overlapping)",
       "and "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Exported e = export_bytes(dir, c.bytes);
    ASSERT_TRUE(e.done.outcome.ok()) << e.done.outcome.message();
    const testing::ReadFile f = testing::read_strict(e.bytes);
    ASSERT_EQ(f.error, "");
    // A lower bound, because bytes misread as headers may still yield a signal. The sound first
    // channel has to come through under its own label.
    EXPECT_GE(f.signals.size(), c.signals);
    EXPECT_EQ(f.signals[0].label, "EEG C3-A1");
    ASSERT_FALSE(e.done.notes.empty());
    EXPECT_LE(e.done.notes.size(), 11u);  // ten named, the rest counted in one line
    const std::string prefix = (dir / "r.RAW").string() + ": ";
    EXPECT_EQ(e.done.notes.front().rfind(prefix + c.first_note, 0), 0u) << e.done.notes.front();
    EXPECT_EQ(e.done.notes.back().rfind(prefix + c.last_note, 0), 0u) << e.done.notes.back();
    EXPECT_NE(e.done.notes.back().find("more channels left out, between channels "), std::string::npos)
        << e.done.notes.back();
  }
}

TEST(EdfBounds, MoreSignalsThanTheHeaderCanCountAreRefused) {
  for (const std::size_t channels : {std::size_t{9998}, std::size_t{9999}, std::size_t{10000}}) {
    SCOPED_TRACE(channels);
    EdfContent content;
    content.clock_rate = 256;
    // A divisor of 256 makes one sample per second, so thousands of channels stay small.
    for (std::size_t k = 0; k < channels; ++k) content.channels.push_back({"EEG", 1.0, 256, {1}});
    const auto layout = edf_layout(content);
    // The annotation signal takes one place: 9998 channels make 9999 signals and fit, 9999
    // channels are already one too many.
    if (channels + 1 <= kMaxSignals) {
      ASSERT_TRUE(layout) << layout.outcome.message();
      // Bytes 252 to 255 of an EDF header hold the number of signals, and four digits end at 9999.
      // The header has 256 bytes plus 256 for each signal, so 9998 channels and the annotations
      // give 256 * 10000 bytes.
      EXPECT_EQ(layout->header.substr(252, 4), std::to_string(channels + 1));
      EXPECT_EQ(layout->header.size(), 256 * (channels + 2));
    } else {
      EXPECT_FALSE(layout);
      EXPECT_EQ(layout.outcome.status, common::ReadStatus::unsupported);
      EXPECT_EQ(layout.outcome.sentence, std::to_string(channels) +
                                             " channels and the annotation signal are more than the 9999 signals "
                                             "an EDF+ file can hold");
    }
  }
}

}  // namespace
}  // namespace pravex::edf
