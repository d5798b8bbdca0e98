// The range window on real widgets: what it shows, clicks, sliders, the cross-hair,
// the ways it ends, and recordings that would upset a less careful window.
#include "gui/seselect/range_window.hpp"

#include <gtest/gtest.h>
#include <qcustomplot.h>

#include <QTest>
#include <cmath>

#include "../clients/modal_answer.hpp"
#include "../clients/shown_windows.hpp"
#include "gui/common/geometry.hpp"
#include "gui/common/root_window.hpp"
#include "gui/seselect/select_raw_range.hpp"
#include "range_fixture.hpp"

namespace pravex::gui {
namespace {

namespace fs = std::filesystem;
using test::answer;
using test::RangeEventPlan;
using test::RangeRecordingPlan;

// Drives the range window through its real callers and checks what the user sees and what comes
// back. A plan is turned into a synthetic recording on disk, an answering callback is armed, and
// then SelectRawRange or get_limits opens the window and blocks until the callback ends it. The
// callback reads widgets while the window is open and copies the values into locals, and the
// expectations follow after the call returns. The answer therefore has to exist before the
// blocking call, and a callback has to finish with OK, Cancel, a key or close(). GoogleTest builds
// a new fixture for each test, so recordings do not carry over from one test to the next.
class RangeWindowTest : public ::testing::Test {
 protected:
  // Writing twice under the same name in one test puts the later recording at the same path, which
  // the loops over cases rely on. The path returned is also the one the results are compared with.
  fs::path put(const RangeRecordingPlan& plan, const char* name = "R.RAW") {
    return test::put_range_recording(dir / name, plan);
  }
  // Runs SelectRawRange with `act` answering the window.
  SelectFileResult run(const fs::path& path, int partial, std::function<void(RangeWindow*)> act, int freeze = 0,
                       const config::Edict* edict = nullptr) {
    // Armed before SelectRawRange because that call does not return while the window is open. The
    // check on answered() afterwards catches a window that never appeared, in which case the
    // locals filled by `act` would still hold their starting values.
    auto a = test::answer_range(std::move(act), 10000);
    const SelectFileResult result = SelectRawRange(&root, path, partial, edict, freeze);
    EXPECT_TRUE(a->answered());
    return result;
  }
  static QPointF at_sample(RangeWindow* w, double x) { return test::at_sample(w, x); }

