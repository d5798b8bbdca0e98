// The installation's Display preferences in the review and the range window: the traces'
// colour and width, the background under them and the seconds across the first page are
// drawn as the options say; a missing or unusable option keeps the window's own look.
#include <gtest/gtest.h>
#include <qcustomplot.h>

#include <QImage>
#include <QTest>

#include "../seselect/range_fixture.hpp"
#include "actions/action_listing.hpp"
#include "config/literal.hpp"
#include "gui/common/root_window.hpp"
#include "gui/common/ui_script.hpp"
#include "gui/review/review_window.hpp"
#include "gui/seselect/range_window.hpp"
#include "gui/shell/window_links.hpp"
#include "gui/viewer/viewer.hpp"
#include "support/review_recording.hpp"
#include "support/temp_dir.hpp"

namespace pravex::gui {
namespace {

namespace fs = std::filesystem;

// Option texts go through the real settings, the real windows open under them, and what those
// windows paint is measured. For the review, review_drawn scripts a walk from the viewer to the
// review and returns a Drawn; the range window is measured inside its answer callback. The review
// cases draw one recording twice, with and without options, so the two results can be compared
// directly. A script or answer has to be in place before the call that opens the window, because
// that call comes back after the window has been dealt with.
config::Edict display_options(std::initializer_list<std::pair<const char*, const char*>> options) {
  config::Edict edict = config::default_edict("/nowhere");
  for (const auto& [name, value] : options) edict.SETTINGS.set(name, config::bytes_value(value));
  return edict;
}

// Filled in by the script's review step. If that step does not run, the zeros stay and the
// caller's expectations fail.
struct Drawn {
  int trace_pixels = 0;   // pixels of the trace colour in the bands
  double background = 0;  // share of the second band's pixels in the background colour
  double page_seconds = 0;
  QString width_shown;  // the page-width box's text
};

// The colours are what the pixel count looks for, given separately from the options, so an option
// that is ignored shows up as a low count.
struct DisplayCase {
  const char* name;
  config::Edict options;
  QColor trace;
  QColor background;
  double page_seconds;
};

// Opens the review as a person does, from the viewer's "Review EEG", with the options
// the installation holds, and measures the first page.
Drawn review_drawn(const fs::path& recording, const DisplayCase& c) {
  Drawn drawn;
  UiScript script;
  script.on(
      "viewer", [](QWidget* w) { return qobject_cast<ViewerWindow*>(w) != nullptr; },
      [&](QWidget* w) {
        auto* viewer = qobject_cast<ViewerWindow*>(w);
        QTest::mouseClick(viewer->review_button(), Qt::LeftButton);  // waits for the review
        // The click has come back, so the review is closed again; Escape now closes the viewer and
        // lets show_viewer return.
        QTest::keyClick(viewer, Qt::Key_Escape);
      });
  script.on(
      "review", [](QWidget* w) { return qobject_cast<ReviewWindow*>(w) != nullptr; },
      [&](QWidget* w) {
        auto* review = qobject_cast<ReviewWindow*>(w);
        // One fixed size for both runs, as the pixel counts are compared between them.
        review->resize(1100, 600);
        // Lets the new size reach the layout before the geometry is read and the picture taken.
        QApplication::processEvents();
        TraceView* traces = review->traces();
        const TraceGeometry g = traces->geometry_now();
        const QImage image = traces->grab().toImage();
        int band_pixels = 0, background = 0;
        // Before the feedback period (shaded from 0:05): the background itself.
        const double before_feedback = x_of_sample(g, traces->page(), 4.5 * pravex::test::kReviewTicks);
        // Pixels count on an exact colour match, so blended pixels at the edges of a line count
        // neither as trace nor as background.
        for (int y = g.traces.top(); y < g.traces.bottom(); ++y)
          for (int x = g.traces.left(); x < g.traces.right(); ++x) {
            const QColor colour = image.pixelColor(x, y);
            if (colour == c.trace) ++drawn.trace_pixels;
            // The second band holds the flat line: mostly background.
            if (y >= g.traces.top() + g.band_height && x < before_feedback) {
              ++band_pixels;
              if (colour == c.background) ++background;
            }
          }
        // The cast keeps the fraction, which an integer division would cut to 0; an empty area
        // gives 0 and no division by zero.
        drawn.background = band_pixels > 0 ? static_cast<double>(background) / band_pixels : 0;
        drawn.page_seconds = review::seconds_of(review->recording().timeline, traces->page().width);
        // With no preset selected the box has an index below 0 and shows its placeholder, which is
        // where a width such as 12.5 s appears.
        drawn.width_shown = review->width_box()->currentIndex() >= 0 ? review->width_box()->currentText()
                                                                     : review->width_box()->placeholderText();
        QTest::keyClick(traces, Qt::Key_Escape);
      });
  script.start();
  ViewerSource source;
  source.recording = recording;
  source.rewards = 1;
  source.display = config::trace_display(c.options);
  show_viewer(nullptr, actions::action_listing(recording, 1).text, QStringLiteral("Actions"), source,
              linked_viewer_services());
  // An ASSERT cannot stand here, since it needs a function returning void and this one returns a
  // Drawn.
  EXPECT_TRUE(script.finished()) << script.failure().toStdString();
  return drawn;
}

TEST(DisplayPreferences, TheReviewDrawsAsTheOptionsSay) {
  pravex::test::TempDir dir;
  const fs::path recording = pravex::test::put_review_recording(dir / "24032501.RAW");
  // With no options set the expected values are the review's own: dark blue on white, 10 seconds a
  // page.
  const DisplayCase own{"none", display_options({}), QColor(20, 40, 110), Qt::white, 10};
  const Drawn before = review_drawn(recording, own);
  EXPECT_GT(before.trace_pixels, 200);
  EXPECT_GT(before.background, 0.5);
  EXPECT_EQ(before.page_seconds, 10);
  EXPECT_EQ(before.width_shown, QStringLiteral("10 s"));

  const DisplayCase chosen{
      "chosen",
      display_options(
          {{"Trace_color", "darkgreen"}, {"Background", "0xF0F0E0"}, {"Line_width", "3"}, {"Sweep_seconds", "12.5"}}),
      QColor("darkgreen"), QColor(0xF0, 0xF0, 0xE0), 12.5};
  const Drawn after = review_drawn(recording, chosen);
  EXPECT_GT(after.background, 0.5) << "the bands on the chosen background";
  EXPECT_EQ(after.page_seconds, 12.5);
  EXPECT_EQ(after.width_shown, QStringLiteral("12.5 s")) << "a width between the presets is named as it is";
  // Three pixels wide over a quarter more seconds: well over twice the ink of one pixel.
  EXPECT_GT(after.trace_pixels, 2 * before.trace_pixels);
}

TEST(DisplayPreferences, UnusableOptionsKeepTheReviewsOwnLook) {
  pravex::test::TempDir dir;
  const fs::path recording = pravex::test::put_review_recording(dir / "24032501.RAW");
  const DisplayCase own{"none", display_options({}), QColor(20, 40, 110), Qt::white, 10};
  const Drawn before = review_drawn(recording, own);
  // Each value fails in its own way: no known colour name, four hex digits where the other test
  // gives six, a width of 0, and a page of 99999 seconds.
  const DisplayCase bad{
      "unusable",
      display_options(
          {{"Trace_color", "not a colour"}, {"Background", "0xF0F0"}, {"Line_width", "0"}, {"Sweep_seconds", "99999"}}),
      QColor(20, 40, 110), Qt::white, 10};
  const Drawn drawn = review_drawn(recording, bad);
  // Equal to the pixel, not merely close: the recording, window size and look are the same in both
  // runs.
  EXPECT_EQ(drawn.trace_pixels, before.trace_pixels);
  EXPECT_DOUBLE_EQ(drawn.background, before.background);
  EXPECT_EQ(drawn.page_seconds, 10);
}

TEST(DisplayPreferences, TheRangeWindowsTracesTakeColourAndWidth) {
  pravex::test::TempDir dir;
  const fs::path path = test::put_range_recording(dir / "R.RAW", {});
  RootWindow root;
  struct Case {
    config::Edict options;
    QColor colour;
    int width;
  };
  // A pen width of 0 is Qt's cosmetic pen, drawn one pixel wide whatever the scale. In the third
  // row both "?" and 11 are refused, so the first row's colour and width are expected again.
  const Case cases[] = {
      {display_options({}), QColor(0, 0, 0x8b), 0},
      {display_options({{"Trace_color", "#c00000"}, {"Line_width", "2"}}), QColor(0xc0, 0, 0), 2},
      {display_options({{"Trace_color", "?"}, {"Line_width", "11"}}), QColor(0, 0, 0x8b), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.colour.name().toStdString());
    int ink = 0;
    auto answer = test::answer_range([&](RangeWindow* w) {
      ASSERT_FALSE(w->plot()->graph(0) == nullptr);
      EXPECT_EQ(w->plot()->graph(0)->pen().color(), c.colour);
      EXPECT_EQ(w->plot()->graph(0)->pen().width(), c.width);
      const QImage image = w->plot()->toPixmap().toImage();
      // The comparison adds 1 for a match and 0 otherwise, over the whole plot including axes and
      // margins.
      for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) ink += image.pixelColor(x, y) == c.colour;
      QTest::mouseClick(w->cancel_button(), Qt::LeftButton);
    });
    SelectRawRange(&root, path, kRangeWithTraces, &c.options, 0);
    EXPECT_TRUE(answer->answered());
    EXPECT_GT(ink, 50) << "the traces are drawn in the colour";
  }
}

}  // namespace
}  // namespace pravex::gui
