// The review's display filters and band strip on a real window: the notch takes the hum
// off the drawn trace and the high-pass the drift, the traces stay raw (and say so) until
// the new setting is filtered, the setting is kept for the user and restored, "as trained"
// band-passes to the stream's band, N rejects an artifact suggestion under the cursor and
// toggles the notch elsewhere; the band strip's threshold steps follow the logged changes;
// a saved page carries the filters and the strip.
#include "gui/review/display_filters.hpp"

#include <gtest/gtest.h>

#include <QImage>
#include <QMenu>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <fstream>
#include <memory>
#include <sstream>

#include "gui/review/artifact_layer.hpp"
#include "gui/review/band_strip.hpp"
#include "gui/review/review_entry.hpp"
#include "gui/review/review_keys.hpp"
#include "review/review_bands.hpp"
#include "support/filtered_review_recording.hpp"
#include "support/temp_dir.hpp"

namespace pravex::gui {
namespace {

constexpr double kRate = 256;
const QColor kTrace(20, 40, 110);
const QColor kThreshold(200, 40, 40);
const QColor kAboveTint(200, 235, 200);

// The rows of one channel's band where its trace is drawn: lowest and highest, and their mean.
struct Drawn {
  int top = 1 << 30, bottom = -1;
  double mean = 0;
  int extent() const { return bottom - top; }
};

class DisplayFiltersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    path_ = dir_ / "HUM.RAW";
    ASSERT_TRUE(test::filtered_review_recording().write(path_));
    auto loaded = review::load_review(path_);
    ASSERT_TRUE(loaded) << loaded.outcome.message();
    window_ = std::make_unique<ReviewWindow>(nullptr, std::move(*loaded.value));
    window_->resize(1200, 700);
    window_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
  }
  DisplayFilterLayer* attach(QString stored = {}) {
    FilterServices s;
    stored_ = std::move(stored);
    s.load = [this] { return stored_; };
    s.store = [this](const QString& text) { stored_ = text; };
    s.threads = 2;
    return new DisplayFilterLayer(window_.get(), s);
  }
  TraceView* traces() const { return window_->traces(); }
  // The traces drawn at 200 uV per band over `seconds` from `from`.
  void show_page(double from, double seconds = 10) {
    traces()->set_page({from * kRate, seconds * kRate});
    traces()->set_spans({200, 200});
  }
  Drawn drawn(int channel) const {
    const QImage image = traces()->grab().toImage();
    const TraceGeometry g = traces()->geometry_now();
    const int top = static_cast<int>(g.traces.top() + channel * g.band_height);
    Drawn d;
    long sum = 0, n = 0;
    for (int y = top; y < top + static_cast<int>(g.band_height); ++y)
      for (int x = g.traces.left(); x < g.traces.right(); ++x)
        if (image.pixelColor(x, y) == kTrace) {
          d.top = std::min(d.top, y);
          d.bottom = std::max(d.bottom, y);
          sum += y;
          ++n;
        }
    d.mean = n > 0 ? static_cast<double>(sum) / n - (top + g.band_height / 2) : 1e9;
    return d;
  }

  test::TempDir dir_;
  std::filesystem::path path_;
  std::unique_ptr<ReviewWindow> window_;
  QString stored_;
};

