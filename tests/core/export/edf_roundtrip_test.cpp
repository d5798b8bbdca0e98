// Recordings exported to EDF+ and read back by two independent readers: libedf (the
// strict reader EEG programs are built on) and a strict reader of the test's own for what
// libedf cannot show (texts beyond 512 bytes).  Every sample and every action must come
// back, at its time.
#include <edflib.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "actions/action_rows.hpp"
#include "common/calendar.hpp"
#include "export/edf_export.hpp"
#include "rawfile/action_code.hpp"
#include "rawfile/recording_builder.hpp"
#include "strict_edf_reader.hpp"
#include "support/temp_dir.hpp"

namespace pravex::edf {
namespace {

using exports::annotation_text;
using exports::EdfOptions;

namespace fs = std::filesystem;
using rawfile::ActionGroup;
using rawfile::ActionKind;
using rawfile::make_code;

// One channel of a test recording. Its rate is the case's clock divided by `divisor`.
struct Channel {
  std::uint8_t divisor = 1;
  double scale = 0.0732421875;
  std::vector<std::int16_t> samples;  // none: a channel without a data block
  // When empty, no site action is written, and the signal's label has to come from the channel's
  // number.
  std::string site;
};

struct Mark {
  std::uint32_t time = 0;  // 1/256 s
  std::string text;        // a text mark; empty: a reward
};

// One parameter of the round trip: what to record and which options to export it with. The
// defaults suit most cases, so a case names only what it is about.
struct Case {
  std::string name;
  std::uint16_t clock = 256;
  std::vector<Channel> channels;
  std::vector<Mark> marks;
  EdfOptions options;
  std::uint32_t date = static_cast<std::uint32_t>(common::day_number({2024, 3, 1}));
};

// Makes a rising line that wraps within 16 bits, so long channels reach both extremes. With the
// defaults, index 9362 gives 32766 and index 9363 wraps to -32763. `start` must be at least
// -32768, as a negative sum would make % negative.
std::vector<std::int16_t> ramp(std::size_t count, int start = -32768, int step = 7) {
  std::vector<std::int16_t> out(count);
  for (std::size_t i = 0; i < count; ++i)
    out[i] = static_cast<std::int16_t>((start + static_cast<int>(i) * step + 32768) % 65536 - 32768);
  return out;
}

// Turns a case into a recording on disk. It returns void because ASSERT_TRUE requires that.
void build(const Case& c, const fs::path& file) {
  rawfile::RecordingBuilder b(110);
  b.rate(c.clock).client("AB123", "Ann Brown").date(c.date).time_of_day(3600);
  b.extension().BSEX = 'F';
  b.extension().JDOB = static_cast<std::uint32_t>(common::day_number({1991, 6, 17}));
  b.records_per_block(2000);
  for (std::size_t k = 0; k < c.channels.size(); ++k) {
    rawfile::ChannelHeader h = rawfile::RecordingBuilder::default_channel();
    h.RATEDIVISOR = c.channels[k].divisor;
    h.SCALEFACTOR = c.channels[k].scale;
    b.add_channel(h);
    // A channel without samples gets a header but no data block, which is what the export has to
    // leave out with a note.
    if (!c.channels[k].samples.empty()) b.channel_samples(k, c.channels[k].samples, 300);
    if (!c.channels[k].site.empty())
      b.text_record(make_code(ActionGroup::site, ActionKind::set, static_cast<unsigned>(k)), 0, c.channels[k].site);
  }
  for (const Mark& m : c.marks) {
    // An empty text selects a reward, which carries no text of its own.
    if (m.text.empty())
      b.record(make_code(ActionGroup::event, ActionKind::reward, 0), m.time);
    else
      b.text_record(make_code(ActionGroup::event, ActionKind::text_mark, 0), m.time, m.text);
  }
  ASSERT_TRUE(b.write(file));
}

// What libedf gives back.
struct LibRead {
  // 0 when all was read, libedf's own code when the file would not open, -100 when a signal gave
  // fewer samples than the header promises.
  int error = 0;
  std::vector<std::string> labels;
  std::vector<std::vector<int>> samples;
  std::vector<std::pair<long long, std::string>> annotations;  // onset in 100 ns, text
};

// Copies everything out of libedf before closing, so the result does not depend on the handle.
LibRead read_with_libedf(const fs::path& file) {
  LibRead out;
  // The struct has a parameter slot for each signal libedf can handle, so it is large and goes on
  // the heap.
  auto hdr = std::make_unique<edf_hdr_struct>();
  if (edfopen_file_readonly(file.string().c_str(), hdr.get(), EDFLIB_READ_ALL_ANNOTATIONS) != 0) {
    // When opening fails, libedf puts the error code into `filetype`; there is no handle to close
    // then.
    out.error = hdr->filetype;
    return out;
  }
  const int handle = hdr->handle;
  for (int k = 0; k < hdr->edfsignals; ++k) {
    std::string label = hdr->signalparam[k].label;
    // Header labels are padded with blanks. For an all-blank label find_last_not_of gives npos,
    // and npos + 1 is 0, so the whole text is erased.
    label.erase(label.find_last_not_of(' ') + 1);
    out.labels.push_back(label);
    std::vector<int> samples(static_cast<std::size_t>(hdr->signalparam[k].smp_in_file));
    edfrewind(handle, k);
    const int got = edfread_digital_samples(handle, k, static_cast<int>(samples.size()), samples.data());
    if (got != static_cast<int>(samples.size())) out.error = -100;
    out.samples.push_back(std::move(samples));
  }
  for (long long i = 0; i < hdr->annotations_in_file; ++i) {
    edf_annotation_struct a{};
    edf_get_annotation(handle, static_cast<int>(i), &a);
    out.annotations.emplace_back(a.onset, a.annotation);
  }
  edfclose_file(handle);
  return out;
}

// An annotation as the export should write it, its onset in seconds from the start of the exported
// range.
struct ExpectedAnnotation {
  double onset;
  std::string text;
};

// The annotations the export must hold: every row of the listing inside the range, at
// its time from the range's start.  NUL, 0x14 and 0x15 cannot stand in a TAL.
std::vector<ExpectedAnnotation> expected_annotations(const fs::path& file, const EdfOptions& o, double start) {
  std::vector<ExpectedAnnotation> out;
  // The expected rows come from the listing of the same recording, so listing and export are held
  // to one another. If the listing fails, the empty result makes the count comparison fail in
  // cases that have actions.
  const auto rows = actions::action_rows(file, o.rewards ? 1 : 0);
  if (!rows) return out;
  for (const auto& r : *rows) {
    // Action times count 1/256 s whatever the sample clock is: with a clock of 1, time 768 is
    // still 3 s.
    const double t = r.time / 256.0;
    // The range includes its start and excludes its end. In a cut from 2.5 to 7.25 s, time 640 is
    // kept with onset 0, 1855 is kept, and 1856 is dropped.
    if (t < start || (o.to && t >= *o.to)) continue;
    // The text is UTF-8, where each byte of a multi-byte character is 0x80 or above, so the
    // replacement below can go byte by byte without harming one.
    std::string text = annotation_text(r.label, r.value, r.purpose);
    std::replace_if(
        text.begin(), text.end(), [](char ch) { return ch == 0 || ch == 0x14 || ch == 0x15; }, ' ');
    out.push_back({t - start, text});
  }
  return out;
}

// The start of the annotation that tells where a signal's real samples end; it separates these
// from the recording's actions.
constexpr std::string_view kPadding = "Padding with 0 from here: ";

class EdfRoundTrip : public ::testing::TestWithParam<Case> {
 protected:
  test::TempDir dir;
};

// Works out from the case what the file must hold, checks it with the strict reader, then checks
// that libedf sees the same. `kept`, `want` and the file's signals share one index, which differs
// from the channel index once a channel has been left out.
TEST_P(EdfRoundTrip, EverySampleAndEveryActionComesBack) {
  const Case& c = GetParam();
  const fs::path raw = dir / "rec.RAW", out = dir / "rec.edf";
  build(c, raw);
  const exports::EdfExport done = exports::export_edf(raw, out, c.options);
  ASSERT_TRUE(done.outcome.ok()) << done.outcome.message();

  const double start = c.options.from.value_or(0.0);
  // The channels with samples, in order, and what each must hold.
  std::vector<const Channel*> kept;
  std::vector<std::vector<std::int16_t>> want;
  for (const Channel& ch : c.channels) {
    if (ch.samples.empty()) continue;
    const double rate = static_cast<double>(c.clock) / ch.divisor;
    // A start of 2.5 s is sample 640 at 256 a second and sample 320 at 128.
    const auto first = static_cast<std::size_t>(std::llround(start * rate));
    std::size_t end = ch.samples.size();
    // A sample exactly at the end is excluded: 7.25 s at 256 a second gives 1856, the first index
    // not wanted. Subtracting 1e-9 keeps rounding noise just above a whole number from adding a
    // sample.
    if (c.options.to) end = std::min(end, static_cast<std::size_t>(std::ceil(*c.options.to * rate - 1e-9)));
    kept.push_back(&ch);
    // The min keeps the iterators in order when a channel ends before the range starts.
    want.emplace_back(ch.samples.begin() + static_cast<std::ptrdiff_t>(std::min(first, end)),
                      ch.samples.begin() + static_cast<std::ptrdiff_t>(end));
  }
  // Each channel left out for lack of samples must give one note.
  EXPECT_EQ(done.notes.size(), c.channels.size() - kept.size());

  const std::string bytes = test::read_bytes(out);
  const testing::ReadFile strict = testing::read_strict(bytes);
  ASSERT_EQ(strict.error, "");
  ASSERT_EQ(strict.signals.size(), kept.size());
  for (std::size_t k = 0; k < kept.size(); ++k) {
    const auto& got = strict.signals[k].samples;
    // A signal may be longer than wanted, since records are whole; what follows the real samples
    // must be zero.
    ASSERT_GE(got.size(), want[k].size());
    EXPECT_TRUE(std::equal(want[k].begin(), want[k].end(), got.begin())) << "signal " << k;
    EXPECT_TRUE(std::all_of(got.begin() + static_cast<std::ptrdiff_t>(want[k].size()), got.end(),
                            [](std::int16_t s) { return s == 0; }));
    EXPECT_EQ(strict.signals[k].dimension, "uV");
    // physical = digital x scale, as the trace view draws it
    const double pmax = std::strtod(strict.signals[k].physical_max.c_str(), nullptr);
    // The header field has eight characters, so the maximum may be rounded: -1.25 x 32767 is
    // -40958.75, which needs nine. Hence the tolerance relative to the scale. A negative scale
    // must keep its sign.
    EXPECT_NEAR(pmax / 32767.0, kept[k]->scale, std::abs(kept[k]->scale) * 1e-4);
  }
  // The case with 100000 marks in one second is exempt from the record limit.
  if (c.marks.size() < 1000) {
    EXPECT_LE(strict.largest_record, kMaxRecordBytes);
  }

  // Annotations: the listing's rows in order, then a padding mark per padded signal.
  const auto expected = expected_annotations(raw, c.options, start);
  std::vector<testing::ReadAnnotation> actions_read, padding;
  for (const auto& a : strict.annotations) (a.text.rfind(kPadding, 0) == 0 ? padding : actions_read).push_back(a);
  ASSERT_EQ(actions_read.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_NEAR(std::strtod(actions_read[i].onset.c_str(), nullptr), expected[i].onset, 1e-9) << i;
    ASSERT_EQ(actions_read[i].text, expected[i].text) << i;
  }
  for (std::size_t k = 0; k < kept.size(); ++k) {
    if (strict.signals[k].samples.size() == want[k].size()) continue;
    const std::string text = std::string(kPadding) + strict.signals[k].label;
    const auto mark = std::find_if(padding.begin(), padding.end(), [&](const auto& a) { return a.text == text; });
    ASSERT_NE(mark, padding.end()) << text;
    const double rate = static_cast<double>(c.clock) / kept[k]->divisor;
    // The mark stands where the real samples stop: 1100 samples at 128 a second end at 8.59375 s.
    EXPECT_NEAR(std::strtod(mark->onset.c_str(), nullptr), static_cast<double>(want[k].size()) / rate, 1e-9);
  }

  // libedf: the same samples and the same annotations.
  const LibRead lib = read_with_libedf(out);
  ASSERT_EQ(lib.error, 0);
  ASSERT_EQ(lib.samples.size(), kept.size());
  for (std::size_t k = 0; k < kept.size(); ++k) {
    EXPECT_EQ(lib.labels[k], strict.signals[k].label);
    ASSERT_EQ(lib.samples[k].size(), strict.signals[k].samples.size());
    EXPECT_TRUE(std::equal(lib.samples[k].begin(), lib.samples[k].end(), strict.signals[k].samples.begin()));
  }
  ASSERT_EQ(lib.annotations.size(), strict.annotations.size());
  std::vector<std::pair<long long, std::string>> mine;
  for (const auto& a : strict.annotations)
    mine.emplace_back(std::llround(std::strtod(a.onset.c_str(), nullptr) * 1e7), a.text);
  auto sorted = lib.annotations;
  // Both lists are sorted by onset, so the order in which each reader hands them out does not
  // matter. The sort is stable because many marks can share an onset, and those must still match
  // one by one.
  std::stable_sort(mine.begin(), mine.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
  std::stable_sort(sorted.begin(), sorted.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
  for (std::size_t i = 0; i < mine.size(); ++i) {
    // libedf counts in 100 ns, so an onset may round either way: 85/256 s is 3320312.5 units.
    EXPECT_LE(std::llabs(sorted[i].first - mine[i].first), 1) << i;
    // libedf keeps at most 512 bytes of a text; the strict reader checks the whole text.
    EXPECT_EQ(sorted[i].second, mine[i].second.substr(0, EDFLIB_MAX_ANNOTATION_LEN)) << i;
  }
}

std::vector<Mark> dense_marks() {
  std::vector<Mark> marks;
  // All onsets fall from 1 s up to just under 2 s. Even indexes give text marks and odd ones
  // rewards, about 390 actions for each of the 256 onsets.
  for (std::uint32_t i = 0; i < 100000; ++i) marks.push_back({256 + i % 256, i % 2 ? "" : "m" + std::to_string(i)});
  return marks;
}

Channel chan(std::uint8_t divisor, double scale, std::vector<std::int16_t> samples, std::string site = {}) {
  Channel c;
  c.divisor = divisor;
  c.scale = scale;
  c.samples = std::move(samples);
  c.site = std::move(site);
  return c;
}

// Leaves options and date at their defaults; cases that need others set them afterwards.
Case make(std::string name, std::uint16_t clock, std::vector<Channel> channels, std::vector<Mark> marks) {
  Case c;
  c.name = std::move(name);
  c.clock = clock;
  c.channels = std::move(channels);
  c.marks = std::move(marks);
  return c;
}

// Each case aims at one difficulty. The names become test names, so they must be unique and hold
// only letters, digits and underscores.
std::vector<Case> cases() {
  std::vector<Case> out;
  // Three rates in one file, with a negative scale and one channel that ends early, at 8.59 s of
  // 10.
  out.push_back(make(
      "divisors", 256,
      {chan(1, 0.0732421875, ramp(2560), "C3-A1"), chan(2, 0.5, ramp(1100, 5, 3), "Cz"), chan(4, -1.25, ramp(640))},
      {{0, "start"}, {300, ""}, {2559, "late"}, {256 * 9 + 128, "end"}}));
  // The empty channel stands in the middle, so the third channel becomes the second signal.
  out.push_back(make("empty_channel", 256,
                     {chan(1, 1.0, ramp(512), "C3"), chan(1, 1.0, {}, "C4"), chan(1, 2.0, ramp(300))}, {{10, "x"}}));
  // Half a sample a second: a one-second record could not hold a whole number of samples of the
  // second channel.
  out.push_back(make("clock_1", 1, {chan(1, 1.0, ramp(7), "C3"), chan(2, 1.0, ramp(3), "C4")}, {{256 * 3, "three"}}));
  // Times 85 and 86 lie on either side of one third of a second, where the second sample falls.
  out.push_back(make("clock_3", 3, {chan(1, 0.25, ramp(31))}, {{85, "a third"}, {86, "later"}}));
  // 250 / 3 is no whole rate; only after 3 s do both channels have whole counts, 750 and 250.
  out.push_back(make("clock_250", 250, {chan(1, 0.1, ramp(2600)), chan(3, 0.1, ramp(860))}, {{1, "tick"}}));
  // The highest 16-bit clock: two bytes a sample make 131070 bytes for each second.
  out.push_back(make("clock_65535", 65535, {chan(1, 0.01, ramp(140000, 0, 1))}, {{300, "x"}, {520, "y"}}));
  out.push_back(make("dense_second", 256, {chan(1, 1.0, ramp(768))}, dense_marks()));
  out.push_back(
      make("long_text", 256, {chan(1, 1.0, ramp(512))}, {{100, std::string(10000, 'w') + "!"}, {200, "short"}}));
  // The literals are split because a hex escape takes in every hex digit after it: "\x14b" would
  // be a single escape. The explicit length 6 keeps the text after the NUL.
  out.push_back(make("special_bytes", 256, {chan(1, 1.0, ramp(512), "F\xe9z")},
                     {{10, std::string("a\x14"
                                       "b\x15"
                                       "c") +
                               "\xe9\xfc\xdf"},
                      {20, std::string("nul\0in", 6)}}));
  // Cuts at samples 640 and 1856 of the first channel, with marks just before, on and after both
  // ends.
  Case cut = make(
      "cut_mid_record", 256, {chan(1, 1.0, ramp(2560)), chan(2, 1.0, ramp(1280, 3))},
      {{100, "before"}, {640, "at start"}, {700, "inside"}, {1855, "near end"}, {1856, "at end"}, {2000, "after"}});
  cut.options.from = 2.5;
  cut.options.to = 7.25;
  out.push_back(cut);
  Case no_rewards = make("no_rewards", 256, {chan(1, 1.0, ramp(512))}, {{10, ""}, {20, "kept"}, {30, ""}});
  no_rewards.options.rewards = false;
  out.push_back(no_rewards);
  Case date_0 = make("date_0", 256, {chan(1, 1.0, ramp(256))}, {});
  date_0.date = 0;
  out.push_back(date_0);
  Case late = make("date_2090", 256, {chan(1, 1.0, ramp(256))}, {});
  late.date = static_cast<std::uint32_t>(common::day_number({2090, 5, 1}));
  out.push_back(late);
  return out;
}

INSTANTIATE_TEST_SUITE_P(Cases, EdfRoundTrip, ::testing::ValuesIn(cases()), [](const auto& p) { return p.param.name; });

}  // namespace
}  // namespace pravex::edf
