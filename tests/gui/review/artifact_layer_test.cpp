// Artifact spans on the review window: marked by keys (M at the cursor, twice) and by
// Ctrl+drag, dropped by Delete, suggestions accepted by Y and rejected by N, each change
// stored at once, and the counter in step; each span a line of its own kind in the
// listing pane, and rows of their own beside the pane's CSV export.
#include "gui/review/artifact_layer.hpp"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QMessageBox>
#include <QTest>
#include <memory>

#include "actions/listing_lines.hpp"
#include "artifacts/review_file.hpp"
#include "gui/common/ui_script.hpp"
#include "support/review_recording.hpp"
#include "support/temp_dir.hpp"

namespace pravex::gui {
namespace {

using artifacts::ArtifactSpan;
using artifacts::ticks_of;
constexpr double kRate = 256;

class ArtifactLayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    path_ = test::put_review_recording(dir_.path() / "24032501.RAW");
    auto loaded = review::load_review(path_);
    ASSERT_TRUE(loaded) << loaded.outcome.message();
    window_ = std::make_unique<ReviewWindow>(nullptr, std::move(*loaded.value));
    window_->resize(1200, 700);
    window_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
    ArtifactServices services;
    services.read = [this] { return artifacts::read_review(review_); };
    services.store = [this](const artifacts::ReviewChange& change) {
      ++stores_;
      return artifacts::change_review(review_, change, dir_.path());
    };
    // A suggestion from 20 s to 22 s, as a logged mark would give.
    ArtifactSpan suggestion{
        ticks_of(20),       ticks_of(22), std::nullopt, artifacts::Cause::logged, artifacts::Source::automatic, 0,
        "movement artifact"};
    layer_ = new ArtifactLayer(window_.get(), {}, {suggestion}, services);
    traces()->setFocus();
  }
  TraceView* traces() const { return window_->traces(); }
  void key(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) { QTest::keyClick(traces(), k, m); }
  int x_of(double seconds) const {
    return static_cast<int>(std::lround(x_of_sample(traces()->geometry_now(), traces()->page(), seconds * kRate)));
  }
  int band_y(int channel) const {
    const TraceGeometry g = traces()->geometry_now();
    return static_cast<int>(g.traces.top() + (channel + 0.5) * g.band_height);
  }

  test::TempDir dir_;
  std::filesystem::path path_;
  std::filesystem::path review_ = dir_.path() / "Results" / "RPATEL" / "24032501.review";
  std::unique_ptr<ReviewWindow> window_;
  ArtifactLayer* layer_ = nullptr;
  int stores_ = 0;
};

TEST_F(ArtifactLayerTest, MAtTheCursorStartsAndEndsASpan) {
  EXPECT_EQ(layer_->counter(), "0 spans, 0.0 % excluded");
  traces()->set_cursor(2.0 * kRate);
  key(Qt::Key_M);
  EXPECT_TRUE(layer_->marking());
  EXPECT_EQ(stores_, 0);
  traces()->set_cursor(5.0 * kRate);
  key(Qt::Key_M);
  EXPECT_FALSE(layer_->marking());
  ASSERT_EQ(layer_->spans().size(), 1u);
  EXPECT_EQ(layer_->spans()[0].from, ticks_of(2.0));
  EXPECT_EQ(layer_->spans()[0].to, ticks_of(5.0));
  EXPECT_FALSE(layer_->spans()[0].channel);
  EXPECT_EQ(layer_->counter(), "1 span, 5.0 % excluded");  // 3 s of 60 s
  // Stored at once.
  EXPECT_EQ(artifacts::read_review(review_)->spans, layer_->spans());

  // Shift+M marks the chosen channel alone; Delete at the cursor drops the span there.
  key(Qt::Key_Down);  // the first channel
  const int chosen = traces()->current_channel();
  ASSERT_GE(chosen, 0);
  traces()->set_cursor(6.0 * kRate);
  key(Qt::Key_M, Qt::ShiftModifier);
  traces()->set_cursor(7.0 * kRate);
  key(Qt::Key_M, Qt::ShiftModifier);
  ASSERT_EQ(layer_->spans().size(), 2u);
  EXPECT_EQ(layer_->spans()[1].channel, std::optional<std::size_t>(static_cast<std::size_t>(chosen)));
  traces()->set_cursor(3.0 * kRate);
  key(Qt::Key_Delete);
  ASSERT_EQ(layer_->spans().size(), 1u);
  EXPECT_EQ(layer_->spans()[0].from, ticks_of(6.0));
  EXPECT_EQ(artifacts::read_review(review_)->spans.size(), 1u);
}

