// Reports read back with poppler, a reader of its own: every figure the summary command
// gives for the recording is in the text, with the note; the metadata declares PDF/A-3b;
// the attachment is the summary's CSV byte for byte; every page has something drawn on it;
// an anonymized report holds neither the code nor the name anywhere; a report that cannot
// be written leaves no file behind.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QString>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <regex>
#include <sstream>

#include "analysis/brain_figures.hpp"
#include "common/text.hpp"
#include "demo/demo.hpp"
#include "gui/report/report_commands.hpp"
#include "rawfile/action_code.hpp"
#include "rawfile/recording_builder.hpp"
#include "support/temp_dir.hpp"

namespace pravex::gui::report {
namespace {

namespace fs = std::filesystem;
using pravex::test::run_command;
using pravex::test::shell_quote;

// The demo installation is made once and shared by the tests of the suite, which read their
// recordings from it. Each test that writes a report to a path of its own choosing uses its own
// folder under scratch(), so that counts of pages or leftover files are not mixed up with another
// test's.
class ReportPdf : public ::testing::Test {
 public:
  static void SetUpTestSuite() {
    dir_ = new pravex::test::TempDir;
    ASSERT_TRUE(demo::make_demo_installation(dir_->path() / "demo", 1));
  }
  static void TearDownTestSuite() {
    delete dir_;
    dir_ = nullptr;
  }
  static fs::path install() { return dir_->path() / "demo"; }
  static fs::path recording() { return install() / "CLIENTS" / "JDOE" / "SMR" / "24011301.RAW"; }
  static fs::path scratch() { return dir_->path(); }
  // Static because the suite's set-up and tear-down are static; the helpers above may be called
  // only between the two.
  static pravex::test::TempDir* dir_;
};
pravex::test::TempDir* ReportPdf::dir_ = nullptr;

// A failing command is reported but does not stop the test: the caller goes on with whatever was
// printed, and its own searches then fail too.
std::string tool(const std::string& command) {
  const auto r = run_command(command);
  EXPECT_EQ(r.exit_code, 0) << command << "\n" << r.err;
  return r.out;
}

// Lets a sentence be found although the page breaks it over lines. Leading blanks go, each run of
// blanks becomes one space, and letters are lowered: " Calm\n  Session\n" gives "calm session ",
// with one trailing space kept. Text searched for in the result must therefore be in lower case.
std::string collapsed(const std::string& text) {
  std::string out;
  for (const char c : text) {
    const bool blank = c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f';
    if (blank && (out.empty() || out.back() == ' ')) continue;
    out += blank ? ' ' : c;
  }
  return common::lower_ascii(out);
}

std::vector<std::string> words_of(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> out;
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

ReportArgs session_args(const fs::path& out, const std::string& note, bool anonymize) {
  ReportArgs a;
  a.recording = ReportPdf::recording();
  a.out = out;
  a.note = note;
  a.anonymize = anonymize;
  a.install_dir = ReportPdf::install();
  return a;
}

// Whether each page, rendered small, has dark pixels above its footer.
void expect_no_blank_page(const fs::path& pdf, int pages) {
  // pdftoppm adds a page number and ".pgm" to this stem, so the images land beside the report. The
  // loop counts every .pgm file in that folder, which must hold none from elsewhere.
  const fs::path stem = pdf.parent_path() / "page";
  tool("pdftoppm -r 24 -gray " + shell_quote(pdf.string()) + " " + shell_quote(stem.string()));
  int seen = 0;
  for (const auto& e : fs::directory_iterator(pdf.parent_path())) {
    if (e.path().extension() != ".pgm") continue;
    ++seen;
    std::ifstream in(e.path(), std::ios::binary);
    std::string magic;
    int w = 0, h = 0, max = 0;
    in >> magic >> w >> h >> max;
    // One blank byte separates the header from the pixels. It is dropped by hand, since skipping
    // blanks in general could swallow pixels whose value happens to be a blank.
    in.get();
    std::string pixels((std::istreambuf_iterator<char>(in)), {});
    ASSERT_EQ(pixels.size(), static_cast<std::size_t>(w) * h) << e.path();
    // The top 85 percent of the rows, in whole rows: a height of 281 gives 281 * 85 / 100 = 238. A
    // page with nothing but its footer thus counts as blank.
    const std::size_t above_footer = static_cast<std::size_t>(w) * (h * 85 / 100);
    // Where char is signed, a light pixel of 200 would read as negative and pass for dark, hence
    // the cast before comparing.
    const auto dark = std::count_if(pixels.begin(), pixels.begin() + static_cast<std::ptrdiff_t>(above_footer),
                                    [](char p) { return static_cast<unsigned char>(p) < 128; });
    EXPECT_GT(dark, 50) << e.path() << " is blank";
    fs::remove(e.path());
  }
  EXPECT_EQ(seen, pages);
}

// Gives 0 when pdfinfo names no page count, which then disagrees with the number of images found.
int page_count(const fs::path& pdf) {
  const std::string info = tool("pdfinfo " + shell_quote(pdf.string()));
  std::smatch m;
  if (!std::regex_search(info, m, std::regex("Pages:\\s+(\\d+)"))) return 0;
  return std::stoi(m[1]);
}

TEST_F(ReportPdf, SessionReportHoldsEverySummaryFigureTheNoteAndTheCsv) {
  const fs::path folder = scratch() / "session";
  fs::create_directories(folder);
  const fs::path out = folder / "report.pdf";
  std::ostringstream said, err;
  ASSERT_EQ(run_report(session_args(out, "Calm session, focus held well.", false), said, err), 0) << err.str();
  EXPECT_EQ(said.str(), out.string() + "\n");

  const std::string text = tool("pdftotext -layout " + shell_quote(out.string()) + " -");
  const std::string flat = collapsed(text);
  const auto table = pravex::test::run_cli({"summary", recording().string()});
  ASSERT_EQ(table.exit_code, 0) << table.err;
  std::istringstream lines(table.out);
  std::string names_line, values_line;
  std::getline(lines, names_line);
  std::getline(lines, values_line);
  const auto names = words_of(names_line);
  const auto values = words_of(values_line);
  // Names and values are paired by position, so a blank inside a name or a value would shift the
  // pairs; unequal counts stop the test here.
  ASSERT_EQ(names.size(), values.size());
  // Figures are compared as whole words: a value of 1.2 is not taken as found because 11.25 is on
  // the page.
  const auto tokens = words_of(text);
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (names[i] == "file" || names[i] == "start") continue;
    EXPECT_NE(std::find(tokens.begin(), tokens.end(), values[i]), tokens.end()) << names[i] << " = " << values[i];
  }
  EXPECT_NE(flat.find("calm session, focus held well."), std::string::npos);
  EXPECT_NE(flat.find("john doe"), std::string::npos);

  const std::string meta = tool("pdfinfo -meta " + shell_quote(out.string()));
  EXPECT_NE(meta.find("pdfaid:part=\"3\""), std::string::npos) << meta;
  EXPECT_NE(meta.find("pdfaid:conformance=\"B\""), std::string::npos) << meta;
  const std::string info = tool("pdfinfo " + shell_quote(out.string()));
  EXPECT_NE(info.find("Title:           Session report"), std::string::npos) << info;
  const int pages = page_count(out);
  EXPECT_GE(pages, 2);
  expect_no_blank_page(out, pages);

  // The number before the name is the one that -save takes below.
  EXPECT_NE(tool("pdfdetach -list " + shell_quote(out.string())).find("1: 24011301_figures.csv"), std::string::npos);
  const fs::path csv = folder / "figures.csv";
  tool("pdfdetach -save 1 -o " + shell_quote(csv.string()) + " " + shell_quote(out.string()));
  const auto summary_csv = pravex::test::run_cli({"summary", "--format", "csv", recording().string()});
  EXPECT_EQ(pravex::test::read_bytes(csv), summary_csv.out);
}

// One channel, no site logged, a 10 Hz wave of 20 microvolts, feedback from 0:00 to 1:00.
void write_one_channel(const fs::path& path, std::uint16_t rate) {
  // Returns nothing so that the ASSERT at the end can be used here; a failure there ends this
  // function, not the calling test.
  rawfile::RecordingBuilder b;
  b.rate(rate).date(2024, 5, 6).time_of_day(3600).client("LOOSE", "Lou Oose");
  auto header = rawfile::RecordingBuilder::default_channel();
  // The wave below peaks at 2000 steps, and 2000 * 0.01 gives the 20 microvolts.
  header.SCALEFACTOR = 0.01;
  // Ninety seconds of samples, so the recording goes on for half a minute after feedback stops. At
  // a rate of 128 that is 11520 samples.
  std::vector<std::int16_t> samples(rate * 90u);
  for (std::size_t i = 0; i < samples.size(); ++i)
    samples[i] = static_cast<std::int16_t>(std::lround(2000 * std::sin(2 * std::numbers::pi * 10 * i / rate)));
  b.channel_samples(b.add_channel(header), samples, 4096);
  b.number_record(rawfile::make_code(rawfile::ActionGroup::event, rawfile::ActionKind::feedback_start, 0), 0, 0);
  // Record positions count 256ths of a second whatever the sample rate: 60 * 256 is 1:00 in the
  // recording at 128 as well, so it must not be written as 60 * rate.
  b.number_record(rawfile::make_code(rawfile::ActionGroup::event, rawfile::ActionKind::feedback_pause, 0), 60 * 256, 0);
  ASSERT_TRUE(b.write(path));
}

// The line of `text` that holds `words`, blanks collapsed.
std::string line_with(const std::string& text, const std::string& words) {
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);)
    if (collapsed(line).find(common::lower_ascii(words)) != std::string::npos) return collapsed(line);
  // An empty line makes the callers' searches for expected words fail, so a missing row is not
  // passed over.
  return {};
}

