// The EDF+ writer hands the file on in pieces: the header, then whole records in pieces of
// about a megabyte (one record each where a record is larger).
#include "edf/edf_writer.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace pravex::edf {
namespace {

// Four channels of wrapping ramps, each offset by its index, so samples put in the wrong place or
// channel change the bytes.
EdfContent content_of(std::size_t seconds, std::size_t annotations_in_first_second) {
  EdfContent content;
  content.clock_rate = 256;
  for (int k = 0; k < 4; ++k) {
    std::vector<std::int16_t> samples(seconds * 256);
    for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<std::int16_t>(i * 31 + k);
    content.channels.push_back({"EEG Ch" + std::to_string(k + 1), 0.5, 1, std::move(samples)});
  }
  // Past 65536 annotations the onsets begin again at 0, so the dense case hands them over out of
  // time order and with repeated onsets.
  for (std::size_t i = 0; i < annotations_in_first_second; ++i)
    content.annotations.push_back({static_cast<std::int64_t>(i % 65536), "mark " + std::to_string(i)});
  // Lies one second before the end of the samples, so this annotation does not make the file
  // longer.
  content.annotations.push_back({static_cast<std::int64_t>(seconds - 1) * onset_units_per_second(256), "last"});
  return content;
}

TEST(WriteEdf, PiecesOfWholeRecordsMakeTheWholeFile) {
  // The first case holds 1200 * 256 * 4 samples of two bytes, 2457600 bytes, which needs at least
  // three pieces of a megabyte after the header. The second crowds 100000 annotations into the
  // first second; as EDF records all have one size, that makes every record large.
  const struct {
    const char* name;
    std::size_t seconds, dense;
  } cases[] = {{"small_records", 1200, 0}, {"a_record_over_a_megabyte", 20, 100000}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const EdfContent content = content_of(c.seconds, c.dense);
    const auto layout = edf_layout(content);
    ASSERT_TRUE(layout);
    std::vector<std::string> pieces;
    ASSERT_TRUE(write_edf(content, *layout, [&](std::string_view piece) {
      // Copied at once, so the checks below do not depend on how long the view stays valid.
      pieces.emplace_back(piece);
      return true;
    }));
    ASSERT_GT(pieces.size(), 2u);
    EXPECT_EQ(pieces.front(), layout->header);
    std::string joined;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
      joined += pieces[i];
      // The header is handed on alone as the first piece and is not made of records.
      if (i == 0) continue;
      EXPECT_EQ(pieces[i].size() % layout->record_bytes, 0u) << "piece " << i;
      // The bound is a megabyte (1048576 bytes) or one record, whichever is larger, so an
      // oversized record still travels whole.
      EXPECT_LE(pieces[i].size(), std::max<std::size_t>(std::size_t{1} << 20, layout->record_bytes)) << "piece " << i;
    }
    EXPECT_EQ(joined.size(), layout->file_size());
    const auto whole = edf_bytes(content);
    ASSERT_TRUE(whole);
    EXPECT_TRUE(joined == *whole);
  }
}

TEST(WriteEdf, StopsAtTheFirstRefusedPiece) {
  const EdfContent content = content_of(1200, 0);
  const auto layout = edf_layout(content);
  ASSERT_TRUE(layout);
  int calls = 0;
  // The callback accepts the header (1 < 2) and refuses the next piece (2 < 2 is false). This
  // content makes more pieces than that, so a count of 2 shows that the writer did not call again
  // after the refusal.
  EXPECT_FALSE(write_edf(content, *layout, [&](std::string_view) { return ++calls < 2; }));
  EXPECT_EQ(calls, 2);
}

// A signal that reads its samples as the writer reaches them gives the bytes of one that
// holds them: at every length (a short signal padded), rate and record shape.
TEST(WriteEdf, SignalsReadAsTheyGoGiveTheFileOfHeldSamples) {
  const struct {
    const char* name;
    std::uint32_t clock_rate;
    std::vector<std::uint32_t> divisors;
    std::vector<std::size_t> lengths;
  } cases[] = {
      {"equal lengths", 256, {1, 1, 1}, {2560, 2560, 2560}},
      {"shorter ones padded", 256, {1, 1, 1}, {2560, 1000, 1}},
      {"two rates", 256, {1, 2}, {3000, 1400}},
      {"records shorter than a second", 65535, {1}, {200000}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Two contents with the same samples: one holds them in vectors, the other hands them out
    // through a callback.
    EdfContent held, streamed;
    held.clock_rate = streamed.clock_rate = c.clock_rate;
    for (std::size_t k = 0; k < c.lengths.size(); ++k) {
      std::vector<std::int16_t> samples(c.lengths[k]);
      for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<std::int16_t>(i * 977 + k * 13);
      EdfSignal signal{"EEG Ch" + std::to_string(k + 1), 0.25, c.divisors[k], samples};
      held.channels.push_back(signal);
      // Taken before the samples are moved into the callback, which would leave the vector without
      // its length. With no vector to measure, this count is what gives the signal's length.
      signal.count = samples.size();
      // The callback owns its copy of the samples and so outlives this loop. It copies without a
      // bounds check: first + n must not pass count, which leaves the padding of a short signal to
      // the writer.
      signal.read = [samples = std::move(samples)](std::size_t first, std::size_t n, std::int16_t* out) {
        std::copy_n(samples.begin() + static_cast<std::ptrdiff_t>(first), n, out);
      };
      // Without this the streamed signal would still hold the samples, and the comparison would
      // prove nothing.
      signal.samples.clear();
      streamed.channels.push_back(std::move(signal));
    }
    held.annotations.push_back({3 * onset_units_per_second(c.clock_rate), "mark"});
    streamed.annotations = held.annotations;
    const auto want = edf_bytes(held);
    const auto got = edf_bytes(streamed);
    ASSERT_TRUE(want);
    ASSERT_TRUE(got);
    EXPECT_TRUE(*got == *want);
  }
}

}  // namespace
}  // namespace pravex::edf