TEST_F(DisplayFiltersTest, NotchTakesTheHumOffTheTraceAndTheTracesSayWhatTheyShow) {
  DisplayFilterLayer* layer = attach();
  ASSERT_TRUE(layer->ready());
  show_page(10);
  const Drawn raw = drawn(0);
  // 20 + 5 uV of rhythm under 40 uV of hum: about 65 uV each way.
  ASSERT_GT(raw.extent(), 0);
  traces()->setFocus();
  QTest::keyClick(traces(), Qt::Key_N);
  // Raw until the whole setting is filtered, never a mix; the traces say so.
  EXPECT_FALSE(traces()->filtered());
  EXPECT_EQ(traces()->filter_label(), QStringLiteral("unfiltered (filtering to N 50)"));
  EXPECT_TRUE(window_->status_line()->text().startsWith(QStringLiteral("Filtering to N 50")));
  QTRY_VERIFY(layer->ready());
  EXPECT_EQ(traces()->filter_label(), QStringLiteral("N 50"));
  EXPECT_TRUE(window_->status_line()->text().isEmpty());
  EXPECT_EQ(stored_, QStringLiteral("notch=50"));
  const Drawn notched = drawn(0);
  EXPECT_LT(notched.extent(), raw.extent() * 0.5 + 3) << raw.extent();
  EXPECT_GT(notched.extent(), raw.extent() * 0.25);  // the rhythm stays
  EXPECT_TRUE(traces()->accessibleDescription().contains(QStringLiteral("N 50")));

  // N again: raw at once.
  QTest::keyClick(traces(), Qt::Key_N);
  EXPECT_TRUE(layer->ready());
  EXPECT_FALSE(traces()->filtered());
  EXPECT_TRUE(traces()->filter_label().isEmpty());
  EXPECT_EQ(drawn(0).extent(), raw.extent());
  EXPECT_EQ(stored_, QStringLiteral("off"));
}

TEST_F(DisplayFiltersTest, HighPassTakesTheDriftOff) {
  DisplayFilterLayer* layer = attach();
  show_page(2.5, 5);  // the drift above +200 uV: Cz's trace held at its band's edge
  const TraceGeometry g = traces()->geometry_now();
  EXPECT_GT(std::abs(drawn(1).mean), g.band_height * 0.3);
  traces()->setFocus();
  for (int i = 0; i < 3; ++i) QTest::keyClick(traces(), Qt::Key_H);  // 0.1, 0.5, 1 Hz
  QTRY_VERIFY(layer->ready());
  EXPECT_EQ(traces()->filter_label(), QStringLiteral("HP 1 Hz"));
  EXPECT_LT(std::abs(drawn(1).mean), g.band_height * 0.05);
  // Shift+H back down, L a low-pass, 0 every filter off.
  QTest::keyClick(traces(), Qt::Key_H, Qt::ShiftModifier);
  QTest::keyClick(traces(), Qt::Key_L);
  EXPECT_EQ(review::filters_text(layer->filters()), "hp=0.5,lp=70");
  QTest::keyClick(traces(), Qt::Key_0);
  EXPECT_TRUE(layer->filters().empty());
  EXPECT_FALSE(traces()->filtered());
}

TEST_F(DisplayFiltersTest, TheStoredSettingIsRestoredForItsChannelAndAsTrainedIsOffered) {
  DisplayFilterLayer* layer = attach(QStringLiteral("notch=50,channel=2"));
  QTRY_VERIFY(layer->ready());
  ASSERT_TRUE(traces()->filtered());
  EXPECT_FALSE(traces()->filtered()->channels[0]);
  EXPECT_TRUE(traces()->filtered()->channels[1]);
  EXPECT_EQ(traces()->filter_label(), QStringLiteral("Cz: N 50"));

  QTRY_COMPARE(layer->trained_bands().size(), std::size_t{1});
  EXPECT_EQ(layer->trained_bands()[0], (review::TrainedBand{0, 12, 15}));
  QMenu* menu = layer->button()->menu();
  emit menu->aboutToShow();
  QAction* stream = nullptr;
  for (QAction* a : menu->actions())
    if (a->menu())
      for (QAction* b : a->menu()->actions())
        if (b->text().startsWith(QStringLiteral("Stream 0"))) stream = b;
  ASSERT_TRUE(stream);
  stream->trigger();
  QTRY_VERIFY(layer->ready());
  EXPECT_EQ(traces()->filter_label(), QStringLiteral("Cz: BP 12-15 Hz (stream 0) \u00b7 N 50"));
  EXPECT_EQ(stored_, QStringLiteral("trained=0,band=12-15,notch=50,channel=2"));
}

