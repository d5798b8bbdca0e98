// pravex-cli actions --format csv|json and pravex-cli export.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "actions/action_listing.hpp"
#include "demo/demo.hpp"
#include "rawfile/recording_builder.hpp"
#include "support/temp_dir.hpp"

namespace pravex {
namespace {

namespace fs = std::filesystem;
using test::run_cli;
using test::run_command;

// Reads the CSV and the JSON back with Python's own modules and checks each row against
// the line of the text listing at the same place (rewards hidden: one line per row).
constexpr const char* kParseBack = R"PY(
import csv, json, sys
listing, csv_path, json_path = sys.argv[1:4]
lines = [l for l in open(listing, encoding="latin-1").read().split("\n") if l]
with open(csv_path, newline="", encoding="utf-8") as f:
    raw = f.read()
assert "\r\n" in raw and "\n" not in raw.replace("\r\n", ""), "CSV lines must end with CR LF"
rows = list(csv.DictReader(raw.splitlines(keepends=True)))
objs = json.load(open(json_path, encoding="utf-8"))
assert len(rows) == len(lines) == len(objs), (len(rows), len(lines), len(objs))
for line, row, obj in zip(lines, rows, objs):
    colon = line.index(":")
    time, rest = line[:colon + 6].strip(), line[colon + 8:]
    label, value, purpose = rest[:18].rstrip(), rest[19:35].rstrip(), rest[36:]
    for item in (row, obj):
        assert item["time"] == time, (item, line)
        assert str(item["label"]).rstrip() == label, (item, line)
        assert str(item["value"]) == value, (item, line)
        assert str(item["purpose"]) == purpose, (item, line)
        secs = float(item["seconds"])
        assert "%d:%05.2f" % (secs // 60, secs - 60 * (secs // 60)) == time, (item, line)
    for key in ("group", "action", "stream"):
        assert int(row[key]) == obj[key], (row, obj)
print("ok", len(rows))
)PY";

// Each test gets a new fixture object and so a new good.raw, and the tests read it through
// different output formats. It holds ten control records, two of them rewards, so a listing has
// eight rows with rewards hidden and ten with them shown. Adding or dropping a record here changes
// the counts and row positions that the tests below rely on.
class FormatCli : public ::testing::Test {
 protected:
  void SetUp() override {
    rawfile::RecordingBuilder b(110);
    b.channel_samples(b.add_channel(), std::vector<std::int16_t>(600, 1), 256);
    // These two texts become the first two rows of every listing. The byte 0xE9 is é in Latin-1
    // but is not valid UTF-8 by itself, so it shows whether the CSV and JSON writers convert text
    // or merely copy it.
    b.text_record(0x4000, 0, "C3-A1").text_record(0x4002, 0, "F\xe9z");
    // The two 0xF0F0 records are the rewards. They lie between other records in time, so showing
    // them puts rows inside the listing, not just at its end.
    b.number_record(0xF100, 256, 0).number_record(0xF0F0, 300, 0).number_record(0xF0F0, 310, 0);
    b.text_record(0xF130, 512, "caf\xe9").text_record(0xF130, 520, "said \"stop\", then went on");
    // Tick 15359 is one short of 60 seconds at 256 ticks a second, which makes the exact time and
    // the time rounded to two decimals visibly different.
    b.key_record(0xF01F, 700, 0x41, 3).double_record(0x6002, 15359, 12.5).number_record(0xF140, 20000, 0);
    ASSERT_TRUE(b.write(dir / "good.raw"));
  }
  std::string path(const char* name) const { return (dir / name).string(); }
  test::TempDir dir;
};

TEST_F(FormatCli, CsvAndJsonParseBackToTheItemsOfTheTextListing) {
  const auto text = run_cli({"actions", path("good.raw")});
  const auto csv = run_cli({"actions", "--format", "csv", path("good.raw")});
  const auto json = run_cli({"actions", "--format", "json", path("good.raw")});
  ASSERT_EQ(csv.exit_code, 0) << csv.err;
  ASSERT_EQ(json.exit_code, 0) << json.err;
  // The outputs are stored byte for byte, because the script checks the CSV's CR LF line ends and
  // decodes the listing as Latin-1 but the other two as UTF-8.
  test::write_bytes(dir / "listing.txt", text.out);
  test::write_bytes(dir / "rows.csv", csv.out);
  test::write_bytes(dir / "rows.json", json.out);
  test::write_bytes(dir / "check.py", kParseBack);
  const auto r = run_command(std::string(PRAVEX_PYTHON) + " " + path("check.py") + " " + path("listing.txt") + " " +
                             path("rows.csv") + " " + path("rows.json"));
  EXPECT_EQ(r.exit_code, 0) << r.err;
  // The script prints this only after its last assertion, and the count proves that the rows were
  // really compared: three empty outputs would agree with each other too.
  EXPECT_EQ(r.out, "ok 8\n");

  // The header, the Latin-1 text as UTF-8 and a quoted field with a comma and quotes.
  EXPECT_EQ(csv.out.substr(0, csv.out.find("\r\n")), "seconds,time,label,value,purpose,group,action,stream");
  // The last three fields are the record's code taken apart: 0xF130 gives group 0xF = 15, action
  // 0x13 = 19 and stream 0. In the same way 0x6002 in the threshold row below gives 6, 0 and 2.
  // The time is tick 512 / 256 = 2 seconds.
  EXPECT_NE(csv.out.find("2,0:02.00,Mark ,,caf\xc3\xa9,15,19,0\r\n"), std::string::npos) << csv.out;
  EXPECT_NE(csv.out.find(",\"said \"\"stop\"\", then went on\","), std::string::npos) << csv.out;
  // 15359/256 s is 59.99609375 s: exact seconds, and the listing's rounded text.
  EXPECT_NE(csv.out.find("59.99609375,0:60.00,Threshold(2) ,12.5,,6,0,2\r\n"), std::string::npos) << csv.out;
  const auto parsed = nlohmann::json::parse(json.out);
  ASSERT_TRUE(parsed.is_array());
  // The label keeps its trailing space in JSON. The script strips trailing spaces before it
  // compares labels, so only exact checks like this one would notice the space going missing.
  EXPECT_EQ(parsed[0]["label"], "Site(0) ");
  EXPECT_EQ(parsed[1]["value"], "F\xc3\xa9z");
}

TEST_F(FormatCli, RewardsAreRowsOfTheirOwnWhenShown) {
  const auto hidden = nlohmann::json::parse(run_cli({"actions", "--format", "json", path("good.raw")}).out);
  const auto shown = nlohmann::json::parse(run_cli({"actions", "--format", "json", "--rewards", path("good.raw")}).out);
  EXPECT_EQ(shown.size(), hidden.size() + 2);
  int rewards = 0;
  // Each comparison adds 0 or 1, so this counts the rows labelled as rewards. Together with the
  // size check it shows that the two extra rows are the rewards and not repeats of other rows.
  for (const auto& row : shown) rewards += row["label"] == "reward";
  EXPECT_EQ(rewards, 2);
}

TEST_F(FormatCli, NoListingAndBadFormat) {
  // This recording gets no channel and no control record, so there is nothing to list. Standard
  // output must then stay empty, without even a CSV header or an empty JSON array.
  rawfile::RecordingBuilder none(106);
  ASSERT_TRUE(none.write(dir / "none.raw"));
  for (const char* format : {"csv", "json"}) {
    const auto r = run_cli({"actions", "--format", format, path("none.raw")});
    EXPECT_EQ(r.exit_code, 1) << format;
    EXPECT_EQ(r.out, "") << format;
  }
  // An unknown format is a usage error and exits with 2, while a recording that yields no listing
  // exits with 1.
  EXPECT_EQ(run_cli({"actions", "--format", "xml", path("good.raw")}).exit_code, 2);
}

// All tests of this suite share one installation, made once before the first of them. They must
// leave it unchanged and export into a folder of their own, since several count every file below
// their output folder and leftovers from another test would upset the count.
class ExportCli : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new test::TempDir;
    const auto made = demo::make_demo_installation(dir_->path() / "demo", 1);
    ASSERT_TRUE(made) << made.error;
    // The count is taken before the two damaged files are added, so it is the number of files a
    // full export must write. The damaged ones appear only as \"2 left out\".
    recordings_ = made.recordings;
    // Damaged recordings among the good ones: one that is no recording, one cut inside a
    // control record (its header and samples read fine).
    test::write_bytes(dir_->path() / "demo/CLIENTS/JDOE/SMR/99123101.RAW", std::string(300, '\x07'));
    rawfile::RecordingBuilder cut(110);
    // With the samples stored ahead of the control records, a cut near the end of the file damages
    // a control record and leaves the samples whole.
    cut.rate(256).order(rawfile::RecordingBuilder::Order::data_first);
    cut.channel_samples(cut.add_channel(), std::vector<std::int16_t>(2560, 1), 256);
    for (std::uint32_t t = 0; t < 5; ++t) cut.text_record(0xF130, 256 * t, "mark");
    const auto built = cut.build();
    // This is the byte offset of the last control record. The file keeps only ten bytes from there
    // on, and the error messages must name exactly this offset.
    cut_at_ = built.records.back();
    test::write_bytes(dir_->path() / "demo/CLIENTS/JDOE/SMR/99123102.RAW", built.bytes.substr(0, cut_at_ + 10));
  }
  static void TearDownTestSuite() { delete dir_; }
  static fs::path install() { return dir_->path() / "demo"; }
  // Folders are walked but not counted. The root has to exist, as the iterator throws otherwise.
  static std::size_t files_under(const fs::path& root) {
    std::size_t n = 0;
    for (const auto& e : fs::recursive_directory_iterator(root)) n += e.is_regular_file();
    return n;
  }
  static test::TempDir* dir_;
  static std::size_t recordings_;
  static std::size_t cut_at_;
};
test::TempDir* ExportCli::dir_ = nullptr;
std::size_t ExportCli::recordings_ = 0;
std::size_t ExportCli::cut_at_ = 0;

