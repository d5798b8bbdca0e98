// Anonymizing a report blanks the client's code and name in every text it holds (any case,
// also in its metadata and attachment); report paths follow the print folder's layout and
// never reuse a taken name.
#include "report/report_document.hpp"

#include <gtest/gtest.h>

#include <system_error>

#include "report/progress_report.hpp"
#include "report/report_paths.hpp"
#include "support/temp_dir.hpp"

namespace pravex::report {
namespace {

namespace fs = std::filesystem;

Document every_kind_of_text(const std::string& s) {
  Document d;
  d.title = "Title " + s;
  d.subject = "Subject " + s;
  d.blocks = {Heading{"H " + s}, Paragraph{"P " + s}, Facts{{{"L " + s, "V " + s}}},
              Table{{"Head " + s}, {{"Cell " + s}}, {false}}, Chart{ChartKind::session, 0, "Caption " + s}};
  d.attachment = {"a.csv", "text/csv", "Desc " + s, "file\r\n/x/" + s + "/a.RAW\r\n"};
  return d;
}

TEST(HideTexts, EveryTextOfTheDocumentLosesTheHiddenOnes) {
  Document d = every_kind_of_text("JDoe");
  ASSERT_TRUE(mentions(d, "jdoe"));
  hide_texts(d, {"JDOE", "J", ""});
  EXPECT_FALSE(mentions(d, "JDOE"));
  EXPECT_TRUE(mentions(d, "Title X"));
  EXPECT_TRUE(mentions(d, "/x/X/a.RAW"));
  // A single letter would blank parts of words: left alone.
  EXPECT_TRUE(mentions(d, "Subject"));
}

TEST(HideTexts, EachPlaceOfTheDocumentIsSearched) {
  // Where only one place holds the text, mentions finds it there and hide_texts clears it.
  for (int place = 0; place < 11; ++place) {
    SCOPED_TRACE(place);
    Document d = every_kind_of_text("");
    std::string* texts[] = {&d.title,
                            &d.subject,
                            &std::get<Heading>(d.blocks[0]).text,
                            &std::get<Paragraph>(d.blocks[1]).text,
                            &std::get<Facts>(d.blocks[2]).rows[0].first,
                            &std::get<Facts>(d.blocks[2]).rows[0].second,
                            &std::get<Table>(d.blocks[3]).header[0],
                            &std::get<Table>(d.blocks[3]).rows[0][0],
                            &std::get<Chart>(d.blocks[4]).caption,
                            &d.attachment.description,
                            &d.attachment.bytes};
    *texts[place] += " Alice Brown";
    EXPECT_TRUE(mentions(d, "alice brown"));
    hide_texts(d, {"Alice Brown"});
    EXPECT_FALSE(mentions(d, "alice brown"));
  }
}

TEST(ReportPaths, UnderThePrintFolderAndNeverOverATakenName) {
  pravex::test::TempDir dir;
  const fs::path wanted = session_report_path(dir.path(), "AB123", "/x/AB123/SMR/24032501.RAW");
  EXPECT_EQ(wanted, dir.path() / "AB123" / "24032501_report.pdf");
  EXPECT_EQ(progress_report_path(dir.path(), "AB123", "2027-01-04"),
            dir.path() / "AB123" / "AB123_progress_2027-01-04.pdf");
  EXPECT_EQ(free_name(wanted), wanted);
  pravex::test::write_bytes(wanted, "old");
  EXPECT_EQ(free_name(wanted), dir.path() / "AB123" / "24032501_report (2).pdf");
  pravex::test::write_bytes(dir.path() / "AB123" / "24032501_report (2).pdf", "old");
  // A dangling link takes its name too (where the system lets a test make one: not under Wine).
  std::error_code ec;
  fs::create_symlink("nowhere", dir.path() / "AB123" / "24032501_report (3).pdf", ec);
  if (ec) GTEST_SKIP() << "no symbolic links here: " << ec.message();
  EXPECT_EQ(free_name(wanted), dir.path() / "AB123" / "24032501_report (4).pdf");
}

TEST(ProgressDays, BothEndsIncluded) {
  struct Case {
    std::optional<std::string> start;
    const char* from;
    const char* to;
    bool in;
  };
  const Case cases[] = {
      {"2024-01-13T13:31:14", "", "", true},
      {"2024-01-13T13:31:14", "2024-01-13", "2024-01-13", true},
      {"2024-01-13T13:31:14", "2024-01-14", "", false},
      {"2024-01-13T13:31:14", "", "2024-01-12", false},
      {std::nullopt, "", "", true},
      {std::nullopt, "2024-01-01", "", false},
  };
  for (const Case& c : cases) EXPECT_EQ(within_days(c.start, c.from, c.to), c.in) << c.from << ".." << c.to;
}

}  // namespace
}  // namespace pravex::report