TEST_F(DisplayFiltersTest, ASettingTheRateCannotRunLeavesTheTracesRawAndSaysWhy) {
  DisplayFilterLayer* layer = attach(QStringLiteral("lp=140"));
  EXPECT_FALSE(layer->ready());
  EXPECT_FALSE(traces()->filtered());
  EXPECT_EQ(traces()->filter_label(), QStringLiteral("unfiltered"));
  EXPECT_TRUE(window_->status_line()->text().contains(QStringLiteral("low-pass cutoff 140 Hz")))
      << layer->status().toStdString();
}

TEST_F(DisplayFiltersTest, NRejectsASuggestionUnderTheCursorAndTogglesTheNotchElsewhere) {
  DisplayFilterLayer* filters = attach();
  artifacts::ArtifactSpan suggestion{artifacts::ticks_of(20),  artifacts::ticks_of(22),      std::nullopt,
                                     artifacts::Cause::logged, artifacts::Source::automatic, 0,
                                     "movement artifact"};
  auto* artifact_layer = new ArtifactLayer(window_.get(), {}, {suggestion}, ArtifactServices{});
  traces()->setFocus();
  traces()->set_cursor(21 * kRate);
  QTest::keyClick(traces(), Qt::Key_N);
  EXPECT_TRUE(artifact_layer->suggestions().empty());
  EXPECT_FALSE(filters->filters().cutoffs.notch);
  QTest::keyClick(traces(), Qt::Key_N);  // nothing left to reject there
  EXPECT_EQ(filters->filters().cutoffs.notch, 50.0);
  QTest::keyClick(traces(), Qt::Key_N, Qt::ShiftModifier);
  EXPECT_EQ(filters->filters().cutoffs.notch, 60.0);
  QTRY_VERIFY(filters->ready());
}

TEST_F(DisplayFiltersTest, TheWindowsHelpListsTheFilterKeys) {
  attach();
  QString title, text;
  QTimer::singleShot(0, [&] {
    QWidget* help = QApplication::activeModalWidget();
    ASSERT_TRUE(help);
    title = help->windowTitle();
    if (auto* keys = help->findChild<QTextBrowser*>(QStringLiteral("keys"))) text = keys->toPlainText();
    help->close();
  });
  traces()->setFocus();
  QTest::keyClick(traces(), Qt::Key_F1);
  EXPECT_EQ(title, QString::fromLatin1(kReviewKeysTitle));
  for (const char* key : {"Shift+N", "H / Shift+H", "L / Shift+L", "Alt+L"})
    EXPECT_TRUE(text.contains(QString::fromLatin1(key))) << key << " in " << text.toStdString();
}

// The x of a time on the strip, and the rows of a colour in that column.
std::vector<int> rows_of(const QImage& image, int x, const QColor& colour) {
  std::vector<int> rows;
  for (int y = 0; y < image.height(); ++y)
    if (image.pixelColor(x, y) == colour) rows.push_back(y);
  return rows;
}

