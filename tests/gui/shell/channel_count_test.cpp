// A header claiming 65,535 channels over a file of one: the range window and the review
// refuse with the field and the reason, and the chart says what is wrong before it draws.
#include <gtest/gtest.h>
#include <qcustomplot.h>

#include <QMessageBox>
#include <QTest>
#include <sstream>

#include "../common/failure_box.hpp"
#include "gui/charts/chart_commands.hpp"
#include "gui/charts/session_chart.hpp"
#include "gui/common/root_window.hpp"
#include "gui/common/ui_script.hpp"
#include "gui/review/review_entry.hpp"
#include "gui/shell/select_range_command.hpp"
#include "rawfile/action_code.hpp"
#include "rawfile/layout.hpp"
#include "rawfile/recording_builder.hpp"
#include "rawfile/recording_checks.hpp"
#include "support/temp_dir.hpp"

namespace pravex::gui {
namespace {

namespace fs = std::filesystem;
using rawfile::ActionGroup;
using rawfile::ActionKind;
using rawfile::make_code;

// Builds a sound recording in memory: 60 seconds of one channel at 256 samples a second, with
// feedback from sample 256 (0:01) to sample 59 * 256 (0:59). The tests damage it in one field
// only, so a refusal can be traced to that field.
rawfile::BuiltRecording one_channel() {
  rawfile::RecordingBuilder b(110);
  b.date(733466).time_of_day(36000).rate(256);
  b.channel_samples(b.add_channel(), std::vector<std::int16_t>(60 * 256, 5));
  b.text_record(make_code(ActionGroup::site, ActionKind::set, 0), 0, "C4-A2");
  b.number_record(make_code(ActionGroup::event, ActionKind::feedback_start, 0), 256, 0);
  b.number_record(make_code(ActionGroup::event, ActionKind::end, 0), 59 * 256, 0);
  return b.build();
}

// Overwrites the 16-bit channel count in the built bytes and leaves the samples and action records
// as they were. The file therefore still holds one channel, whatever its header claims.
fs::path put_claiming(const fs::path& path, std::uint16_t channels) {
  rawfile::BuiltRecording r = one_channel();
  r.poke_u16(rawfile::raw_offsets::NUMBERCHANNELS, channels);
  EXPECT_TRUE(r.write(path));
  return path;
}

// The view borrows the string's bytes and doesn't copy them, so the string must outlive every use
// of the view.
common::ByteView view(const std::string& bytes) {
  return {reinterpret_cast<const std::byte*>(bytes.data()), bytes.size()};
}

TEST(ChannelCount, CheckNamesTheFieldAndWhatTheClaimRunsInto) {
  struct Case {
    std::uint16_t claimed;
    const char* says;  // empty: the count is sound
  };
  // Two different limits are exercised: a claim of 65535 is reported as running past the end of
  // the file, while 200 gets the other wording, "over the first". A count of 16 passes although
  // only one channel was written.
  const std::vector<Case> cases = {
      {1, ""},
      {16, ""},  // format 110 reserves 16 slots
      {65535, "past the end of the file"},
      {200, "over the first"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.claimed);
    rawfile::BuiltRecording r = one_channel();
    r.poke_u16(rawfile::raw_offsets::NUMBERCHANNELS, c.claimed);
    const common::Outcome why = rawfile::channel_count_outcome(view(r.bytes));
    // An empty text marks a count that must be accepted; the checks of position and wording below
    // apply to refusals only.
    if (*c.says == '\0') {
      EXPECT_TRUE(why.ok()) << why.sentence;
      continue;
    }
    EXPECT_FALSE(why.ok());
    // The refusal must carry the field's offset as data, besides naming the field and the claimed
    // value in its sentence.
    EXPECT_EQ(why.at, rawfile::raw_offsets::NUMBERCHANNELS);
    EXPECT_NE(why.sentence.find("NUMBERCHANNELS " + std::to_string(c.claimed)), std::string::npos) << why.sentence;
    EXPECT_NE(why.sentence.find(c.says), std::string::npos) << why.sentence;
  }
}

TEST(ChannelCount, RangeWindowRefusesWithTheLocatedCause) {
  pravex::test::TempDir dir;
  const fs::path path = put_claiming(dir.path() / "MANY.RAW", 65535);
  RootWindow root;
  // Set up before the command runs, because the box appears during that call and its text is read
  // afterwards.
  pravex::test::FailureBox box(QStringLiteral("Select range"));
  std::ostringstream out, err;
  EXPECT_EQ(run_select_range(root, dir.path(), path, out, err), 1);
  ASSERT_TRUE(box.shown());
  EXPECT_TRUE(box.text().contains(QStringLiteral("MANY.RAW"))) << box.text().toStdString();
  // The message has to locate the fault: field, claimed value and byte offset. Moving the field in
  // the layout changes this text.
  EXPECT_TRUE(box.text().contains(QStringLiteral("NUMBERCHANNELS 65535 at byte 116"))) << box.text().toStdString();
  EXPECT_TRUE(out.str().empty());
}

TEST(ChannelCount, ReviewRefusesWithTheLocatedCause) {
  pravex::test::TempDir dir;
  const fs::path path = put_claiming(dir.path() / "MANY.RAW", 65535);
  RootWindow root;
  pravex::test::FailureBox box(QStringLiteral("Review EEG"));
  std::ostringstream err;
  ReviewRequest request;
  request.file = path;
  // The review reports the same cause as the range window and also ends with status 1, but under
  // its own window title.
  EXPECT_EQ(run_review(root, dir.path(), request, err), 1);
  ASSERT_TRUE(box.shown());
  EXPECT_TRUE(box.text().contains(QStringLiteral("NUMBERCHANNELS 65535"))) << box.text().toStdString();
}

TEST(ChannelCount, ChartWarnsBeforeItDraws) {
  pravex::test::TempDir dir;
  const fs::path path = put_claiming(dir.path() / "MANY.RAW", 65535);
  QString warning;
  bool charted = false;
  // The script expects the warning first and the chart second, which is how the order of the two
  // windows is tested.
  UiScript script;
  script.on_window(QStringLiteral("Damaged recording"), [&](QWidget* w) {
    warning = qobject_cast<QMessageBox*>(w)->text();
    click_button(w, QStringLiteral("OK"));
  });
  script.on(
      "session chart", [](QWidget* w) { return qobject_cast<charts::SessionChart*>(w) != nullptr; },
      [&](QWidget* w) {
        charted = true;
        // Escape closes the chart, which lets run_session_chart return.
        QTest::keyClick(qobject_cast<charts::SessionChart*>(w)->plot(), Qt::Key_Escape);
      });
  script.start();
  std::ostringstream err;
  // Unlike the range window and the review, the chart treats the false count as a warning: it
  // still opens and the status is 0.
  EXPECT_EQ(charts::run_session_chart(path, std::nullopt, err), 0) << err.str();
  ASSERT_TRUE(script.finished()) << script.failure().toStdString();
  EXPECT_TRUE(charted);
  EXPECT_TRUE(warning.contains(QStringLiteral("NUMBERCHANNELS 65535"))) << warning.toStdString();
}

}  // namespace
}  // namespace pravex::gui
