// The review's spectrum panel and spectrogram on a recording of known sines: F shows the
// panel, which draws each channel's peak where its sine is and shades each stream's band
// in force in the stream's colour, reads out the amplitudes, follows the page, takes a
// Shift+dragged stretch, leaves artifact spans out and is read by keyboard; the
// spectrogram is computed in the background per channel; --spectrum saves the panel too.
#include "gui/review/psd_panel.hpp"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <fstream>
#include <memory>
#include <sstream>

#include "gui/common/root_window.hpp"
#include "gui/review/artifact_layer.hpp"
#include "gui/review/power_map_strip.hpp"
#include "gui/review/review_entry.hpp"
#include "support/band_recording.hpp"
#include "support/temp_dir.hpp"

namespace pravex::gui {
namespace {

// Pages and trace positions count samples, so the tests multiply seconds by this rate: the page
// opened in SetUp starts at sample 2560 and is 2560 samples wide, which is 0:10 to 0:20.
constexpr double kRate = 256;

// Each test gets its own recording file, window and panel. Members are destroyed in reverse order,
// so the window goes before the temporary folder that holds its recording. panel_ is a plain
// pointer which the fixture never deletes, valid only while the window stands.
class SpectrumPanelTest : public ::testing::Test {
 protected:
  // A failed ASSERT here ends SetUp, and googletest then skips the test body, so no test runs with
  // a null window or panel.
  void SetUp() override {
    path_ = dir_.path() / "24032501.RAW";
    ASSERT_TRUE(test::band_recording().write(path_));
    auto loaded = review::load_review(path_);
    ASSERT_TRUE(loaded) << loaded.outcome.message();
    // The page starts at 10 s and not at 0, so a spectrum that ignored the page and began at the
    // recording's start would fail the checks for 10.0 and 20.0.
    window_ = std::make_unique<ReviewWindow>(nullptr, std::move(*loaded.value), review::Page{10 * kRate, 10 * kRate});
    panel_ = attach_spectrum_panel(window_.get());
    window_->resize(1400, 800);
    window_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
    traces()->setFocus();
  }
  TraceView* traces() const { return window_->traces(); }
  // Turns a time into the whole pixel a mouse event needs. The page and geometry are read at each
  // call, so the same time gives another x once the page has moved.
  int x_of(double seconds) const {
    return static_cast<int>(std::lround(x_of_sample(traces()->geometry_now(), traces()->page(), seconds * kRate)));
  }
  int trace_y() const { return traces()->geometry_now().traces.center().y(); }
  // F toggles the panel, so call this only while the panel is hidden. The ASSERT leaves only this
  // helper, and the calling test goes on after a failure.
  void show_panel() {
    QTest::keyClick(traces(), Qt::Key_F);
    ASSERT_TRUE(panel_->isVisible());
    QApplication::processEvents();
  }

