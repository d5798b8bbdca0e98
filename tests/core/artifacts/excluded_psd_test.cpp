// Each channel's spectrum leaves out its own spans and those of every channel, as the
// spectrum of that channel alone does.
#include "artifacts/excluded_psd.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "artifacts/excluded_figures.hpp"

namespace pravex::artifacts {
namespace excluded_psd_test {

// Runs the whole recording at once, then each channel alone over the same span list, and expects
// equal results, so a span of one channel cannot leak into another's figure.
TEST(ExcludedSpectra, EachChannelLeavesOutItsOwnSpans) {
  signal::SignalRecording r;
  r.clock_rate = 256;
  for (std::size_t c = 0; c < 2; ++c) {
    signal::SignalChannel ch;
    ch.index = c;
    ch.rate = 256;
    ch.values.resize(20 * 256);
    // The channels carry 8 Hz and 9 Hz, so a spectrum filed under the wrong channel would not
    // match.
    for (std::size_t i = 0; i < ch.values.size(); ++i)
      ch.values[i] = 10 * std::sin(2 * std::numbers::pi * (8.0 + c) * static_cast<double>(i) / 256);
    r.channels.push_back(ch);
  }
  // With neither samples nor a rate, this channel yields no entry: three go in, two come out.
  signal::SignalChannel none;
  none.index = 2;
  r.channels.push_back(none);
  const std::vector<ArtifactSpan> spans = {
      {ticks_of(7.5), ticks_of(9.0), 0, Cause::amplitude, Source::accepted, 100, {}},
      {ticks_of(15.25), ticks_of(15.5), std::nullopt, Cause::marked, Source::manual, 0, {}}};
  const auto all = spectra_without(r, {}, spans);
  ASSERT_TRUE(all) << all.outcome.message();
  ASSERT_EQ(all->channels.size(), 2u);
  for (const auto& c : all->channels) {
    SCOPED_TRACE(c.channel);
    const auto alone = spectrum_without(r.channels[c.channel].values, 256, spans, c.channel, {});
    ASSERT_TRUE(alone);
    EXPECT_EQ(c.spectrum.skipped, alone->skipped);
    EXPECT_EQ(c.spectrum.psd, alone->psd);
  }
  // The span without a channel costs both channels 2; channel 0's own span, from 7.5 to 9 s, costs
  // it 3 more, which makes 5.
  EXPECT_EQ(all->channels[0].spectrum.skipped, 5u);
  EXPECT_EQ(all->channels[1].spectrum.skipped, 2u);
}

}  // namespace excluded_psd_test
}  // namespace pravex::artifacts