// A recording outside any client's folder (a download, a temporary folder): the report
// names no class from the folder it was put in, and a channel without a site by its number,
// so that the sites and the spectral row read whole.
TEST_F(ReportPdf, RecordingOutsideAClientFolderNamesNoClassAndItsChannelsByNumber) {
  struct Case {
    const char* folder;
    std::uint16_t rate;
    const char* protocol;
  };
  // The first two folders have names that mean nothing to the suite, at two sample rates. The
  // third shows the other side: a folder called "at" does give a class, alpha-theta.
  for (const Case& c : {Case{"pravex-test-loose", 256, "- (the recording is not in a client's folder)"},
                        Case{"pravex-test-slow", 128, "- (the recording is not in a client's folder)"},
                        Case{"at", 256, "alpha-theta"}}) {
    SCOPED_TRACE(c.folder);
    const fs::path folder = scratch() / "loose" / c.folder;
    fs::create_directories(folder);
    const fs::path recording = folder / "ONE.RAW";
    write_one_channel(recording, c.rate);
    // Neither a client nor an installation folder is given: the report has to manage with the
    // recording alone.
    ReportArgs a;
    a.recording = recording;
    const fs::path out = folder / "report.pdf";
    a.out = out;
    std::ostringstream said, err;
    ASSERT_EQ(run_report(a, said, err), 0) << err.str();
    const std::string text = tool("pdftotext -layout " + shell_quote(out.string()) + " -");

    const std::string protocol = line_with(text, "protocol class");
    EXPECT_NE(protocol.find(c.protocol), std::string::npos) << protocol;
    EXPECT_EQ(protocol.find("pravex-test"), std::string::npos) << protocol;
    EXPECT_NE(line_with(text, "sites").find("sites channel 1"), std::string::npos) << text;

    // Channel, site, every classic band, theta/beta and the segments: all there (a cell
    // too wide for its column goes on below the row).
    const std::size_t table = text.find("over the feedback time (");
    // The search for the row starts at this heading, because a line beginning with "1" may also
    // stand earlier in the report.
    ASSERT_NE(table, std::string::npos) << text;
    std::istringstream lines(text.substr(table));
    std::vector<std::string> row;
    for (std::string line; std::getline(lines, line);) {
      const auto words = words_of(line);
      if (row.empty() && !words.empty() && words[0] == "1") {
        row = words;
      } else if (!row.empty()) {
        // The site "channel 1" may wrap, leaving its "1" alone on the next line. The row then
        // reads "1 channel 4.2 ...", and inserting at index 2 restores "1 channel 1 4.2 ...". A
        // blank line inserts nothing, and one of three words or more is not a continuation.
        if (words.size() < 3) row.insert(row.begin() + 2, words.begin(), words.end());
        break;
      }
    }
    // Three words for the channel number and its two-word site, one for each classic band, and two
    // for theta/beta and the segments.
    ASSERT_EQ(row.size(), 3 + std::size(analysis::kClassicBands) + 2) << text;
    EXPECT_EQ(row[1] + " " + row[2], "channel 1");
    for (std::size_t i = 3; i < row.size(); ++i) EXPECT_NE(row[i], "-") << "column " << i << " of the row";
    fs::remove_all(folder);
  }
}