TEST_F(ExportCli, EveryRecordingOneFileAndTheDamagedOneReported) {
  const fs::path out = dir_->path() / "out-txt";
  const auto r = run_cli({"export", "--install-dir", install().string(), "--out", out.string()});
  EXPECT_EQ(r.exit_code, 1);  // two were left out
  EXPECT_EQ(r.out,
            "export: " + std::to_string(recordings_) + " written, 2 left out, 7 clients, into " + out.string() + "\n");
  // The left-out lines keep the reader's located cause.
  EXPECT_NE(r.err.find("99123101.RAW: format code 1799 at byte 4 is not one of"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("99123102.RAW: control record at byte " + std::to_string(cut_at_) + " runs past the end"),
            std::string::npos)
      << r.err;
  // An equal count means that the left-out recordings have no file here, not even a partial one.
  EXPECT_EQ(files_under(out), recordings_);
  // Only written files, no temporary siblings; the text is the listing with CR LF.
  for (const auto& e : fs::recursive_directory_iterator(out)) {
    if (!e.is_regular_file()) continue;
    EXPECT_EQ(e.path().filename().string().substr(8), "_acts.txt") << e.path();
    // Three steps up from a file must reach the output folder, which fixes the layout as
    // OUT/client/folder/file.
    EXPECT_EQ(e.path().parent_path().parent_path().parent_path(), out);
  }
  const fs::path one = out / "AMILLER" / "SMR";
  ASSERT_TRUE(fs::is_directory(one));
  // Directory order is unspecified, so this may be any of the exported files. That does no harm,
  // because the recording to compare with is worked out from the file's own name: its first eight
  // characters plus \".RAW\".
  const fs::path first = fs::directory_iterator(one)->path();
  const std::string raw_name = first.filename().string().substr(0, 8) + ".RAW";
  const auto listing = actions::report_actions(install() / "CLIENTS/AMILLER/SMR" / raw_name, 0, true, nullptr, nullptr);
  ASSERT_TRUE(listing);
  std::string crlf;
  // The listing made in process ends its lines with a bare LF. Each is widened to CR LF here, so
  // that the comparison covers every byte of the exported file.
  for (char c : *listing) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  EXPECT_EQ(test::read_bytes(first), crlf);
}

TEST_F(ExportCli, EdfOfEveryRecordingOnAllCoresAndTheDamagedOneReported) {
  const fs::path out = dir_->path() / "out-edf";
  const auto r = run_cli({"export", "--install-dir", install().string(), "--format", "edf", "--out", out.string()});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.out,
            "export: " + std::to_string(recordings_) + " written, 2 left out, 7 clients, into " + out.string() + "\n");
  // The text export rejects the same file of 0x07 bytes by its format code, 0x0707 = 1799 at byte
  // 4. The EDF export words its refusal differently and places it at byte 0.
  EXPECT_NE(r.err.find("99123101.RAW: the header at byte 0 is no recording's header"), std::string::npos) << r.err;
  // Its samples read fine, but a file without its actions would pass for a whole one.
  EXPECT_NE(r.err.find("99123102.RAW: control record at byte " + std::to_string(cut_at_) + " runs past the end"),
            std::string::npos)
      << r.err;
  EXPECT_EQ(files_under(out), recordings_);
  for (const auto& e : fs::recursive_directory_iterator(out)) {
    if (!e.is_regular_file()) continue;
    EXPECT_EQ(e.path().extension(), ".edf");
    // The output path is mapped back to its source: OUT/client/folder/name.edf must come from
    // CLIENTS/client/folder/name.RAW.
    EXPECT_TRUE(fs::exists(install() / "CLIENTS" / e.path().parent_path().parent_path().filename() /
                           e.path().parent_path().filename() / (e.path().stem().string() + ".RAW")))
        << e.path();
    const std::string head = test::read_bytes(e.path()).substr(0, 256);
    // An EDF file opens with its version, \"0\" padded with spaces to eight bytes. The reserved
    // field starts at byte 192, and EDF+C there marks an uninterrupted EDF+ recording.
    EXPECT_EQ(head.substr(0, 8), "0       ");
    EXPECT_EQ(head.substr(192, 5), "EDF+C");
  }
}