TEST_F(DisplayFiltersTest, BandStripThresholdStepsFollowTheLoggedChanges) {
  BandStrip* strip = attach_band_strip(window_.get());
  QTRY_VERIFY(strip->bands());
  QTRY_VERIFY(strip->isVisible());
  traces()->set_page({0, 60 * kRate});
  const BandStripScene scene = strip->scene();
  const QImage image = strip->grab().toImage();
  const auto x_at = [&](double seconds) {
    return static_cast<int>(scene.plot_left + seconds * kRate / scene.page.width * scene.plot_width);
  };
  // Thresholds 2, 5 and 3 uV logged at 0:00, 0:20 and 0:40: higher on the strip is smaller y.
  const auto at10 = rows_of(image, x_at(10.3), kThreshold);
  const auto at30 = rows_of(image, x_at(30.3), kThreshold);
  const auto at50 = rows_of(image, x_at(50.3), kThreshold);
  ASSERT_FALSE(at10.empty());
  ASSERT_FALSE(at30.empty());
  ASSERT_FALSE(at50.empty());
  EXPECT_LT(at30.front(), at50.front());
  EXPECT_LT(at50.front(), at10.front());
  // About 3.5 uV of 13 Hz: above 2 and 3 uV (tinted), below 5 uV.
  EXPECT_FALSE(rows_of(image, x_at(10.3), kAboveTint).empty());
  EXPECT_TRUE(rows_of(image, x_at(30.3), kAboveTint).empty());
  EXPECT_FALSE(rows_of(image, x_at(50.3), kAboveTint).empty());
  EXPECT_TRUE(strip->accessibleDescription().startsWith(QStringLiteral("Stream 0 (C3) 12-15 Hz: ")))
      << strip->accessibleDescription().toStdString();
  const QString hover = band_hover_text(scene, 0, 30 * kRate);
  EXPECT_TRUE(hover.contains(QStringLiteral("threshold 5.00 \u00b5V, below"))) << hover.toStdString();
  EXPECT_TRUE(hover.contains(QStringLiteral("10:00:30"))) << hover.toStdString();
  // The page's share follows the page: the middle third is below throughout.
  traces()->set_page({22 * kRate, 16 * kRate});
  EXPECT_TRUE(band_row_text(strip->scene(), 0).endsWith(QStringLiteral("0 % above on the page")))
      << band_row_text(strip->scene(), 0).toStdString();
}

// A span marked in the window takes its windows out of the strip's figures, as every
// figure of the session leaves artifacts out; deleting it brings them back.
TEST_F(DisplayFiltersTest, BandStripLeavesOutTheSpansMarkedInTheWindow) {
  auto* layer = new ArtifactLayer(window_.get(), {}, {}, ArtifactServices{});
  BandStrip* strip = attach_band_strip(window_.get(), layer);
  QTRY_VERIFY(strip->bands());
  const auto share = [&](double from, double to) {
    return review::percent_above_between(strip->bands()->streams[0], from, to);
  };
  EXPECT_EQ(share(3, 18), 100.0);
  traces()->setFocus();
  traces()->set_cursor(2.5 * kRate);
  QTest::keyClick(traces(), Qt::Key_M);
  traces()->set_cursor(19.5 * kRate);
  QTest::keyClick(traces(), Qt::Key_M);
  ASSERT_EQ(layer->spans().size(), 1u);
  QTRY_VERIFY(strip->bands() && !share(3, 18));
  EXPECT_EQ(share(42, 57), 100.0);
  traces()->set_cursor(10 * kRate);
  QTest::keyClick(traces(), Qt::Key_Delete);
  ASSERT_TRUE(layer->spans().empty());
  QTRY_COMPARE(share(3, 18), std::optional<double>(100.0));
}

TEST(ReviewSaveFilters, TheSavedPageCarriesTheFiltersAndTheBandStrip) {
  test::TempDir dir;
  const auto path = dir / "HUM.RAW";
  ASSERT_TRUE(test::filtered_review_recording().write(path));
  RootWindow root;
  std::ostringstream err;
  ReviewRequest request{path, 10.0, 10.0, dir / "page.svg"};
  request.filters = std::get<review::DisplayFilters>(review::parse_filters("hp=1,lp=40,notch=50"));
  ASSERT_EQ(run_review(root, dir.path(), request, err), 0) << err.str();
  std::ifstream svg(dir / "page.svg");
  const std::string text((std::istreambuf_iterator<char>(svg)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("HP 1 Hz \u00b7 LP 40 Hz \u00b7 N 50"), std::string::npos);
  EXPECT_EQ(text.find("unfiltered"), std::string::npos);
  EXPECT_NE(text.find("Str 0 C3"), std::string::npos);

  request.filters = std::get<review::DisplayFilters>(review::parse_filters("lp=140"));
  request.save = dir / "refused.png";
  EXPECT_EQ(run_review(root, dir.path(), request, err), 1);
  EXPECT_NE(err.str().find("HUM.RAW: --filter: the low-pass cutoff 140 Hz"), std::string::npos) << err.str();
  EXPECT_FALSE(std::filesystem::exists(dir / "refused.png"));
}

}  // namespace
}  // namespace pravex::gui
