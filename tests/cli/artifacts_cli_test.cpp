// pravex-cli artifacts, and --artifacts of edf and export: spans listed as rows of their own
// kind, stored as suggestions in the recording's .review file, written into EDF+ files with
// their durations, and what was left out always said.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "demo/demo.hpp"
#include "rawfile/action_code.hpp"
#include "rawfile/recording_builder.hpp"
#include "support/temp_dir.hpp"

namespace pravex {
namespace {

namespace fs = std::filesystem;
using test::run_cli;

// Follows one known disturbance through the artifacts, edf and export commands: how it is
// detected, listed, stored in a .review file and written out. SetUp builds a demo installation and
// puts the same recording inside it and outside it, since storing needs an installation's folders
// while detection does not. Two modes run through the tests: "stored", the default, excludes
// nothing that is merely suggested, while "detected" runs the detection and excludes what it
// finds. Most runs raise the muscle limit to 1000 uV, so that the amplitude span is the one
// detected.
class ArtifactsCli : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto made = demo::make_demo_installation(dir / "demo", 1);
    ASSERT_TRUE(made) << made.error;
    // 20 s of a quiet channel that steps by 300 uV from 8 s to 8.25 s, and a logged mark.
    rawfile::RecordingBuilder b(110);
    b.rate(256).client("JDOE", "John Doe").date(2024, 3, 1);
    std::vector<std::int16_t> v(20 * 256);
    // Four samples up and four down repeat 32 times a second at 256 Hz, inside the 20-45 Hz muscle
    // band. At 10 uV the wave is below the 100 uV amplitude limit and above the 1 uV flat limit,
    // so it triggers neither.
    for (std::size_t i = 0; i < v.size(); ++i) v[i] = static_cast<std::int16_t>((i % 8 < 4) ? 10 : -10);
    // Samples 2048 to 2111 hold the step: 64 samples, or 0.25 s.
    for (std::size_t i = 8 * 256; i < 8 * 256 + 64; ++i) v[i] = 300;
    b.channel_samples(b.add_channel(), v, 512);
    using rawfile::ActionGroup;
    using rawfile::ActionKind;
    b.text_record(rawfile::make_code(ActionGroup::event, ActionKind::text_mark, 0), 15 * 256, "Movement artifact");
    ASSERT_TRUE(b.write(raw));
    ASSERT_TRUE(b.write(dir / "outside.RAW"));
  }
  // Must stay declared before raw and review, whose initializers use it; members are initialized
  // in the order of declaration.
  test::TempDir dir;
  fs::path raw = dir / "demo/CLIENTS/JDOE/SMR/24099901.RAW";
  fs::path review = dir / "demo/Results/JDOE/24099901.review";
};

TEST_F(ArtifactsCli, ListsSuggestionsDetectsAndStores) {
  const auto plain = run_cli({"artifacts", raw.string()});
  ASSERT_EQ(plain.exit_code, 0) << plain.err;
  EXPECT_NE(plain.out.find("logged  automatic"), std::string::npos) << plain.out;
  EXPECT_NE(plain.out.find("Movement artifact"), std::string::npos);
  // Without detection the one span is the logged mark at 15 s, which is listed but excludes
  // nothing.
  EXPECT_NE(plain.out.find("1 span; nothing excluded (artifacts: stored)"), std::string::npos) << plain.out;
  // Listing alone must not create a .review file.
  EXPECT_FALSE(fs::exists(review));

  const auto saved = run_cli({"artifacts", "--save", "--muscle", "1000", "--format", "json", raw.string()});
  ASSERT_EQ(saved.exit_code, 0) << saved.err;
  // The count covers the detected span only; the logged mark is listed too, which makes two spans
  // in the JSON below.
  EXPECT_NE(saved.err.find("1 detected spans stored as suggestions in " + review.string()), std::string::npos)
      << saved.err;
  const auto doc = nlohmann::json::parse(saved.out);
  ASSERT_EQ(doc["spans"].size(), 2u);
  EXPECT_EQ(doc["spans"][0]["kind"], "artifact");
  EXPECT_EQ(doc["spans"][0]["cause"], "amplitude");
  // The span is wider than the step: it starts 0.5 s before 8 s and ends 0.75 s after 8.25 s.
  EXPECT_EQ(doc["spans"][0]["from"], 7.5);
  EXPECT_EQ(doc["spans"][0]["to"], 9.0);
  EXPECT_EQ(doc["spans"][0]["channel"], 1);
  EXPECT_EQ(doc["spans"][0]["source"], "automatic");
  EXPECT_EQ(doc["spans"][0]["excluded"], false);  // a suggestion, until accepted
  EXPECT_EQ(doc["detection"], "amplitude > 100 uV, flat < 1 uV, muscle 20-45 Hz > 1000 uV RMS");
  const std::string stored = test::read_bytes(review);
  EXPECT_NE(stored.find("[span1]\r\nfrom=7.5\r\nto=9\r\n"), std::string::npos) << stored;
  // The limits used for the detection are stored along with the spans.
  EXPECT_NE(stored.find("muscle_uv=1000\r\n"), std::string::npos);

  const auto detected =
      run_cli({"artifacts", "--artifacts", "detected", "--muscle", "1000", "--format", "csv", raw.string()});
  ASSERT_EQ(detected.exit_code, 0) << detected.err;
  EXPECT_EQ(detected.out.substr(0, detected.out.find("\r\n")),
            "kind,from,to,seconds,channel,site,cause,source,limit,excluded,note");
  // This is the span the JSON gave as not excluded; choosing "detected" turns it to "yes". The
  // fields after channel 1 and after "yes" are empty because the span has no site name and no
  // note.
  EXPECT_NE(detected.out.find("artifact,7.5,9,1.5,1,,amplitude,automatic,100,yes,\r\n"), std::string::npos)
      << detected.out;
}