TEST_F(ArtifactLayerTest, CtrlDragMarksTheDraggedStretchAndAPlainDragStillPans) {
  const review::Page before = traces()->page();
  QTest::mousePress(traces(), Qt::LeftButton, Qt::ControlModifier, QPoint(x_of(3.0), band_y(0)));
  QTest::mouseMove(traces(), QPoint(x_of(4.0), band_y(0)));
  QTest::mouseRelease(traces(), Qt::LeftButton, Qt::ControlModifier, QPoint(x_of(4.5), band_y(0)));
  ASSERT_EQ(layer_->spans().size(), 1u);
  EXPECT_NEAR(artifacts::seconds_of(layer_->spans()[0].from), 3.0, 0.05);
  EXPECT_NEAR(artifacts::seconds_of(layer_->spans()[0].to), 4.5, 0.05);
  EXPECT_EQ(traces()->page(), before);  // the marking drag did not pan
  EXPECT_EQ(stores_, 1);

  // A click puts the cursor in the span; Delete drops it, in the file too.
  QTest::mouseClick(traces(), Qt::LeftButton, Qt::NoModifier, QPoint(x_of(4.0), band_y(0)));
  ASSERT_TRUE(traces()->cursor());
  EXPECT_NEAR(*traces()->cursor() / kRate, 4.0, 0.05);
  key(Qt::Key_Delete);
  EXPECT_TRUE(layer_->spans().empty());
  EXPECT_TRUE(artifacts::read_review(review_)->spans.empty());
}

TEST_F(ArtifactLayerTest, SuggestionsAreAcceptedOrRejectedByKeys) {
  traces()->set_cursor(21.0 * kRate);
  key(Qt::Key_Y);
  EXPECT_TRUE(layer_->suggestions().empty());
  ASSERT_EQ(layer_->spans().size(), 1u);
  EXPECT_EQ(layer_->spans()[0].source, artifacts::Source::accepted);
  EXPECT_EQ(layer_->spans()[0].note, "movement artifact");
  EXPECT_EQ(layer_->counter(), "1 span, 3.3 % excluded");
}

TEST_F(ArtifactLayerTest, RejectedSuggestionIsGoneAndNothingStored) {
  traces()->set_cursor(21.0 * kRate);
  key(Qt::Key_N);
  EXPECT_TRUE(layer_->suggestions().empty());
  EXPECT_TRUE(layer_->spans().empty());
  EXPECT_EQ(stores_, 0);
}

// The listing pane's lines of one kind, as shown.
std::vector<std::string> shown_of_kind(const ViewerWindow& pane, actions::LineKind kind) {
  std::vector<std::string> out;
  for (const std::uint32_t line : pane.shown_lines())
    if (pane.listing().lines[line].kind == kind) out.emplace_back(actions::line_text(pane.listing(), line));
  return out;
}

TEST_F(ArtifactLayerTest, SpansAreListingLinesOfTheirOwnKindAndRowsBesideTheExport) {
  ViewerWindow* pane = window_->listing();
  using actions::LineKind;
  // The suggestion is listed from the start, among the actions by its time.
  ASSERT_EQ(shown_of_kind(*pane, LineKind::artifact),
            std::vector<std::string>{" 0:20.00  Artifact           all              logged to 0:22.00 (2.00 s), "
                                     "suggestion: movement artifact "});
  traces()->set_cursor(2.0 * kRate);
  key(Qt::Key_M);
  ASSERT_TRUE(window_->choose_time(500));  // the feedback's start at 0:05, the cursor with it
  const std::string chosen = pane->current_line().toStdString();
  ASSERT_EQ(chosen.substr(0, 8), " 0:05.00");
  key(Qt::Key_M);
  const auto listed = shown_of_kind(*pane, LineKind::artifact);
  ASSERT_EQ(listed.size(), 2u);
  EXPECT_EQ(listed[0], " 0:02.00  Artifact           all              marked to 0:05.00 (3.00 s), excluded ");
  // Each line at its time: the span from 0:02 before the feedback's start at 0:05.
  const auto& lines = pane->listing().lines;
  const auto first =
      std::find_if(lines.begin(), lines.end(), [](const auto& l) { return l.kind == LineKind::artifact; });
  ASSERT_NE(first + 1, lines.end());
  EXPECT_EQ(first->hundredths, 200);
  EXPECT_GE((first + 1)->hundredths, 200);
  // The caret stayed on its line; the traces' line times follow the new lines.
  EXPECT_EQ(pane->current_line().toStdString(), chosen);
  EXPECT_EQ(window_->recording().line_times.size(), lines.size());

  // Shown and hidden like every other kind; the toggle is there because there are some.
  QCheckBox* toggle = pane->kind_toggle(LineKind::artifact);
  ASSERT_NE(toggle, nullptr);
  EXPECT_TRUE(toggle->isVisible());
  toggle->setChecked(false);
  EXPECT_TRUE(shown_of_kind(*pane, LineKind::artifact).empty());
  toggle->setChecked(true);

  // The CSV export writes the spans beside the action rows; "Save..." the tool's listing alone.
  pane->set_folder_chooser([this](QWidget*) { return std::optional(dir_.path() / "out"); });
  for (const auto format : {exports::ListingFormat::csv, exports::ListingFormat::txt}) {
    UiScript script;
    QString said;
    script.on(
        "message", [](QWidget* w) { return qobject_cast<QMessageBox*>(w) != nullptr; },
        [&said](QWidget* w) {
          said = qobject_cast<QMessageBox*>(w)->text();
          qobject_cast<QMessageBox*>(w)->accept();
        });
    script.start();
    EXPECT_TRUE(pane->save_as(format));
    ASSERT_TRUE(script.wait()) << script.failure().toStdString();
    if (format == exports::ListingFormat::csv) {
      EXPECT_TRUE(said.contains(QStringLiteral("24032501_artifacts.csv"))) << said.toStdString();
    }
  }
  const std::string rows = test::read_bytes(dir_.path() / "out" / "24032501_artifacts.csv");
  EXPECT_NE(rows.find("artifact,2,5,3,all,,marked,manual,0,yes,\r\n"), std::string::npos) << rows;
  EXPECT_NE(rows.find("artifact,20,22,2,all,,logged,automatic,0,no,movement artifact\r\n"), std::string::npos) << rows;
  EXPECT_EQ(test::read_bytes(dir_.path() / "out" / "24032501_acts.txt").find("Artifact"), std::string::npos);

  // Delete drops the span and its line.
  traces()->set_cursor(3.0 * kRate);
  key(Qt::Key_Delete);
  EXPECT_EQ(shown_of_kind(*pane, LineKind::artifact).size(), 1u);
}

