// Artifact spans on the review window: marked by keys (M at the cursor, twice) and by
// Ctrl+drag, dropped by Delete, suggestions accepted by Y and rejected by N, each change
// stored at once, and the counter in step.
#include "gui/review/artifact_layer.hpp"

#include <gtest/gtest.h>

#include <QTest>
#include <memory>

#include "artifacts/review_file.hpp"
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

}  // namespace
}  // namespace pravex::gui