  test::TempDir dir_;
  std::filesystem::path path_;
  std::unique_ptr<ReviewWindow> window_;
  SpectrumPanel* panel_ = nullptr;
};

// The frequency at which a channel's line is drawn highest on the plot.
double drawn_peak_hz(SpectrumPanel* panel, std::size_t channel) {
  // The plot is searched as drawn, not through its data. Rows are scanned from the top down, so
  // the first pixel in the channel's colour belongs to the highest point of its line, and its x is
  // turned back into a frequency.
  const QImage image = panel->plot()->grab().toImage();
  const SpectrumGeometry g = panel->plot()->geometry_now();
  // A grabbed image can have more pixels than the widget has units: a plot 800 wide on a screen of
  // scale 2 gives an image 1600 wide and a ratio of 2. Geometry is multiplied by it to index the
  // image, and x is divided by it on the way back.
  const double ratio = image.width() / static_cast<double>(panel->plot()->width());
  const QColor colour = channel_colour(channel);
  // Left of 40 Hz: the legend's swatches stand at the right.
  const int right = static_cast<int>(x_of_hz(g, 40) * ratio);
  for (int y = static_cast<int>(g.plot.top() * ratio); y < static_cast<int>(g.plot.bottom() * ratio); ++y)
    for (int x = static_cast<int>(g.plot.left() * ratio); x < right; ++x) {
      const QColor c = image.pixelColor(x, y);
      // The summed difference of the three components may reach 29, so a pixel slightly blended
      // with its surroundings still counts as the line.
      if (std::abs(c.red() - colour.red()) + std::abs(c.green() - colour.green()) + std::abs(c.blue() - colour.blue()) <
          30)
        return hz_at_x(g, x / ratio);
    }
  // No pixel had the colour. -1 is far from every expected sine, so the caller's comparison fails
  // instead of passing by chance.
  return -1;
}

// The plot's colour at a frequency, halfway down the plot and clear of every line.
QColor shade_at(SpectrumPanel* panel, double hz) {
  const QImage image = panel->plot()->grab().toImage();
  const SpectrumGeometry g = panel->plot()->geometry_now();
  const double ratio = image.width() / static_cast<double>(panel->plot()->width());
  // The row is 4 widget units, scaled, plus 30 image pixels below the plot's top: 34 pixels down
  // at a ratio of 1, 38 at a ratio of 2.
  return image.pixelColor(static_cast<int>(x_of_hz(g, hz) * ratio), static_cast<int>((g.plot.top() + 4) * ratio + 30));
}

TEST_F(SpectrumPanelTest, FShowsThePeaksAndTheStreamsBandsShaded) {
  EXPECT_FALSE(panel_->isVisible());
  show_panel();
  EXPECT_TRUE(panel_->toggle_button()->isChecked());
  const review::PageSpectrum& s = panel_->spectrum();
  EXPECT_DOUBLE_EQ(s.from, 10.0);
  EXPECT_DOUBLE_EQ(s.to, 20.0);
  ASSERT_EQ(s.channels.size(), 3u);
  // In channel order, C3, Cz and Pz. Each sine lies inside the band of the stream that reads its
  // channel: 10 in 8-12, 6 in 4-7 and 16 in 15-18.
  const double sines[] = {10, 6, 16};
  for (std::size_t k = 0; k < 3; ++k) EXPECT_NEAR(drawn_peak_hz(panel_, k), sines[k], 0.6) << k;
  // Stream 0's band (8-12 Hz) in its colour, stream 1's (4-7 Hz) in its own, 30 Hz in none.
  const auto near = [](QColor a, QColor b) {
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()) < 12;
  };
  // The stream's colour laid over white at an opacity of 55/255, about 0.216. A component of 0
  // becomes 0.784, or 200 of 255, while a full component stays 255.
  const auto shaded = [](unsigned stream) {
    QColor c = stream_colour(stream);
    const double a = 55 / 255.0;
    return QColor::fromRgbF(static_cast<float>(1 - a + a * c.redF()), static_cast<float>(1 - a + a * c.greenF()),
                            static_cast<float>(1 - a + a * c.blueF()));
  };
  // 11.5 and 4.5 Hz are inside their bands but away from the sines at 10 and 6 Hz, so the steep
  // line of a peak does not cover the sampled pixel. 33 Hz is outside all three bands.
  EXPECT_TRUE(near(shade_at(panel_, 11.5), shaded(0))) << shade_at(panel_, 11.5).name().toStdString();
  EXPECT_TRUE(near(shade_at(panel_, 4.5), shaded(1))) << shade_at(panel_, 4.5).name().toStdString();
  EXPECT_TRUE(near(shade_at(panel_, 33), Qt::white)) << shade_at(panel_, 33).name().toStdString();
  const QString text = panel_->readout()->text();
  // The ratio agrees with the squares of the last two amplitudes: 7.0 squared is 49, 3.5 squared
  // is 12.25, and 49 / 12.25 is 4.0.
  for (const char* part : {"Spectrum of 0:10 - 0:20", "stream 0, 8-12 Hz on C3: 14.1", "stream 1, 4-7 Hz on Cz: 7.0",
                           "stream 2, 15-18 Hz on Pz: 3.5", "theta/beta 4.0"})
    EXPECT_TRUE(text.contains(QString::fromUtf8(part))) << part << " in " << text.toStdString();
  QTest::keyClick(traces(), Qt::Key_F);
  EXPECT_FALSE(panel_->isVisible());
}

TEST_F(SpectrumPanelTest, FollowsThePageAndTheBandInForceThere) {
  show_panel();
  // Each key press moves one page width of 10 s, so three of them go from 0:10 to 0:40, past the
  // band change at 0:30.
  QTest::keyClick(traces(), Qt::Key_PageDown);
  QTest::keyClick(traces(), Qt::Key_PageDown);
  QTest::keyClick(traces(), Qt::Key_PageDown);
  QApplication::processEvents();
  EXPECT_DOUBLE_EQ(panel_->spectrum().from, 40.0);
  // Stream 0's low edge went to 9 Hz at 0:30.
  EXPECT_TRUE(panel_->readout()->text().contains(QStringLiteral("stream 0, 9-12 Hz on C3")))
      << panel_->readout()->text().toStdString();
}

TEST_F(SpectrumPanelTest, ShiftDragChoosesAStretchAndShiftClickLetsItGo) {
  const review::Page before = traces()->page();
  // The move stops at 14 s and the release comes at 16 s. The stretch must end at 16, so the
  // release position counts, not the last move.
  QTest::mousePress(traces(), Qt::LeftButton, Qt::ShiftModifier, QPoint(x_of(12.0), trace_y()));
  QTest::mouseMove(traces(), QPoint(x_of(14.0), trace_y()));
  QTest::mouseRelease(traces(), Qt::LeftButton, Qt::ShiftModifier, QPoint(x_of(16.0), trace_y()));
  QApplication::processEvents();
  EXPECT_EQ(traces()->page(), before);  // no pan
  ASSERT_TRUE(panel_->selection());
  EXPECT_TRUE(panel_->isVisible());  // a chosen stretch opens the panel
  // Mouse positions are whole pixels, so the ends cannot be exact: on traces 1000 pixels wide, a
  // 10 s page has 0.01 s to a pixel.
  EXPECT_NEAR(panel_->spectrum().from, 12.0, 0.05);
  EXPECT_NEAR(panel_->spectrum().to, 16.0, 0.05);
  EXPECT_TRUE(panel_->readout()->text().startsWith(QStringLiteral("Chosen stretch.")));
  // Press and release at one point, inside the chosen stretch. This clears the choice, and the
  // spectrum goes back to the whole page from 10 s.
  QTest::mouseClick(traces(), Qt::LeftButton, Qt::ShiftModifier, QPoint(x_of(13.0), trace_y()));
  QApplication::processEvents();
  EXPECT_FALSE(panel_->selection());
  EXPECT_DOUBLE_EQ(panel_->spectrum().from, 10.0);
  // A plain drag still pans.
  QTest::mousePress(traces(), Qt::LeftButton, {}, QPoint(x_of(15.0), trace_y()));
  QTest::mouseMove(traces(), QPoint(x_of(12.0), trace_y()));
  QTest::mouseRelease(traces(), Qt::LeftButton, {}, QPoint(x_of(12.0), trace_y()));
  EXPECT_NE(traces()->page(), before);
  EXPECT_FALSE(panel_->selection());
}

TEST_F(SpectrumPanelTest, ArtifactSpansAreLeftOut) {
  ArtifactServices none;
  // The span runs from 0 to 60 s on channel 1 alone, so it covers the whole page for Cz and leaves
  // C3 and Pz untouched.
  artifacts::ArtifactSpan span{
      artifacts::ticks_of(0), artifacts::ticks_of(60), 1, artifacts::Cause::marked, artifacts::Source::manual, 0, ""};
  new ArtifactLayer(window_.get(), {span}, {}, none);
  show_panel();
  const review::PageSpectrum& s = panel_->spectrum();
  // The size is asserted because the next lines index the bands.
  ASSERT_EQ(s.bands.size(), 3u);
  EXPECT_TRUE(s.bands[0].amplitude);
  EXPECT_FALSE(s.bands[1].amplitude);  // Cz lies wholly in the span
  // The ratio needs Cz, so it is absent rather than computed from what is left.
  EXPECT_FALSE(s.theta_beta);
  EXPECT_TRUE(panel_->readout()->text().contains(QStringLiteral("Cz: 9 of 9 segments left out for artifacts")))
      << panel_->readout()->text().toStdString();
}

TEST_F(SpectrumPanelTest, KeyboardReadsThePowerAtAFrequency) {
  show_panel();
  EXPECT_EQ(panel_->readout()->accessibleName(), QStringLiteral("Spectrum readout"));
  EXPECT_EQ(panel_->plot()->accessibleName(), QStringLiteral("Spectrum"));
  panel_->plot()->setFocus();
  // The first arrow key only places the cursor; the second one moves it by 0.5 Hz, to 10.5.
  QTest::keyClick(panel_->plot(), Qt::Key_Right);  // the cursor appears at 10 Hz
  EXPECT_TRUE(panel_->plot()->accessibleDescription().startsWith(QStringLiteral("10.0 Hz: C3 ")))
      << panel_->plot()->accessibleDescription().toStdString();
  QTest::keyClick(panel_->plot(), Qt::Key_Right);
  EXPECT_NEAR(*panel_->plot()->cursor_hz(), 10.5, 1e-9);
  QTest::keyClick(panel_->plot(), Qt::Key_End);
  EXPECT_NEAR(*panel_->plot()->cursor_hz(), 60.0, 1e-9);
  QTest::keyClick(panel_->plot(), Qt::Key_Home);
  EXPECT_NEAR(*panel_->plot()->cursor_hz(), 0.0, 1e-9);
  // The 10 Hz bin of C3 stands far above its 30 Hz bin.
  const QString at10 = spectrum_at(panel_->spectrum(), panel_->labels(), 10);
  const QString at30 = spectrum_at(panel_->spectrum(), panel_->labels(), 30);
  // Cuts the number out of the spoken text: from "C3 12.3 dB" it takes what follows "C3 " up to "
  // dB", giving 12.3. Text that does not parse gives 0.
  const auto c3_db = [](const QString& text) {
    const QString after = text.section(QStringLiteral("C3 "), 1).section(QStringLiteral(" dB"), 0, 0);
    return after.toDouble();
  };
  // 30 dB is a factor of 1000 in power.
  EXPECT_GT(c3_db(at10) - c3_db(at30), 30.0) << at10.toStdString() << " / " << at30.toStdString();
  panel_->toggle_button()->click();
  EXPECT_FALSE(panel_->isVisible());
}

TEST_F(SpectrumPanelTest, SpectrogramIsComputedInTheBackgroundPerChannel) {
  SpectrogramStrip* strip = attach_spectrogram_strip(window_.get());
  // The work runs in the background, so the result is read only after this wait.
  strip->wait();
  const review::Spectrogram* g = strip->spectrogram();
  ASSERT_NE(g, nullptr);
  EXPECT_FALSE(strip->image().isNull());
  EXPECT_EQ(strip->image().width(), static_cast<int>(g->columns));
  EXPECT_TRUE(strip->status()->text().isEmpty());
  // Finds the strongest frequency in column 20. The comparison is strict, so the lowest row wins a
  // tie.
  const auto peak = [](const review::Spectrogram& s) {
    std::size_t best = 0;
    for (std::size_t j = 0; j < s.rows(); ++j)
      if (s.at(20, j) > s.at(20, best)) best = j;
    return s.frequencies[best];
  };
  EXPECT_DOUBLE_EQ(peak(*g), 10.0);
  strip->choose_channel(1);
  // Choosing a channel drops the old result at once. The pointer g must not be used from here on,
  // and the result is fetched anew after the second wait.
  EXPECT_EQ(strip->spectrogram(), nullptr);  // being computed
  strip->wait();
  ASSERT_NE(strip->spectrogram(), nullptr);
  EXPECT_DOUBLE_EQ(peak(*strip->spectrogram()), 6.0);
  const QString description = window_->findChild<SpectrogramView*>()->accessibleDescription();
  EXPECT_TRUE(description.startsWith(QStringLiteral("Spectrogram of Cz, 1 to 40 Hz"))) << description.toStdString();
  // A click on it moves the page there.
  auto* view = window_->findChild<SpectrogramView*>();
  QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(static_cast<int>(view->x_of_seconds(45)), view->height() / 2));
  // Page start and width are in samples: a page from 40 to 50 s gives (10240 + 1280) / 256 = 45.
  const double centre = (traces()->page().start + traces()->page().width / 2) / kRate;
  EXPECT_NEAR(centre, 45.0, 0.5);
}

