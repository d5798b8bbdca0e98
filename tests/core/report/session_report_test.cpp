// The reports of the demo's recordings: the client's code and name where the report is
// plain and nowhere once anonymized (the chart's session included), the note, the marks
// with their texts, and the figures' CSV exactly as the summary writes it.
#include "report/session_report.hpp"

#include <gtest/gtest.h>

#include "analysis/session_summaries.hpp"
#include "demo/demo.hpp"
#include "rawfile/client_recordings.hpp"
#include "report/progress_report.hpp"
#include "support/temp_dir.hpp"

namespace pravex::report {
namespace {

namespace fs = std::filesystem;

// One demo installation is built for the whole suite and read by each test through the static
// pointer, since gtest makes a new fixture object per test. A test that changed files under it
// would change what later tests see.
class DemoReports : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new pravex::test::TempDir;
    ASSERT_TRUE(demo::make_demo_installation(dir_->path(), 1));
  }
  static void TearDownTestSuite() {
    delete dir_;
    // The pointer outlives the suite, so it is cleared to keep it from dangling if the suite is
    // set up again in the same process.
    dir_ = nullptr;
  }
  static fs::path recording() { return dir_->path() / "CLIENTS" / "JDOE" / "SMR" / "24011301.RAW"; }
  static pravex::test::TempDir* dir_;
};
pravex::test::TempDir* DemoReports::dir_ = nullptr;

// Takes the first heading whose text matches exactly and looks only at the block right after it:
// if that is no table, the result is null and later headings of the same text are not tried. The
// bound i + 1 < size keeps the look ahead inside the list and holds for an empty document too. The
// pointer leads into d, so the document must outlive it.
const Table* table_after(const Document& d, const std::string& heading) {
  for (std::size_t i = 0; i + 1 < d.blocks.size(); ++i)
    if (const auto* h = std::get_if<Heading>(&d.blocks[i]); h && h->text == heading)
      return std::get_if<Table>(&d.blocks[i + 1]);
  return nullptr;
}

TEST_F(DemoReports, SessionReportHoldsTheSummaryTheNoteAndTheMarks) {
  const auto made = session_report({recording(), {}, "Calm session; good focus.", false, "2027-01-04"});
  ASSERT_TRUE(made) << made.outcome.message();
  const Document& d = made->document;
  EXPECT_TRUE(mentions(d, "JDOE"));
  EXPECT_TRUE(mentions(d, "John Doe"));
  EXPECT_TRUE(mentions(d, "Calm session; good focus."));
  EXPECT_TRUE(mentions(d, "BetaSMR"));
  EXPECT_EQ(made->client, "JDOE");

  // The attachment is what `summary --format csv FILE` writes for the recording.
  analysis::SummaryRequest request;
  // The summary is given the recording's review file by the same kind of lookup a caller would
  // supply; when no place is found, review_file keeps its default.
  request.artifacts = [](const fs::path& r) {
    artifacts::ArtifactRequest a;
    if (auto place = artifacts::review_file_of(r, {})) a.review_file = place->file;
    return a;
  };
  const auto one = analysis::summarize_one({recording(), {}}, request);
  ASSERT_TRUE(one);
  // The span views the one summary as a list of length one without copying it, so the comparison
  // is byte for byte with a one-row CSV.
  EXPECT_EQ(d.attachment.bytes, analysis::summary_csv(std::span(&*one, 1)));
  EXPECT_EQ(d.attachment.mime, "text/csv");

  const Table* marks = table_after(d, "Marks");
  ASSERT_NE(marks, nullptr);
  // Equal sizes and a table that is not empty together make both [0] reads below valid.
  ASSERT_EQ(marks->rows.size(), made->session.marks.size());
  ASSERT_FALSE(marks->rows.empty());
  EXPECT_EQ(marks->rows[0][1], made->session.marks[0].text);
  const Table* figures = table_after(d, "Session figures");
  ASSERT_NE(figures, nullptr);
  // The expected row count comes from the columns the summary itself would show for this
  // recording, so a new figure needs no change here.
  const session::ShownColumns shown = analysis::summary_shown(std::span(&*one, 1));
  EXPECT_EQ(figures->rows.size(), shown.names.size() - 2);  // all but the file and the start
  ASSERT_FALSE(made->spectra.empty());
  EXPECT_TRUE(made->spectra[0].spectrum);
}