TEST_F(ReportPdf, AnonymizedReportsHoldNeitherCodeNorNameAnywhere) {
  const fs::path folder = scratch() / "anonymous";
  fs::create_directories(folder);
  std::ostringstream said, err;
  ASSERT_EQ(run_report(session_args(folder / "s.pdf", "Second session.", true), said, err), 0) << err.str();
  ReportArgs progress;
  progress.client = "JDOE";
  progress.out = folder / "p.pdf";
  progress.anonymize = true;
  progress.install_dir = install();
  ASSERT_EQ(run_report(progress, said, err), 0) << err.str();
  for (const char* pdf : {"s.pdf", "p.pdf"}) {
    SCOPED_TRACE(pdf);
    const std::string file = shell_quote((folder / pdf).string());
    tool("pdfdetach -saveall -o " + shell_quote(folder.string()) + " " + file);
    std::string everything = tool("pdftotext " + file + " -") + tool("pdfinfo " + file) + tool("pdfinfo -meta " + file);
    // Each attachment is read and then removed, so the second report is judged by its own
    // attachment and not by the first one's.
    for (const auto& e : fs::directory_iterator(folder))
      if (e.path().extension() == ".csv") everything += pravex::test::read_bytes(e.path()), fs::remove(e.path());
    const std::string lower = common::lower_ascii(everything);
    EXPECT_EQ(lower.find("jdoe"), std::string::npos);
    EXPECT_EQ(lower.find("john doe"), std::string::npos);
    // Also proves that text was extracted at all; the two searches above would succeed on an empty
    // string.
    EXPECT_NE(lower.find("anonymized"), std::string::npos);
  }
}