TEST(ReviewSaveSpectrum, TheSavedPageCarriesTheSpectrumAndItsReadout) {
  test::TempDir dir;
  const auto path = dir.path() / "24032501.RAW";
  ASSERT_TRUE(test::band_recording().write(path));
  RootWindow root;
  std::ostringstream err;
  ReviewRequest request{path, 10.0, 10.0, dir.path() / "page.svg"};
  request.spectrum = true;
  ASSERT_EQ(run_review(root, dir.path(), request, err), 0) << err.str();
  std::ifstream svg(dir.path() / "page.svg");
  const std::string text((std::istreambuf_iterator<char>(svg)), std::istreambuf_iterator<char>());
  for (const char* shown : {"Spectrum 0:10 - 0:20", "stream 0, 8-12 Hz on C3", "theta/beta 4.00"})
    EXPECT_NE(text.find(shown), std::string::npos) << shown;
  // The same request is run again with only the spectrum switched off and another target, so text
  // found in the first file but not here comes from that switch.
  request.spectrum = false;
  request.save = dir.path() / "plain.svg";
  ASSERT_EQ(run_review(root, dir.path(), request, err), 0) << err.str();
  std::ifstream plain(dir.path() / "plain.svg");
  const std::string without((std::istreambuf_iterator<char>(plain)), std::istreambuf_iterator<char>());
  EXPECT_EQ(without.find("theta/beta"), std::string::npos);
}

}  // namespace
}  // namespace pravex::gui