// The --artifacts choice on the window's bar, by keyboard: what the figures leave out and
// what is said beside the box.
TEST_F(ArtifactLayerTest, TheChoiceOfSpansLeftOutIsTheCommandLinesAndSaysWhatItLeavesOut) {
  traces()->set_cursor(2.0 * kRate);
  key(Qt::Key_M);
  traces()->set_cursor(5.0 * kRate);
  key(Qt::Key_M);
  QComboBox* box = layer_->choice_box();
  QTRY_VERIFY(box->isVisible());  // shown once the bar lays it out
  EXPECT_EQ(box->currentText(), "Artifacts: stored");
  // The clinician's span, never the suggestion.
  ASSERT_EQ(layer_->excluded().size(), 1u);
  EXPECT_EQ(layer_->excluded()[0].source, artifacts::Source::manual);
  EXPECT_EQ(layer_->statement()->text(), "Artifacts (stored): excluded 3.00 s of 60.00 s (5.0 %), 1 span");

  int changes = 0;
  QObject::connect(layer_, &ArtifactLayer::changed, [&changes] { ++changes; });
  box->setFocus();
  QTest::keyClick(box, Qt::Key_Up);
  EXPECT_EQ(layer_->choice(), artifacts::ArtifactChoice::none);
  EXPECT_TRUE(layer_->excluded().empty());
  EXPECT_EQ(layer_->statement()->text(), "Artifacts (none): nothing excluded");
  EXPECT_EQ(changes, 1);

  // Detected: found on another thread; the flat second channel is one span of the minute.
  QTest::keyClick(box, Qt::Key_Down);
  QTest::keyClick(box, Qt::Key_Down);
  EXPECT_EQ(layer_->choice(), artifacts::ArtifactChoice::detected);
  QTRY_VERIFY_WITH_TIMEOUT(!layer_->detecting(), 10000);
  ASSERT_EQ(layer_->excluded().size(), 1u);
  EXPECT_EQ(layer_->excluded()[0].cause, artifacts::Cause::flat);
  EXPECT_EQ(layer_->excluded()[0].channel, std::optional<std::size_t>(1));
  EXPECT_EQ(layer_->statement()->text(),
            "Artifacts (detected): excluded 60.00 s of 60.00 s (100.0 %), 1 span; found with amplitude > 100 uV, flat "
            "< 1 uV, muscle 20-45 Hz > 15 uV RMS");

  QTest::keyClick(box, Qt::Key_Down);
  EXPECT_EQ(layer_->choice(), artifacts::ArtifactChoice::both);
  EXPECT_EQ(layer_->excluded().size(), 2u);
  EXPECT_EQ(layer_->statement()->text(),
            "Artifacts (both): excluded 60.00 s of 60.00 s (100.0 %), 2 spans; found with amplitude > 100 uV, flat < 1 "
            "uV, muscle 20-45 Hz > 15 uV RMS");
}

}  // namespace
}  // namespace pravex::gui