TEST_F(DemoReports, AnonymizedReportsHoldNeitherCodeNorName) {
  const auto made = session_report({recording(), {}, "Seen by Dr. Who.", true, "2027-01-04"});
  ASSERT_TRUE(made) << made.outcome.message();
  // The session is checked beside the document because it travels with the report. Its file figure
  // matters as well: the recording lies in a folder named JDOE, so a path left whole would give
  // the code away.
  for (const char* hidden : {"JDOE", "John Doe"}) {
    EXPECT_FALSE(mentions(made->document, hidden)) << hidden;
    EXPECT_EQ(made->session.client_code.find(hidden), std::string::npos);
    EXPECT_EQ(made->session.client_name.find(hidden), std::string::npos);
    EXPECT_EQ(made->session.figures.file.find(hidden), std::string::npos);
  }
  EXPECT_TRUE(mentions(made->document, "Seen by Dr. Who."));
  EXPECT_FALSE(made->document.attachment.bytes.empty());
  // The same figures, plain again: the choice is the document's alone.
  const SessionReport plain = with_choices(*made, {recording(), {}, "", false, "2027-01-04"});
  EXPECT_TRUE(mentions(plain.document, "JDOE"));

  const auto progress =
      progress_report({dir_->path() / "CLIENTS", dir_->path(), "JDOE", "", "", true, "2027-01-04", 2});
  ASSERT_TRUE(progress) << progress.outcome.message();
  for (const char* hidden : {"JDOE", "John Doe"}) EXPECT_FALSE(mentions(progress->document, hidden)) << hidden;
}

TEST_F(DemoReports, ProgressReportTakesTheDaysAskedForAndSaysTheTrends) {
  // Empty day texts leave that end of the range open, so the client's whole history is taken.
  const auto all = progress_report({dir_->path() / "CLIENTS", dir_->path(), "JDOE", "", "", false, "2027-01-04", 2});
  ASSERT_TRUE(all) << all.outcome.message();
  // Three is the fewest sessions a trend is given for, which the one-day report below falls short
  // of.
  ASSERT_GE(all->sessions.size(), 3u);
  EXPECT_TRUE(mentions(all->document, "95 % interval"));
  const Table* sessions = table_after(all->document, "Sessions");
  ASSERT_NE(sessions, nullptr);
  EXPECT_EQ(sessions->rows.size(), all->sessions.size());

  // The first ten characters of the start are its day, in the form of "2030-01-01". Given as both
  // bounds, that day must still yield its session, so both ends are inclusive.
  const std::string first_day = all->sessions.front().figures.start->substr(0, 10);
  const auto one_day =
      progress_report({dir_->path() / "CLIENTS", dir_->path(), "JDOE", first_day, first_day, false, "2027-01-04", 2});
  ASSERT_TRUE(one_day);
  EXPECT_EQ(one_day->sessions.size(), 1u);
  EXPECT_TRUE(mentions(one_day->document, "A trend needs at least 3 sessions"));

  const auto none =
      progress_report({dir_->path() / "CLIENTS", dir_->path(), "JDOE", "2030-01-01", "", false, "2027-01-04", 2});
  ASSERT_FALSE(none);
  EXPECT_EQ(none.outcome.sentence, "client JDOE has no readable recordings in the days asked for");
  const auto nobody =
      progress_report({dir_->path() / "CLIENTS", dir_->path(), "NOBODY", "", "", false, "2027-01-04", 2});
  EXPECT_FALSE(nobody);
}

}  // namespace
}  // namespace pravex::report