TEST_F(ReportPdf, ProgressReportSaysTheSummarysTrendsAndTakesAFreeName) {
  ReportArgs a;
  a.client = "JDOE";
  a.install_dir = install();
  std::ostringstream said, err;
  ASSERT_EQ(run_report(a, said, err), 0) << err.str();
  // With no output path given, the command chooses the name and prints it; the last character cut
  // off here is the newline.
  const fs::path first = said.str().substr(0, said.str().size() - 1);
  EXPECT_EQ(first.parent_path(), install() / "Print" / "JDOE");
  EXPECT_EQ(first.filename().string().rfind("JDOE_progress_", 0), 0u) << first;
  said.str({});
  ASSERT_EQ(run_report(a, said, err), 0) << err.str();
  // The same request again must not overwrite the first report: "X.pdf" is followed by "X (2).pdf"
  // in the same folder.
  EXPECT_EQ(said.str(), (first.parent_path() / (first.stem().string() + " (2).pdf")).string() + "\n");

  const std::string flat = collapsed(tool("pdftotext " + shell_quote(first.string()) + " -"));
  const auto trends =
      pravex::test::run_cli({"summary", "--install-dir", install().string(), "--client", "JDOE", "--trend"});
  ASSERT_EQ(trends.exit_code, 0) << trends.err;
  int sentences = 0;
  std::istringstream lines(trends.out);
  for (std::string line; std::getline(lines, line);)
    if (line.find("per session over") != std::string::npos) {
      ++sentences;
      EXPECT_NE(flat.find(collapsed(line)), std::string::npos) << line;
    }
  // Without this the loop would pass when the command printed no trend sentence at all.
  EXPECT_GT(sentences, 0);
  const int pages = page_count(first);
  expect_no_blank_page(first, pages);
}