// `export --format edf` writes what `edf` writes for the same recording: one reward
// default (rewards in unless --no-rewards), whatever the number of workers.
TEST_F(ExportCli, EdfFilesAreThoseOfTheEdfCommandWithOneRewardDefault) {
  for (const bool no_rewards : {false, true}) {
    const fs::path out = dir_->path() / (no_rewards ? "out-edf-norew" : "out-edf-rew");
    std::vector<std::string> argv = {"export",    "--install-dir", install().string(), "--client", "BCHEN",
                                     "--format",  "edf",           "--jobs",           "1",        "--out",
                                     out.string()};
    if (no_rewards) argv.push_back("--no-rewards");
    const auto r = run_cli(argv);
    ASSERT_EQ(r.exit_code, 0) << r.err;
    std::size_t compared = 0;
    for (const auto& e : fs::recursive_directory_iterator(out)) {
      if (!e.is_regular_file()) continue;
      const fs::path raw = install() / "CLIENTS" / e.path().parent_path().parent_path().filename() /
                           e.path().parent_path().filename() / (e.path().stem().string() + ".RAW");
      // One file name serves every comparison, so each `edf` run has to replace the result of the
      // one before.
      const fs::path single = dir_->path() / "single.edf";
      std::vector<std::string> edf = {"edf", raw.string(), single.string()};
      // The option goes right after the subcommand, ahead of the two paths.
      if (no_rewards) edf.insert(edf.begin() + 1, "--no-rewards");
      ASSERT_EQ(run_cli(edf).exit_code, 0);
      EXPECT_EQ(test::read_bytes(e.path()), test::read_bytes(single)) << e.path();
      ++compared;
    }
    // Without this count the test would pass even if the export had written nothing and the loop
    // had compared no files.
    EXPECT_EQ(compared, 6u);
  }
  // Contradictory reward options, like the zero job count below, are usage errors and exit with 2.
  EXPECT_EQ(run_cli({"export", "--install-dir", install().string(), "--rewards", "--no-rewards", "--out",
                     (dir_->path() / "x").string()})
                .exit_code,
            2);
  EXPECT_EQ(
      run_cli({"export", "--install-dir", install().string(), "--jobs", "0", "--out", (dir_->path() / "x").string()})
          .exit_code,
      2);
}

