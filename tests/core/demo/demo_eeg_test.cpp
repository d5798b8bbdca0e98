// What the demo's EEG claims to show, measured the way a user of the spectrum and band
// commands would measure it.

#include <gtest/gtest.h>

#include <algorithm>

#include "artifacts/detection.hpp"
#include "demo/demo.hpp"
#include "session/session_figures.hpp"
#include "signal/bands.hpp"
#include "signal/channel_values.hpp"
#include "signal/welch.hpp"
#include "support/temp_dir.hpp"

namespace pravex::demo {
namespace {

namespace fs = std::filesystem;

struct Recording {
  fs::path path;
  signal::SignalRecording signals;
  session::Session session;
};

class DemoEeg : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new test::TempDir;
    recordings_ = new std::vector<Recording>;
    ASSERT_TRUE(make_demo_installation(dir_->path() / "demo", 1));
    std::vector<fs::path> paths;
    for (const auto& e : fs::recursive_directory_iterator(dir_->path() / "demo" / "CLIENTS"))
      if (e.path().extension() == ".RAW") paths.push_back(e.path());
    std::sort(paths.begin(), paths.end());
    for (const auto& p : paths) {
      auto signals = signal::read_signals(p);
      auto session = session::read_session(p);
      ASSERT_TRUE(signals && session) << p;
      recordings_->push_back({p, std::move(*signals), std::move(*session)});
    }
  }
  static void TearDownTestSuite() {
    delete recordings_;
    delete dir_;
  }
  static test::TempDir* dir_;
  static std::vector<Recording>* recordings_;
};
test::TempDir* DemoEeg::dir_ = nullptr;
std::vector<Recording>* DemoEeg::recordings_ = nullptr;

// Welch band amplitude of the values in [from, to) s, uV RMS.
double band_between(const signal::SignalChannel& c, double from, double to, double lo, double hi) {
  const auto first = static_cast<std::size_t>(from * c.rate), last = static_cast<std::size_t>(to * c.rate);
  const std::span<const double> part(c.values.data() + first, last - first);
  const auto spectrum = signal::welch(part, c.rate, {});
  EXPECT_TRUE(spectrum);
  return signal::band_amplitude(spectrum->psd, c.rate, spectrum->nperseg, lo, hi).value_or(0);
}

// The most posterior channel among occipital, parietal and central sites, if any.
const signal::SignalChannel* posterior_channel(const signal::SignalRecording& r) {
  for (const char lobe : {'O', 'P', 'C'})
    for (const auto& c : r.channels)
      if (!c.site.empty() && c.site[0] == lobe) return &c;
  return nullptr;
}

TEST_F(DemoEeg, AlphaAtLeastDoublesWhileTheEyesAreClosed) {
  int periods = 0;
  for (const Recording& r : *recordings_) {
    const auto* channel = posterior_channel(r.signals);
    if (!channel) continue;
    const auto& marks = r.session.marks;
    for (std::size_t i = 0; i < marks.size(); ++i) {
      if (marks[i].text != "eyes closed" || marks[i].time < 60) continue;
      const auto open = std::find_if(marks.begin() + static_cast<std::ptrdiff_t>(i), marks.end(),
                                     [](const session::SessionMark& m) { return m.text == "eyes open again"; });
      // Closed near the end, the eyes stay closed.
      const double end = open != marks.end() ? open->time : static_cast<double>(channel->values.size()) / channel->rate;
      const double closed = band_between(*channel, marks[i].time, end, 8, 12);
      const double before = band_between(*channel, marks[i].time - 60, marks[i].time, 8, 12);
      EXPECT_GE(closed, 2 * before) << r.path << " " << channel->site << " at " << marks[i].time;
      ++periods;
    }
  }
  EXPECT_GE(periods, 5);
}

TEST_F(DemoEeg, TheRewardedBandIsAboveItsThresholdAtMostRewards) {
  for (const Recording& r : *recordings_) {
    const auto bands = signal::band_amplitudes(r.signals, r.session, {});
    ASSERT_TRUE(bands) << r.path;
    const signal::StreamBands& rewarded = bands->streams.front();
    ASSERT_EQ(rewarded.stream, 0u);
    // The window a reward follows: the last that ends at or before it.
    std::size_t above = 0, judged = 0;
    for (const double reward : r.session.reward_times) {
      std::optional<bool> last;
      for (std::size_t i = 0; i < rewarded.times.size() && rewarded.times[i] + 1.0 <= reward; ++i)
        last = rewarded.above[i];
      if (!last) continue;
      ++judged;
      above += *last ? 1 : 0;
    }
    ASSERT_GT(judged, 0u) << r.path;
    EXPECT_GE(static_cast<double>(above), 0.8 * static_cast<double>(judged)) << r.path;
    // Feedback that means something: the client is above now and then, not always.
    ASSERT_TRUE(rewarded.percent_above) << r.path;
    EXPECT_GT(*rewarded.percent_above, 20) << r.path;
    EXPECT_LT(*rewarded.percent_above, 90) << r.path;
  }
}

