// The spectrum panel's numbers: the same spectra as the spectrum command over the page,
// each stream's band as in force there and its amplitude, the theta/beta ratio, and what
// an artifact span or a short page does to them.
#include "review/page_psd.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "session/session_figures.hpp"
#include "signal/psd_job.hpp"
#include "support/band_recording.hpp"
#include "support/temp_dir.hpp"

namespace pravex::review {
namespace {

class PageSpectrumTest : public ::testing::Test {
 protected:
  void SetUp() override {
    path_ = dir_.path() / "24032501.RAW";
    ASSERT_TRUE(test::band_recording().write(path_));
    auto r = load_review(path_);
    ASSERT_TRUE(r) << r.outcome.message();
    recording_ = std::move(*r.value);
    auto s = session::read_session(path_);
    ASSERT_TRUE(s) << s.outcome.message();
    streams_ = band_settings(*s);
  }
  test::TempDir dir_;
  std::filesystem::path path_;
  ReviewRecording recording_;
  std::vector<StreamBandSettings> streams_;
};

double peak_hz(const signal::Spectrum& s) {
  const auto at = std::max_element(s.psd.begin(), s.psd.end()) - s.psd.begin();
  return s.frequencies[static_cast<std::size_t>(at)];
}

TEST_F(PageSpectrumTest, SpectraAreTheSpectrumCommandsOverThePage) {
  const PageSpectrum p = page_spectrum(recording_, streams_, 12.0, 22.0);
  EXPECT_DOUBLE_EQ(p.top, 60.0);
  signal::SpectrumRequest q;
  q.from = 12.0;
  q.to = 22.0;
  const auto cli = signal::recording_spectra(path_, q);
  ASSERT_TRUE(cli) << cli.outcome.message();
  ASSERT_EQ(p.channels.size(), 3u);
  ASSERT_EQ(cli->channels.size(), 3u);
  const double peaks[] = {10, 6, 16};
  for (std::size_t k = 0; k < 3; ++k) {
    SCOPED_TRACE(k);
    const signal::Spectrum& a = p.channels[k].spectrum;
    const signal::Spectrum& b = cli->channels[k].spectrum;
    EXPECT_EQ(a.segments, 9u);
    ASSERT_EQ(a.psd.size(), b.psd.size());
    for (std::size_t i = 0; i < a.psd.size(); ++i) ASSERT_NEAR(a.psd[i], b.psd[i], 1e-9 * (1 + b.psd[i])) << i;
    EXPECT_DOUBLE_EQ(peak_hz(a), peaks[k]);
  }
}

TEST_F(PageSpectrumTest, BandsInForceTheirAmplitudesAndThetaBeta) {
  struct Case {
    double from, to;
    double stream0_low;  // the low edge of stream 0 changes at 0:30
  };
  for (const Case c : {Case{10, 20, 8}, Case{40, 50, 9}}) {
    SCOPED_TRACE(c.from);
    const PageSpectrum p = page_spectrum(recording_, streams_, c.from, c.to);
    ASSERT_EQ(p.bands.size(), 3u);
    const double rms[] = {20 / std::sqrt(2.0), 10 / std::sqrt(2.0), 5 / std::sqrt(2.0)};
    const double low[] = {c.stream0_low, 4, 15};
    const double high[] = {12, 7, 18};
    for (unsigned s = 0; s < 3; ++s) {
      EXPECT_EQ(p.bands[s].stream, s);
      EXPECT_EQ(p.bands[s].channel, s);
      EXPECT_DOUBLE_EQ(p.bands[s].low, low[s]);
      EXPECT_DOUBLE_EQ(p.bands[s].high, high[s]);
      ASSERT_TRUE(p.bands[s].amplitude);
      EXPECT_NEAR(*p.bands[s].amplitude, rms[s], 0.02 * rms[s]);
    }
    // Theta (stream 1, 4-7 Hz) power over beta (stream 2, 15-18 Hz) power: (10 / 5)^2.
    ASSERT_TRUE(p.theta_beta);
    EXPECT_NEAR(*p.theta_beta, 4.0, 0.1);
  }
}

TEST_F(PageSpectrumTest, NoRatioWithoutBothBandsAndNoBandsWithoutStreams) {
  std::vector<StreamBandSettings> smr_only(streams_.begin(), streams_.begin() + 1);
  const PageSpectrum p = page_spectrum(recording_, smr_only, 10, 20);
  EXPECT_EQ(p.bands.size(), 1u);
  EXPECT_FALSE(p.theta_beta);
  const PageSpectrum none = page_spectrum(recording_, {}, 10, 20);
  EXPECT_TRUE(none.bands.empty());
  EXPECT_EQ(none.channels.size(), 3u);
}

TEST_F(PageSpectrumTest, ExcludedSpansLeaveTheirSegmentsOut) {
  // Channel 0 loses 14-16 s of a 10-20 s page; channel 1 loses the whole page.
  const std::vector<std::vector<signal::TimeSpan>> excluded = {{{14.0, 16.0}}, {{0.0, 60.0}}};
  const PageSpectrum p = page_spectrum(recording_, streams_, 10, 20, excluded);
  ASSERT_EQ(p.channels.size(), 3u);
  EXPECT_EQ(p.channels[0].spectrum.skipped, 3u);  // the segments starting at 13, 14 and 15 s
  EXPECT_EQ(p.channels[0].spectrum.segments + p.channels[0].spectrum.skipped, 9u);
  EXPECT_EQ(p.channels[1].spectrum.segments, 0u);
  EXPECT_EQ(p.channels[2].spectrum.skipped, 0u);
  EXPECT_TRUE(p.bands[0].amplitude);
  EXPECT_FALSE(p.bands[1].amplitude);  // nothing left of its channel
  EXPECT_FALSE(p.theta_beta);
}

TEST_F(PageSpectrumTest, ShortAndOutsideStretches) {
  // A 1 s page is one segment of 1 s: bins 1 Hz apart, the 10 Hz peak still there.
  const PageSpectrum one = page_spectrum(recording_, streams_, 30, 31);
  ASSERT_EQ(one.channels.size(), 3u);
  EXPECT_EQ(one.channels[0].spectrum.nperseg, 256u);
  EXPECT_EQ(one.channels[0].spectrum.segments, 1u);
  EXPECT_DOUBLE_EQ(peak_hz(one.channels[0].spectrum), 10.0);
  for (const auto& [from, to] : {std::pair{70.0, 80.0}, std::pair{20.0, 20.0}, std::pair{-1.0, 5.0}}) {
    const PageSpectrum p = page_spectrum(recording_, streams_, from, to);
    EXPECT_TRUE(p.channels.empty()) << from << " " << to;
  }
}

}  // namespace
}  // namespace pravex::review