TEST_F(ReportPdf, AFolderThatCannotBeWrittenOrAFullDiskLeavesNoFile) {
  const fs::path folder = scratch() / "failing";
  fs::create_directories(folder);
  // Root writes into any folder whatever its modes; /sys takes no new file from anyone.
  fs::path locked = folder / "locked";
  fs::create_directories(locked);
  ::chmod(locked.c_str(), 0555);
  // Only the variable changes; the folder made above stays, which is why its mode is restored
  // through its full path and why it is still counted at the end.
  if (::geteuid() == 0) locked = "/sys";
  std::ostringstream said, err;
  EXPECT_EQ(run_report(session_args(locked / "r.pdf", "", false), said, err), 1);
  EXPECT_NE(err.str().find((locked / "r.pdf").string() + ": cannot be written: "), std::string::npos) << err.str();
  EXPECT_FALSE(fs::exists(locked / "r.pdf"));
  ::chmod((folder / "locked").c_str(), 0755);

  // A file size limit stands in for a full disk.
  struct sigaction ignore {
  }, previous{};
  // Going over the limit raises SIGXFSZ, which ends the process by default. Ignored, it lets the
  // write fail with EFBIG instead, the "File too large" expected below.
  ignore.sa_handler = SIG_IGN;
  ASSERT_EQ(::sigaction(SIGXFSZ, &ignore, &previous), 0);
  rlimit was{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &was), 0);
  rlimit small = was;
  // Only the soft limit is lowered. The hard one stays as it was, so the process may raise the
  // limit again afterwards without privileges.
  small.rlim_cur = 4000;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  err.str({});
  // The result is kept and checked after the limit and the signal handler are restored, since both
  // hold for the whole process and would also affect files written by the test program itself.
  const int full = run_report(session_args(folder / "full.pdf", "", false), said, err);
  ::setrlimit(RLIMIT_FSIZE, &was);
  ::sigaction(SIGXFSZ, &previous, nullptr);
  EXPECT_EQ(full, 1);
  EXPECT_NE(err.str().find("full.pdf: cannot be written: File too large"), std::string::npos) << err.str();
  std::size_t left = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(folder)) ++left;
  EXPECT_EQ(left, 1u);  // the locked folder alone: no report, no temporary
}

TEST_F(ReportPdf, CommandLineMistakesAreNamed) {
  struct Case {
    ReportArgs args;
    const char* said;
  };
  // Each case spoils one thing in arguments that would otherwise do. This one names a recording
  // and a client together.
  ReportArgs both = session_args(scratch() / "x.pdf", "", false);
  both.client = "JDOE";
  ReportArgs bad_day;
  bad_day.client = "JDOE";
  // Well formed but not in the calendar: February 2024 has 29 days.
  bad_day.from = "2024-02-30";
  bad_day.install_dir = install();
  ReportArgs missing = session_args(scratch() / "y.pdf", "", false);
  missing.recording = scratch() / "none.RAW";
  ReportArgs nowhere = session_args(scratch() / "z.pdf", "", false);
  // Without an output path the report's place comes from the installation, so a folder that is
  // none becomes an error here.
  nowhere.out.reset();
  nowhere.install_dir = scratch() / "no-installation";
  const Case cases[] = {
      {both, "--report needs a recording or --client CODE"},
      {bad_day, "--from and --to need a day as YYYY-MM-DD, not 2024-02-30"},
      {missing, "none.RAW: does not exist"},
      {nowhere, "is no installation of the suite (see --install-dir); give --out"},
  };
  for (const Case& c : cases) {
    std::ostringstream said, err;
    EXPECT_EQ(run_report(c.args, said, err), 1) << c.said;
    EXPECT_NE(err.str().find(c.said), std::string::npos) << err.str();
    // A path is printed only for a report that was written, so a script reading the output gets
    // nothing on failure.
    EXPECT_TRUE(said.str().empty());
  }
}

}  // namespace
}  // namespace pravex::gui::report