TEST_F(ExportCli, OneClientInJson) {
  const fs::path out = dir_->path() / "out-json";
  const auto r = run_cli(
      {"export", "--install-dir", install().string(), "--client", "bchen", "--format", "json", "--out", out.string()});
  // The client is given in lower case but must still match BCHEN and its six recordings. The exit
  // code is 0 because both damaged files belong to JDOE, outside this export.
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(files_under(out), 6u);
  for (const auto& e : fs::recursive_directory_iterator(out)) {
    if (!e.is_regular_file()) continue;
    EXPECT_EQ(e.path().extension(), ".json");
    EXPECT_TRUE(nlohmann::json::parse(test::read_bytes(e.path())).is_array()) << e.path();
  }
}

TEST_F(ExportCli, BadClientOrInstallationSaysSo) {
  const fs::path out = dir_->path() / "out-bad";
  // The second name would lead back to an existing folder if it were simply joined to the clients
  // path, so finding a folder there must not be enough to accept it.
  for (const char* client : {"NOBODY", "../CLIENTS"}) {
    const auto r = run_cli({"export", "--install-dir", install().string(), "--client", client, "--out", out.string()});
    EXPECT_EQ(r.exit_code, 1) << client;
    EXPECT_NE(r.err.find(client), std::string::npos) << r.err;
  }
  const auto none = run_cli({"export", "--install-dir", (dir_->path() / "nowhere").string(), "--out", out.string()});
  EXPECT_EQ(none.exit_code, 1);
  EXPECT_NE(none.err.find("--install-dir"), std::string::npos) << none.err;
  // None of the three refused runs may leave an output folder behind.
  EXPECT_FALSE(fs::exists(out));
}

}  // namespace
}  // namespace pravex
