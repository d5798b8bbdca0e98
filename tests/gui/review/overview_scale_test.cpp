// The review's overview strip: a time scale of the whole recording whose texts are whole at
// any width and font, and a focus that shows as the traces' does when Tab lands on it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QTest>
#include <memory>

#include "gui/common/focus_frame.hpp"
#include "gui/review/review_window.hpp"
#include "support/review_recording.hpp"
#include "support/temp_dir.hpp"

namespace pravex::gui {
namespace {

std::unique_ptr<ReviewWindow> open_window(const std::filesystem::path& dir, int width) {
  auto loaded = review::load_review(test::put_review_recording(dir / "24032501.RAW"));
  EXPECT_TRUE(loaded) << loaded.outcome.message();
  if (!loaded) return nullptr;
  auto window = std::make_unique<ReviewWindow>(nullptr, std::move(*loaded.value));
  window->resize(width, 700);
  window->show();
  window->activateWindow();
  EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  return window;
}

// Whether the box holds a pixel much darker than the strip's pale ground (text drawn there).
bool has_ink(const QImage& image, const QRectF& box) {
  for (int y = qFloor(box.top()); y < qCeil(box.bottom()) && y < image.height(); ++y)
    for (int x = qFloor(box.left()); x < qCeil(box.right()) && x < image.width(); ++x)
      if (qGray(image.pixel(x, y)) < 120) return true;
  return false;
}

struct ScaleCase {
  int window_width;
  int point_size;
};

class OverviewScale : public ::testing::TestWithParam<ScaleCase> {};

TEST_P(OverviewScale, TextsAreWholeApartAndDrawnInTheStripsFont) {
  test::TempDir dir;
  auto window = open_window(dir.path(), GetParam().window_width);
  ASSERT_TRUE(window);
  OverviewStrip* strip = window->overview();
  QFont font = strip->font();
  font.setPointSize(GetParam().point_size);
  strip->setFont(font);
  QApplication::processEvents();

  const auto labels = strip->scale_labels();
  ASSERT_GE(labels.size(), 2u) << "a scale of one text says nothing about the time";
  EXPECT_EQ(labels.front().text, QStringLiteral("0:00"));
  const QFontMetrics fm(font);
  const QImage image = strip->grab().toImage();
  double previous_right = -1;
  for (const AxisLabel& label : labels) {
    SCOPED_TRACE(label.text.toStdString());
    EXPECT_GE(label.box.left(), 0);
    EXPECT_LE(label.box.right(), strip->width());
    EXPECT_LE(label.box.bottom(), strip->height()) << "the row follows the font's height";
    EXPECT_GE(label.box.width(), fm.horizontalAdvance(label.text));
    EXPECT_GT(label.box.left(), previous_right) << "texts overlap";
    EXPECT_GE(label.box.top(), strip->band_height()) << "texts over the periods and marks";
    EXPECT_TRUE(has_ink(image, label.box));
    previous_right = label.box.right();
  }
  // The recording is a minute long: its end is on the scale, whole at the right edge.
  EXPECT_EQ(labels.back().text, QStringLiteral("1:00"));
}

INSTANTIATE_TEST_SUITE_P(WidthsAndFonts, OverviewScale,
                         ::testing::Values(ScaleCase{1200, 9}, ScaleCase{1024, 16}, ScaleCase{700, 20},
                                           ScaleCase{1900, 12}));

TEST(OverviewFocus, TabOntoTheStripShowsTheFocusFrameAndNamesItsKeys) {
  test::TempDir dir;
  auto window = open_window(dir.path(), 1200);
  ASSERT_TRUE(window);
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  OverviewStrip* strip = window->overview();
  const auto edge_colour = [&] {
    const QImage image = strip->grab().toImage();
    // Left edge, halfway down: right of the page frame's reach only when the page is not
    // at the start, so look at the far right, where no page frame is on the first page.
    return image.pixelColor(image.width() - 2, image.height() / 2);
  };
  window->traces()->setFocus();
  QApplication::processEvents();
  EXPECT_NE(edge_colour(), focus_colour());

  QTest::keyClick(window->traces(), Qt::Key_Tab);
  ASSERT_EQ(QApplication::focusWidget(), strip);
  EXPECT_EQ(edge_colour(), focus_colour());

  // Keys then move the page, and a screen reader hears what the strip is and what it takes.
  QTest::keyClick(strip, Qt::Key_End);
  EXPECT_GT(window->traces()->page().start, 0);
  EXPECT_EQ(strip->accessibleName(), QStringLiteral("Session overview"));
  EXPECT_TRUE(strip->accessibleDescription().contains(QStringLiteral("Page Up")));
  EXPECT_TRUE(strip->accessibleDescription().contains(QStringLiteral("0:50 - 1:00 of 1:00")))
      << strip->accessibleDescription().toStdString();
}

}  // namespace
}  // namespace pravex::gui