TEST_F(ArtifactsCli, EdfCarriesTheSpansAndSaysWhatTheyCover) {
  const fs::path out = dir / "out.edf";
  const auto r =
      run_cli({"edf", "--artifacts", "detected", "--muscle", "1000", (dir / "outside.RAW").string(), out.string()});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  // 1.5 s of 20 s is 7.5 %.
  EXPECT_NE(r.err.find("edf: artifacts (detected): 1 BAD_artifact span, excluded 1.50 s of 20.00 s (7.5 %), 1 span"),
            std::string::npos)
      << r.err;
  const std::string bytes = test::read_bytes(out);
  // An EDF+ annotation is onset, 0x15, duration, 0x14, text, 0x14. The literal is split after each
  // escape because a hex escape takes in all hex digits that follow, such as the 1 of "1.5" or the
  // "BAD" of the label.
  EXPECT_NE(bytes.find(std::string("+7.5\x15"
                                   "1.5\x14"
                                   "BAD_artifact amplitude EEG Ch1\x14")),
            std::string::npos);

  // Stored spans are only the clinician's and the accepted ones: none yet, nothing said.
  const auto quiet = run_cli({"edf", raw.string(), out.string()});
  ASSERT_EQ(quiet.exit_code, 0) << quiet.err;
  EXPECT_EQ(quiet.err.find("artifacts"), std::string::npos) << quiet.err;
  // The second run writes to the same path, so this also shows that the earlier file with its span
  // was replaced.
  EXPECT_EQ(test::read_bytes(out).find("BAD_artifact"), std::string::npos);
}

TEST_F(ArtifactsCli, ExportSaysWhatTheSpansCover) {
  const auto r = run_cli({"export", "--install-dir", (dir / "demo").string(), "--client", "JDOE", "--format", "edf",
                          "--artifacts", "detected", "--out", (dir / "out").string()});
  EXPECT_NE(r.out.find("export: artifacts (detected): "), std::string::npos) << r.out << r.err;
  EXPECT_NE(test::read_bytes(dir / "out/JDOE/SMR/24099901.edf").find("BAD_artifact amplitude"), std::string::npos);

  // Listings: the artifact rows beside the action rows, in a file of their own kind.
  const auto csv = run_cli({"export", "--install-dir", (dir / "demo").string(), "--client", "JDOE", "--format", "csv",
                            "--artifacts", "detected", "--muscle", "1000", "--out", (dir / "csv").string()});
  EXPECT_EQ(csv.exit_code, 0) << csv.err;
  // The spans get a file of their own, with the same header and row as the artifacts command
  // prints; the action rows stay in _acts.csv.
  const std::string rows = test::read_bytes(dir / "csv/JDOE/SMR/24099901_artifacts.csv");
  EXPECT_EQ(rows.substr(0, rows.find("\r\n")), "kind,from,to,seconds,channel,site,cause,source,limit,excluded,note");
  EXPECT_NE(rows.find("artifact,7.5,9,1.5,1,,amplitude,automatic,100,yes,\r\n"), std::string::npos) << rows;
  EXPECT_TRUE(fs::exists(dir / "csv/JDOE/SMR/24099901_acts.csv"));
  // Stored spans alone and no .review file: no file of artifact rows.
  const auto stored = run_cli({"export", "--install-dir", (dir / "demo").string(), "--client", "JDOE", "--format",
                               "json", "--out", (dir / "json").string()});
  EXPECT_EQ(stored.exit_code, 0) << stored.err;
  EXPECT_FALSE(fs::exists(dir / "json/JDOE/SMR/24099901_artifacts.json"));
}

TEST_F(ArtifactsCli, FailuresNameTheFileAndTheCause) {
  test::write_bytes(review, "[span1]\r\nfrom=1\r\nto=x\r\n");
  const auto damaged = run_cli({"artifacts", raw.string()});
  EXPECT_EQ(damaged.exit_code, 1);
  EXPECT_EQ(damaged.err, "artifacts: " + review.string() + ": line 3: 'to' is not a time in seconds: 'x'\n");
  // edf reads the stored spans by default, so a damaged .review file stops it, and no EDF file
  // without the spans is left behind.
  const auto edf = run_cli({"edf", raw.string(), (dir / "x.edf").string()});
  EXPECT_EQ(edf.exit_code, 1);
  EXPECT_FALSE(fs::exists(dir / "x.edf"));
  // The damaged file must stay byte for byte as it was, so that its contents can still be repaired
  // by hand.
  EXPECT_EQ(test::read_bytes(review), "[span1]\r\nfrom=1\r\nto=x\r\n");

  const auto outside = run_cli({"artifacts", "--save", (dir / "outside.RAW").string()});
  EXPECT_EQ(outside.exit_code, 1);
  EXPECT_NE(outside.err.find("lies in no installation's recordings folder"), std::string::npos) << outside.err;
  // The .review file is still damaged here and would give 1; the 2 shows that bad arguments are
  // refused first.
  EXPECT_EQ(run_cli({"artifacts", "--amplitude", "0", raw.string()}).exit_code, 2);
  EXPECT_EQ(run_cli({"artifacts", "--artifacts", "all", raw.string()}).exit_code, 2);
}

}  // namespace
}  // namespace pravex