TEST_F(DemoEeg, InhibitBandsStayMostlyBelowTheirThresholds) {
  for (const Recording& r : *recordings_) {
    const auto bands = signal::band_amplitudes(r.signals, r.session, {});
    ASSERT_TRUE(bands) << r.path;
    for (const signal::StreamBands& s : bands->streams) {
      if (s.stream == 0) continue;
      ASSERT_TRUE(s.percent_above) << r.path << " stream " << s.stream;
      EXPECT_LT(*s.percent_above, 25) << r.path << " stream " << s.stream;
    }
  }
}

// The artifacts a clinician logs and sees are the ones detection finds with its default
// limits: muscle at every "movement artifact" mark, blinks on the frontal channels.
TEST_F(DemoEeg, DetectionFindsTheMovementsAndTheBlinks) {
  int movements = 0, frontal = 0;
  for (const Recording& r : *recordings_) {
    const auto found = artifacts::detect(r.signals, {}, 1).spans;
    const auto spans_of = [&](artifacts::Cause cause, std::size_t channel, double at) {
      return std::count_if(found.begin(), found.end(), [&](const artifacts::ArtifactSpan& s) {
        return s.cause == cause && s.channel == channel && artifacts::seconds_of(s.from) <= at &&
               at < artifacts::seconds_of(s.to);
      });
    };
    for (const session::SessionMark& m : r.session.marks) {
      if (m.text != "movement artifact") continue;
      ++movements;
      std::size_t with_muscle = 0;
      for (std::size_t k = 0; k < r.signals.channels.size(); ++k)
        with_muscle += spans_of(artifacts::Cause::muscle, k, m.time) > 0 ? 1 : 0;
      EXPECT_GE(2 * with_muscle, r.signals.channels.size()) << r.path << " at " << m.time;
    }
    const double minutes = static_cast<double>(r.signals.channels.front().values.size()) / 256.0 / 60.0;
    for (std::size_t k = 0; k < r.signals.channels.size(); ++k) {
      const char lobe = r.signals.channels[k].site.empty() ? ' ' : r.signals.channels[k].site[0];
      // Amplitude spans away from the movements (whose muscle bursts are large too).
      const auto blinks = std::count_if(found.begin(), found.end(), [&](const artifacts::ArtifactSpan& s) {
        return s.cause == artifacts::Cause::amplitude && s.channel == k &&
               std::none_of(r.session.marks.begin(), r.session.marks.end(), [&](const session::SessionMark& m) {
                 return m.text == "movement artifact" && artifacts::seconds_of(s.from) < m.time + 4 &&
                        m.time - 4 < artifacts::seconds_of(s.to);
               });
      });
      // About a dozen blinks a minute; some close together make one span, and the eyes are
      // closed for a while in some sessions.
      if (lobe == 'F') {
        ++frontal;
        EXPECT_GE(static_cast<double>(blinks), 6 * minutes) << r.path << " " << r.signals.channels[k].site;
      }
      // Far from the eyes a blink is a few microvolts: nothing there passes the limit.
      if (lobe == 'O' || lobe == 'P') {
        EXPECT_EQ(blinks, 0) << r.path << " " << r.signals.channels[k].site;
      }
    }
  }
  EXPECT_GE(movements, 10);
  EXPECT_GE(frontal, 10);
}

TEST_F(DemoEeg, MainsHumShowsAtTheClientsMainsFrequencyOnly) {
  struct Case {
    const char* client;
    int hz;  // 0: no hum
  };
  for (const Case& c : {Case{"AMILLER", 50}, Case{"TNGUYEN", 60}, Case{"JDOE", 0}}) {
    int seen = 0;
    for (const Recording& r : *recordings_) {
      if (r.path.parent_path().parent_path().filename() != c.client) continue;
      ++seen;
      const auto& channel = r.signals.channels.front();
      const auto spectrum = signal::welch(channel.values, channel.rate, {});
      ASSERT_TRUE(spectrum);
      // The density at a frequency against that a few hertz around it.
      auto peak = [&](double hz) {
        const auto at = [&](double f) { return spectrum->psd[static_cast<std::size_t>(f * 2)]; };
        return at(hz) / ((at(hz - 4) + at(hz - 3) + at(hz + 3) + at(hz + 4)) / 4);
      };
      for (const int mains : {50, 60}) {
        if (mains == c.hz)
          EXPECT_GT(peak(mains), 10) << r.path << " " << mains << " Hz";
        else
          EXPECT_LT(peak(mains), 3) << r.path << " " << mains << " Hz";
      }
    }
    EXPECT_GE(seen, 3) << c.client;
  }
}

}  // namespace
}  // namespace pravex::demo
