// A recording whose power went while its last control block was written: the recording
// list shows it greyed with its cause, and the review and the session chart open it with a
// warning naming what was lost.
#include <gtest/gtest.h>
#include <qcustomplot.h>

#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <sstream>

#include "../clients/modal_answer.hpp"
#include "gui/charts/chart_commands.hpp"
#include "gui/charts/session_chart.hpp"
#include "gui/common/list_dialog.hpp"
#include "gui/common/root_window.hpp"
#include "gui/common/ui_script.hpp"
#include "gui/review/review_entry.hpp"
#include "gui/review/review_window.hpp"
#include "gui/seselect/select_file.hpp"
#include "rawfile/action_code.hpp"
#include "rawfile/recording_builder.hpp"
#include "rawfile/recording_list.hpp"
#include "support/temp_dir.hpp"

namespace pravex::gui {
namespace {

namespace fs = std::filesystem;
using rawfile::ActionGroup;
using rawfile::ActionKind;
using rawfile::make_code;

// Event times are given in ticks of 1/256 s, matching the sample rate set below: 110 * kTicks is
// 110 s, shown as 1:50.
constexpr std::uint32_t kTicks = 256;

// Two minutes of one channel; events in three control blocks at the end of the file, the
// last holding the mark "lost mark" at 1:50 and the end at 1:59.
rawfile::BuiltRecording session() {
  rawfile::RecordingBuilder b(110);
  b.date(733466).time_of_day(10 * 3600).rate(256).client("TNGUYEN", "Tam Nguyen");
  // With the samples ahead of the control blocks, bytes missing from the file's tail fall in the
  // last control block and leave the trace whole.
  b.order(rawfile::RecordingBuilder::Order::data_first);
  std::vector<std::int16_t> samples(120 * 256);
  // A sawtooth from -100 to 99, repeating every 200 samples. The subtraction is unsigned, so for i
  // = 0 it wraps, and the cast to 16 bits brings it back to -100.
  for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<std::int16_t>(i % 200 - 100);
  b.channel_samples(b.add_channel(), samples);
  b.text_record(make_code(ActionGroup::site, ActionKind::set, 0), 0, "C4-A2");
  b.number_record(make_code(ActionGroup::event, ActionKind::feedback_start, 0), 5 * kTicks, 0);
  // The second block ends with the pause at 60 s, which makes 1:00.00 the last event time left
  // once the third block is cut.
  b.new_control_block().text_record(make_code(ActionGroup::event, ActionKind::text_mark, 0), 30 * kTicks, "kept mark");
  b.number_record(make_code(ActionGroup::event, ActionKind::feedback_pause, 0), 60 * kTicks, 0);
  b.new_control_block().text_record(make_code(ActionGroup::event, ActionKind::text_mark, 0), 110 * kTicks, "lost mark");
  b.number_record(make_code(ActionGroup::event, ActionKind::end, 0), 119 * kTicks, 0);
  return b.build();
}

// The cut must stay shorter than the last control block for the tests below to hold, and short_by
// must not exceed the file's size: the unsigned difference would wrap and substr would keep every
// byte.
fs::path put_cut(const fs::path& path, std::size_t short_by = 9) {
  const rawfile::BuiltRecording whole = session();
  pravex::test::write_bytes(path, whole.bytes.substr(0, whole.bytes.size() - short_by));
  return path;
}

TEST(CutRecording, ReviewOpensWithAWarningAndTheListingStopsAtTheLastWholeBlock) {
  pravex::test::TempDir dir;
  const fs::path path = put_cut(dir.path() / "CUT.RAW");
  RootWindow root;
  QString notice, listing;
  UiScript script;
  script.on(
      "review", [](QWidget* w) { return w->objectName() == QStringLiteral("review"); },
      [&](QWidget* w) {
        auto* review = qobject_cast<ReviewWindow*>(w);
        QTRY_VERIFY(!review->reading());  // the listing is read after the window opens
        // If the label is absent or hidden, notice stays empty and the checks on its text fail.
        if (auto* label = review->findChild<QLabel*>(QStringLiteral("cut_notice")); label && label->isVisible())
          notice = label->text();
        for (qsizetype row = 0; row < review->listing()->text()->row_count(); ++row)
          listing += review->listing()->text()->row_text(row) + QLatin1Char('\n');
        // Escape closes the window so that run_review can return.
        QTest::keyClick(review->traces(), Qt::Key_Escape);
      });
  // Started ahead of run_review, which does not return until the script has closed the window.
  script.start();
  std::ostringstream err;
  ReviewRequest request;
  request.file = path;
  // A cut recording is a warning, not a failure: the exit code is still 0.
  EXPECT_EQ(run_review(root, dir.path(), request, err), 0) << err.str();
  ASSERT_TRUE(script.finished()) << script.failure().toStdString();
  EXPECT_TRUE(notice.contains(QStringLiteral("Cut short"))) << notice.toStdString();
  EXPECT_TRUE(notice.contains(QStringLiteral("last control block"))) << notice.toStdString();
  EXPECT_TRUE(notice.contains(QStringLiteral("9 bytes"))) << notice.toStdString();
  // The time of the last event in the last whole block: the pause at 60 * 256 ticks.
  EXPECT_TRUE(notice.contains(QStringLiteral("1:00.00"))) << notice.toStdString();
  EXPECT_TRUE(listing.contains(QStringLiteral("kept mark"))) << listing.toStdString();
  // Only 9 bytes are missing, yet the whole third block is left out, not just the record the cut
  // falls in.
  EXPECT_FALSE(listing.contains(QStringLiteral("lost mark"))) << listing.toStdString();
  EXPECT_NE(err.str().find("warning"), std::string::npos) << err.str();
}

TEST(CutRecording, WholeRecordingHasNoNotice) {
  pravex::test::TempDir dir;
  ASSERT_TRUE(session().write(dir.path() / "WHOLE.RAW"));
  auto loaded = review::load_review(dir.path() / "WHOLE.RAW");
  ASSERT_TRUE(loaded);
  ReviewWindow window(nullptr, std::move(*loaded.value));
  // The label must not exist at all; the window is never shown here, so testing its visibility
  // would prove nothing.
  EXPECT_EQ(window.findChild<QLabel*>(QStringLiteral("cut_notice")), nullptr);
}

TEST(CutRecording, SessionChartOpensAfterAWarningNamingWhatWasLost) {
  pravex::test::TempDir dir;
  const fs::path path = put_cut(dir.path() / "CUT.RAW");
  QString warning;
  bool charted = false;
  UiScript script;
  // Return answers the warning box, after which the run goes on to the chart handled by the next
  // step.
  script.on_window(QStringLiteral("Damaged recording"), [&](QWidget* w) {
    warning = qobject_cast<QMessageBox*>(w)->text();
    QTest::keyClick(w, Qt::Key_Return);
  });
  script.on(
      "session chart", [](QWidget* w) { return qobject_cast<charts::SessionChart*>(w) != nullptr; },
      [&](QWidget* w) {
        charted = true;
        QTest::keyClick(qobject_cast<charts::SessionChart*>(w)->plot(), Qt::Key_Escape);
      });
  script.start();
  std::ostringstream err;
  // Without a picture path the chart opens on screen, so the script has to be running to close
  // both windows.
  EXPECT_EQ(charts::run_session_chart(path, std::nullopt, err), 0) << err.str();
  ASSERT_TRUE(script.finished()) << script.failure().toStdString();
  EXPECT_TRUE(charted);
  EXPECT_TRUE(warning.contains(QStringLiteral("CUT.RAW"))) << warning.toStdString();
  EXPECT_TRUE(warning.contains(QStringLiteral("last whole block"))) << warning.toStdString();
  // Saved without a screen: the warning on standard error, the picture written.
  err.str({});
  EXPECT_EQ(charts::run_session_chart(path, dir.path() / "cut.png", err), 0) << err.str();
  // The stream was emptied after the first run, so a match can only come from the saving run.
  EXPECT_NE(err.str().find("warning: " + path.string()), std::string::npos) << err.str();
}

TEST(CutRecording, RecordingListShowsLeftOutFilesGreyedWithTheListingsCause) {
  pravex::test::TempDir dir;
  const config::Edict edict = config::default_edict(dir.path());
  const fs::path folder = edict.RAWPATH / "TNGUYEN";
  pravex::test::write_bytes(folder / "AT" / "A.RAW", session().bytes);
  put_cut(folder / "AT" / "B.RAW");
  // The second unreadable file: 21 bytes of text, left out for being no recording, where B.RAW is
  // one with its end missing.
  pravex::test::write_bytes(folder / "AT" / "C.RAW", "RAWD but nothing more");
  // The list read directly is the yardstick: the dialog must grey the same files, in the same
  // order and with the same sentences.
  const rawfile::RawList listing = rawfile::rawlist(folder);
  ASSERT_EQ(listing.left_out.size(), 2u);

  QStringList greyed;
  // Stays -1 if the dialog's answer never runs, so the check for row 0 cannot pass by accident.
  int row_after_end = -1;
  SelectFileResult result;
  RootWindow root;
  // Set up before SelectFile, which waits in the dialog until this answer has pressed a button.
  auto a = test::answer<ListDialog>([&](ListDialog* d) {
    QListWidget* list = d->list();
    for (int row = 0; row < list->count(); ++row)
      if (!(list->item(row)->flags() & Qt::ItemIsEnabled)) greyed << list->item(row)->text();
    QTest::keyClick(list, Qt::Key_End);  // the keys pass over the greyed lines
    row_after_end = list->currentRow();
    // A click on a greyed line chooses nothing: "Entire file" takes the readable line.
    const QRect rect = list->visualItemRect(list->item(list->count() - 1));
    // visualItemRect gives viewport coordinates, so the click goes to the viewport and not to the
    // list itself.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
    QTest::mouseClick(d->button(QStringLiteral("Entire file")), Qt::LeftButton);
  });
  result = SelectFile(&root, "raw", edict, folder, std::nullopt, "Select recording", 0, 1);
  // Stops the test here on a wrong count, since the loop below indexes greyed by the entries of
  // left_out.
  ASSERT_EQ(greyed.size(), 2);
  for (std::size_t i = 0; i < listing.left_out.size(); ++i) {
    const fs::path file(listing.left_out[i].file);
    // The last folder and the file name, as in AT/B.RAW.
    const std::string shown = (file.parent_path().filename() / file.filename()).string();
    EXPECT_TRUE(greyed[static_cast<int>(i)].startsWith(QString::fromStdString(shown)))
        << greyed[static_cast<int>(i)].toStdString();
    // The line's start and end are checked apart, leaving whatever stands between file name and
    // cause open.
    EXPECT_TRUE(greyed[static_cast<int>(i)].endsWith(QString::fromStdString(listing.left_out[i].sentence)))
        << greyed[static_cast<int>(i)].toStdString();
  }
  // A.RAW in row 0 is the one enabled line, so End lands there instead of on the last row.
  EXPECT_EQ(row_after_end, 0);
  ASSERT_TRUE(result.path);
  EXPECT_EQ(result.path->filename(), "A.RAW");
}

}  // namespace
}  // namespace pravex::gui