  pravex::test::TempDir dir;
  RootWindow root;
};

// With nothing clicked, the limits stay at sample 0 and at the length, 23040, and the last field
// stays 0 because no click was made. This mode shows the minutes axis along the top and hides both
// the sample axis and the vertical axis.
TEST_F(RangeWindowTest, OkWithoutClicksGivesTheWholeRecording) {
  const fs::path path = put({});
  QString title, geometry, heading, help;
  QStringList buttons;
  QFont text_font, button_font;
  bool minutes_shown = false, samples_hidden = false;
  const auto result = run(path, kRangeOnly, [&](RangeWindow* w) {
    // Runs the event loop briefly so that the events which show and place the window are handled
    // before its geometry is read.
    QTest::qWait(10);
    title = w->windowTitle();
    geometry = current_geometry_text(w);
    heading = w->heading()->text();
    help = w->help()->text();
    text_font = w->help()->font();
    button_font = w->ok_button()->font();
    buttons << w->ok_button()->text() << w->cancel_button()->text();
    minutes_shown = w->plot()->xAxis2->visible() && w->plot()->xAxis2->label() == "Minutes";
    samples_hidden = !w->plot()->xAxis->visible() && !w->plot()->yAxis->visible();
    QTest::mouseClick(w->ok_button(), Qt::LeftButton);
  });
  EXPECT_EQ(result, (SelectFileResult{path, 0, 23040, 0}));
  EXPECT_EQ(title, QString::fromStdString(path.string()));
  EXPECT_EQ(geometry, "800x510+0+25");
  EXPECT_EQ(heading, "Choose the beginning/ending data points\n\n");
  EXPECT_EQ(help,
            "The left mouse button selects the beginning time.\nThe right mouse button selects the ending time.  \n\n"
            "The colored bar shows the extent of the selected data\n\n\"Enter\" or \"OK\" sets values\n\n");
  EXPECT_EQ(text_font.family(), "Lucida Console");
  EXPECT_EQ(text_font.pointSize(), 12);
  EXPECT_EQ(button_font.pointSize(), 12);
  EXPECT_EQ(buttons, QStringList({"OK", "Cancel"}));
  EXPECT_TRUE(minutes_shown);
  EXPECT_TRUE(samples_hidden);
}

// The left button sets the beginning and the right button the end. The bar carries exactly the
// same fractional positions as the selection, while the result holds them cut down to whole
// samples.
TEST_F(RangeWindowTest, ClicksMoveTheLimitsAndTheBars) {
  const fs::path path = put({});
  double bar_left = -1, bar_right = -1, left = -1, right = -1;
  const auto result = run(path, kRangeOnly, [&](RangeWindow* w) {
    QCustomPlot* plot = w->plot();
    test::click_at(plot, Qt::LeftButton, at_sample(w, 5000));
    test::click_at(plot, Qt::RightButton, at_sample(w, 15000));
    left = w->selection().left;
    right = w->selection().right;
    bar_left = w->selection_bars().front()->topLeft->coords().x();
    bar_right = w->selection_bars().front()->bottomRight->coords().x();
    QTest::mouseClick(w->ok_button(), Qt::LeftButton);
  });
  ASSERT_TRUE(result.path);
  // One pixel covers about 29.2 samples (23040 / 790), and a click lands on a whole pixel. A click
  // aimed at 5000 can thus come out some samples off, and one pixel's worth is the tolerance.
  const double per_pixel = 23040.0 / 790;
  EXPECT_NEAR(static_cast<double>(result.start), 5000, per_pixel);
  EXPECT_NEAR(static_cast<double>(result.end), 15000, per_pixel);
  // Truncated, not rounded: a limit at 5003.8 would be returned as 5003. The comparison is exact
  // because both sides start from the same double.
  EXPECT_EQ(result.start, static_cast<long long>(std::trunc(left)));
  EXPECT_EQ(result.end, static_cast<long long>(std::trunc(right)));
  EXPECT_EQ(bar_left, left);
  EXPECT_EQ(bar_right, right);
  EXPECT_EQ(result.modified, 1);
}

// The limits come out as 0 and 23040, the same as in an untouched window. What tells the two apart
// is the last field, which is 1 because a click counts even when clamping leaves the limit where
// it was.
TEST_F(RangeWindowTest, ClicksOutsideTheRecordingAreClampedAndStillCount) {
  const fs::path path = put({});
  const auto result = run(path, kRangeOnly, [&](RangeWindow* w) {
    QCustomPlot* plot = w->plot();
    const double y = static_cast<double>(plot->axisRect()->center().y());
    test::click_at(plot, Qt::LeftButton, {0, y});                                        // left of sample 0
    test::click_at(plot, Qt::RightButton, {static_cast<double>(plot->width() - 1), y});  // past L
    QTest::mouseClick(w->ok_button(), Qt::LeftButton);
  });
  EXPECT_EQ(result, (SelectFileResult{path, 0, 23040, 1}));
}

// Calls get_limits directly, since its result keeps the modified flag apart from the limits.
// Accepting gives both limits and cancelling gives two empty optionals, yet a click made before
// Cancel still leaves the flag at 1.
TEST_F(RangeWindowTest, EveryWayOfEnding) {
  const fs::path path = put({});
  const auto info = rawfile::rawinfo(path);
  ASSERT_TRUE(info);
  struct Case {
    const char* name;
    std::function<void(RangeWindow*)> act;
    LimitsResult want;
  };
  const std::vector<Case> cases = {
      {"Return", [](RangeWindow* w) { QTest::keyClick(w, Qt::Key_Return); }, {0, 23040, 0}},
      {"Enter on the keypad",
       [](RangeWindow* w) { QTest::keyClick(w, Qt::Key_Enter, Qt::KeypadModifier); },
       {0, 23040, 0}},
      {"OK", [](RangeWindow* w) { QTest::mouseClick(w->ok_button(), Qt::LeftButton); }, {0, 23040, 0}},
      {"Cancel",
       [](RangeWindow* w) { QTest::mouseClick(w->cancel_button(), Qt::LeftButton); },
       {std::nullopt, std::nullopt, 0}},
      {"close box", [](RangeWindow* w) { w->close(); }, {std::nullopt, std::nullopt, 0}},
      {"Cancel after a click keeps the flag",
       [](RangeWindow* w) {
         test::click_at(w->plot(), Qt::LeftButton, at_sample(w, 1000));
         QTest::mouseClick(w->cancel_button(), Qt::LeftButton);
       },
       {std::nullopt, std::nullopt, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new answer for each case, armed before get_limits blocks. The window is built again from
    // the same path and info, so a click in one case must not show up in the next.
    auto a = test::answer_range(c.act);
    EXPECT_EQ(get_limits(path, *info, &root), c.want);
    EXPECT_TRUE(a->answered());
  }
  // Through SelectRawRange a cancelled window is (nothing, 0, 0, 0).
  EXPECT_EQ(run(path, kRangeOnly, [](RangeWindow* w) { w->close(); }), SelectFileResult{});
}

// The first window is accepted with its beginning near 9000. The second has to come back with 0,
// 23040 and a flag of 0, which fails if the selection or the flag outlives the window it belongs
// to.
TEST_F(RangeWindowTest, EachWindowStartsWithAFreshSelection) {
  const fs::path path = put({});
  run(path, kRangeOnly, [&](RangeWindow* w) {
    test::click_at(w->plot(), Qt::LeftButton, at_sample(w, 9000));
    QTest::mouseClick(w->ok_button(), Qt::LeftButton);
  });
  EXPECT_EQ(run(path, kRangeOnly, [](RangeWindow* w) { QTest::mouseClick(w->ok_button(), Qt::LeftButton); }),
            (SelectFileResult{path, 0, 23040, 0}));
}

TEST_F(RangeWindowTest, DetailedModeDrawsTracesEventsAndACrossHair) {
  RangeRecordingPlan plan;
  plan.lengths = {30720, 30720, 30720};
  using rawfile::ActionKind;
  // Two starts and three pauses make the five lines, and the mark and the two text marks make the
  // three triangles. Numbers stand midway in a start and pause pair: (1000 + 3000) / 2 = 2000 and
  // (5000 + 9000) / 2 = 7000. The pause at 20000 has no open start before it, so it gets a line
  // but no number. The plan lists 12000 before 9000, so the order of events is not the order of
  // time.
  plan.events = {{ActionKind::feedback_start, 1000, ""},       {ActionKind::mark, 1500, ""},
                 {ActionKind::feedback_pause, 3000, ""},       {ActionKind::feedback_start, 5000, ""},
                 {ActionKind::text_mark, 6000, "eyes closed"}, {rawfile::plain_text_mark, 12000, "note"},
                 {ActionKind::feedback_pause, 9000, ""},       {ActionKind::feedback_pause, 20000, ""}};
  const fs::path path = put(plan);
  test::ShownWindows shown;
  std::size_t traces = 0, bars = 0, first_trace_points = 0;
  int lines = 0, triangles = 0;
  QStringList numbers;
  std::vector<double> number_x, number_y;
  double crosshair_x = -1, crosshair_top = -1;
  // Each flag starts as the opposite of what is expected, so a callback that did not run cannot
  // make the checks pass.
  bool near_visible = false, far_visible = true, far_visible_later = false;
  long long half_width = -1;
  QColor start_colour, width_colour;
  const auto result = run(path, kRangeWithTraces, [&](RangeWindow* w) {
    traces = w->traces().size();
    bars = w->selection_bars().size();
    first_trace_points = static_cast<std::size_t>(w->traces().front()->data()->size());
    lines = w->event_lines();
    triangles = w->mark_triangles();
    for (auto* n : w->period_numbers()) {
      numbers << n->text();
      number_x.push_back(n->position->coords().x());
      number_y.push_back(n->position->coords().y());
    }
    half_width = w->half_width();
    start_colour = w->findChild<QFrame*>("Start")->palette().color(QPalette::Window);
    width_colour = w->findChild<QFrame*>("Width")->palette().color(QPalette::Window);

    // A move with no button held drives the cross-hair without touching the limits, which is why
    // the result still reports an unmodified whole recording. With the pointer at 6000 the text
    // logged there shows and the one at 12000 stays hidden.
    test::send_mouse(w->plot(), QEvent::MouseMove, Qt::NoButton, at_sample(w, 6000));
    crosshair_x = w->crosshair()->start->coords().x();
    crosshair_top = w->crosshair()->end->coords().y();
    near_visible = w->text_marks()[0]->visible();
    far_visible = w->text_marks()[1]->visible();
    // Moving on to the second mark must also hide the first text again, so both conditions go into
    // one flag.
    test::send_mouse(w->plot(), QEvent::MouseMove, Qt::NoButton, at_sample(w, 12000));
    far_visible_later = w->text_marks()[1]->visible() && !w->text_marks()[0]->visible();
    QTest::keyClick(w, Qt::Key_Return);
  });
  EXPECT_EQ(result, (SelectFileResult{path, 0, 30720, 0}));
  EXPECT_EQ(shown.busy_texts(), QStringList({"Busy busy ...", "Busy Busy busy...."}));
  EXPECT_EQ(traces, 3u);
  EXPECT_EQ(bars, 3u);
  EXPECT_GT(first_trace_points, 100u);
  // The channel has 30720 samples but may hand the plot no more than 1600 points, so the trace is
  // thinned before it is drawn. The lower bound of 100 guards against thinning it to almost
  // nothing.
  EXPECT_LE(first_trace_points, 2u * 800u);
  EXPECT_EQ(lines, 5);
  EXPECT_EQ(triangles, 3);
  EXPECT_EQ(numbers, QStringList({"1", "2"}));
  EXPECT_EQ(number_x, (std::vector<double>{2000, 7000}));
  EXPECT_EQ(number_y, (std::vector<double>{250 - 13, 250 - 13}));
  // Integer division at both steps: 30720 / 250 gives 122, and 122 / 3 gives 40. Working in
  // floating point would give 40.96 and a different value after rounding.
  EXPECT_EQ(half_width, 30720 / 250 / 3);
  EXPECT_NEAR(crosshair_x, 6000, 30720.0 / 790);
  EXPECT_EQ(crosshair_top, 250 - 5);
  EXPECT_TRUE(near_visible);
  EXPECT_FALSE(far_visible);
  EXPECT_TRUE(far_visible_later);
  EXPECT_EQ(start_colour, QColor(0xf0, 0xe6, 0x8c));  // khaki
  EXPECT_EQ(width_colour, QColor(0xcd, 0xc6, 0x73));  // khaki3
}

TEST_F(RangeWindowTest, EventsArePlacedThroughTheClockAtEveryRate) {
  // At 128 samples a second a mark logged at 0:30 (tick 7680) stands at sample 3840, and
  // the number of a period from 0:10 to 0:20 at 0:15; a recording without a clock still
  // opens for choosing samples and says why it shows no times.
  using rawfile::ActionKind;
  struct Case {
    std::uint16_t rate;
    std::vector<double> marks, numbers;
    bool times;
  };
  // Ticks run at 256 a second whatever the sampling rate, so sample = tick * rate / 256. At 256
  // the two agree: the mark stays at 7680 and the number at (2560 + 5120) / 2 = 3840. At rate 0
  // there is no conversion, so no marks or numbers are expected.
  for (const Case& c : {Case{128, {3840}, {1920}, true}, Case{256, {7680}, {3840}, true}, Case{0, {}, {}, false}}) {
    SCOPED_TRACE(c.rate);
    RangeRecordingPlan plan;
    plan.rate = c.rate;
    // The pause at 0:20 comes after the mark at 0:30 in this list, so the period has to be paired
    // correctly although a later event stands between its start and its end.
    plan.events = {{ActionKind::feedback_start, 10 * 256, ""},
                   {ActionKind::text_mark, 30 * 256, "eyes closed"},
                   {ActionKind::feedback_pause, 20 * 256, ""}};
    const fs::path path = put(plan);
    std::vector<double> marks, numbers;
    QString limits;
    run(path, kRangeOnly, [&](RangeWindow* w) {
      for (QCPItemText* m : w->text_marks()) marks.push_back(m->position->coords().x());
      for (QCPItemText* n : w->period_numbers()) numbers.push_back(n->position->coords().x());
      limits = w->limits_label()->text();
      w->cancel_button()->click();
    });
    EXPECT_EQ(marks, c.marks);
    EXPECT_EQ(numbers, c.numbers);
    if (c.times)
      EXPECT_TRUE(limits.startsWith(QStringLiteral("Beginning 0:00.00"))) << limits.toStdString();
    else
      EXPECT_EQ(limits.toStdString(), events::clock_rate_zero().sentence);
  }
}

// The sliders work in percent of the recording. The width decides how far the start may go, so the
// start is pulled back when the view would run past the end.
TEST_F(RangeWindowTest, SlidersPanAndZoomWithSnapping) {
  const fs::path path = put({});
  double lower = -1, upper = -1, minutes_lower = -1, minutes_upper = -1, narrow = -1;
  int start_after = -1;
  run(path, kRangeWithTraces, [&](RangeWindow* w) {
    w->width_slider()->setValue(50);
    // Width 50 shows 11520 samples. A start of 80 would put the view at 18432 to 29952, past the
    // end at 23040, so the slider itself snaps back to 50 and the view becomes 11520 to 23040.
    w->start_slider()->setValue(80);
    start_after = w->start_slider()->value();
    lower = w->plot()->xAxis->range().lower;
    upper = w->plot()->xAxis->range().upper;
    minutes_lower = w->plot()->xAxis2->range().lower;
    minutes_upper = w->plot()->xAxis2->range().upper;
    w->start_slider()->setValue(0);
    // Width 0 does not collapse the view: a thousandth of the recording, 23.04 samples, remains
    // visible.
    w->width_slider()->setValue(0);
    narrow = w->plot()->xAxis->range().size();
    w->close();
  });
  EXPECT_EQ(start_after, 50);
  EXPECT_DOUBLE_EQ(lower, 11520);
  EXPECT_DOUBLE_EQ(upper, 23040);
  // The minutes axis follows the sample axis, divided by 60 * 256 = 15360 samples a minute: 11520
  // is 0.75 minutes and 23040 is 1.5.
  EXPECT_DOUBLE_EQ(minutes_lower, 11520.0 / (60 * 256));
  EXPECT_DOUBLE_EQ(minutes_upper, 23040.0 / (60 * 256));
  EXPECT_NEAR(narrow, 23.04, 1e-9);
}

// Combines two independent settings in one window: the freeze argument of 1 and a ValueFont entry
// in the edict, which replaces the Lucida Console seen when no edict is passed.
TEST_F(RangeWindowTest, FreezeHoldsTheWindowAndValueFontSetsTheTexts) {
  const fs::path path = put({});
  config::Edict edict = config::default_edict(dir.path());
  edict.SETTINGS.set("ValueFont", config::bytes_value("Courier New"));
  QString placed, after, family;
  run(
      path, kRangeOnly,
      [&](RangeWindow* w) {
        QTest::qWait(10);
        placed = current_geometry_text(w);
        w->move(50, 80);
        // The wait lets the event loop deal with the move and with whatever puts the window back.
        // Reading the geometry straight after move() could miss either.
        QTest::qWait(50);
        after = current_geometry_text(w);
        family = w->help()->font().family();
        w->close();
      },
      1, &edict);
  EXPECT_EQ(placed, "800x510+0+25");
  EXPECT_EQ(after, "800x510+0+25");
  EXPECT_EQ(family, "Courier New");
}

// The longest channel sets the end of the range, 5120, while the shorter trace stops at its own
// last sample and is not stretched or padded to match.
TEST_F(RangeWindowTest, ChannelsOfDifferentLengthsDrawAsLongAsTheyAre) {
  RangeRecordingPlan plan;
  plan.lengths = {5120, 2560};
  const fs::path path = put(plan);
  double last_x0 = -1, last_x1 = -1;
  const auto result = run(path, kRangeWithTraces, [&](RangeWindow* w) {
    // The graph data is sorted by key, so the element before constEnd() is the rightmost point.
    // The last index of a 5120-sample channel is 5119; thinning may drop the final sample, hence a
    // range of accepted values instead of one number.
    last_x0 = (w->traces()[0]->data()->constEnd() - 1)->key;
    last_x1 = (w->traces()[1]->data()->constEnd() - 1)->key;
    w->ok_button()->click();
  });
  EXPECT_EQ(result, (SelectFileResult{path, 0, 5120, 0}));
  EXPECT_LE(last_x0, 5119);
  EXPECT_GT(last_x0, 5000);
  EXPECT_LE(last_x1, 2559);
  EXPECT_GT(last_x1, 2400);
}

// The whole-recording mode answers from the summary alone. No answer is armed here because no
// window is expected, and the recorder of shown windows is created first so that it would see one.
TEST_F(RangeWindowTest, AWholeRecordingNeedsNoWindow) {
  const fs::path path = put({});
  test::ShownWindows shown;
  EXPECT_EQ(SelectRawRange(&root, path, kWholeRecording), (SelectFileResult{path, 0, 23040, 0}));
  EXPECT_TRUE(shown.titles().isEmpty());
}

TEST_F(RangeWindowTest, UnreadableSummaryGivesNothingBeforeAnyWindow) {
  pravex::test::write_bytes(dir / "short.RAW", "too short");
  auto cut = test::range_recording({});
  // Keeps the file intact up to the last control block and leaves 12 bytes of that block, so the
  // file fails later in reading than one that is too short from the start.
  cut.bytes.resize(cut.control_blocks.back() + 12);  // the control block ends early
  pravex::test::write_bytes(dir / "cut.RAW", cut.bytes);
  for (const char* name : {"short.RAW", "cut.RAW", "missing.RAW"}) {
    SCOPED_TRACE(name);
    // Covers the three modes, including the one that opens no window. The recorder is made anew
    // inside the loop, so its titles belong to a single call.
    for (int partial : {0, 1, 2}) {
      test::ShownWindows shown;
      EXPECT_EQ(SelectRawRange(&root, dir / name, partial), SelectFileResult{});
      EXPECT_TRUE(shown.titles().isEmpty());
    }
  }
}

// Each odd recording must open, survive a mouse move, a click, panning and zooming, and still
// return its length as the end of the range.
TEST_F(RangeWindowTest, OddRecordingsStillOpen) {
  struct Case {
    const char* name;
    RangeRecordingPlan plan;
    long long length;
    // Works as a switch, not a count: 1 stands for as many traces as the plan has channels, 0 for
    // none at all.
    std::size_t traces;
  };
  RangeRecordingPlan empty_channel;
  empty_channel.lengths = {0, 0};
  RangeRecordingPlan huge;
  // 1e300 times 32767 is about 3.3e304, which a double still holds, so this case differs from the
  // infinite one below.
  huge.scale = 1e300;
  huge.amplitude = 32767;
  RangeRecordingPlan nan_scale;
  nan_scale.scale = std::nan("");
  RangeRecordingPlan inf_scale;
  inf_scale.scale = -INFINITY;
  RangeRecordingPlan no_rate;
  no_rate.rate = 0;
  RangeRecordingPlan no_channels;
  no_channels.lengths = {};
  RangeRecordingPlan one_sample;
  one_sample.lengths = {1};
  // The text mark at tick 5 lies beyond the single sample, so the window also has to cope with an
  // event past the end of the recording.
  one_sample.events = {{rawfile::ActionKind::mark, 0, ""}, {rawfile::ActionKind::text_mark, 5, "x"}};
  const std::vector<Case> cases = {
      {"channels without blocks", empty_channel, 0, 0},
      {"huge values", huge, 23040, 1},
      {"scale not a number", nan_scale, 23040, 1},
      {"infinite scale", inf_scale, 23040, 1},
      {"clock rate 0", no_rate, 23040, 1},
      {"one sample", one_sample, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path path = put(c.plan, "odd.RAW");
    std::size_t traces = 99;
    const auto result = run(path, kRangeWithTraces, [&](RangeWindow* w) {
      traces = w->traces().size();
      test::send_mouse(w->plot(), QEvent::MouseMove, Qt::NoButton, at_sample(w, 0));
      test::click_at(w->plot(), Qt::LeftButton, at_sample(w, 0));
      w->start_slider()->setValue(40);
      w->width_slider()->setValue(0);
      // repaint() draws at once, unlike update(), so the odd values really go through the drawing
      // code at the narrowest view before OK ends the window.
      w->plot()->repaint();
      w->ok_button()->click();
    });
    ASSERT_TRUE(result.path);
    EXPECT_EQ(result.end, c.length);
    EXPECT_EQ(traces, c.traces == 1 ? c.plan.lengths.size() : c.traces);
  }
  // No channels at all: whatever the summary makes of it, never a crash or a hang.
  const fs::path path = put(no_channels, "none.RAW");
  auto a = test::answer_range([](RangeWindow* w) { w->close(); });
  SelectRawRange(&root, path, kRangeWithTraces);
  // Drops the answer without asking whether it was used, because this recording may or may not
  // lead to a window. Reaching this line is the whole check.
  a.reset();
}

}  // namespace
}  // namespace pravex::gui
