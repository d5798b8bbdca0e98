// The tool started from a shell with a glob: `pravex --chart 2403*.RAW` names every
// recording that matches.  The tool opens one recording at a time, so more than one is
// refused at once (status 2, naming the one too many) instead of one being opened and the
// others dropped unseen, or another mode's window opening on the second.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/review_recording.hpp"
#include "support/temp_dir.hpp"

namespace pravex::gui {
namespace {

namespace fs = std::filesystem;

struct GlobCase {
  const char* options;  // before the glob
  int status;
  const char* told;  // in standard error
  const char* glob = "2403*.RAW";
};

TEST(CommandLine, AGlobNamingTwoRecordingsIsRefused) {
  pravex::test::TempDir dir;
  (void)pravex::test::put_review_recording(dir / "24032501.RAW");
  (void)pravex::test::put_review_recording(dir / "24032601.RAW");
  const GlobCase cases[] = {
      {"", 2, "one recording at a time: 24032601.RAW was given besides 24032501.RAW"},
      {"--review", 2, "one recording at a time: 24032601.RAW was given besides 24032501.RAW"},
      {"--chart", 2, "one recording at a time: 24032601.RAW was given besides 24032501.RAW"},
      {"--view", 2, "one recording at a time: 24032601.RAW was given besides 24032501.RAW"},
      {"--select-range", 2, "one recording at a time: 24032601.RAW was given besides 24032501.RAW"},
      {"--report --out r.pdf", 2, "one recording at a time: 24032601.RAW was given besides 24032501.RAW"},
      {"--review --save page.png --at 0", 2, "one recording at a time"},
      {"--progress JDOE", 2, "these options open no recording", "240325*.RAW"},
      {"--preferences x.ini", 2, "these options open no recording", "240325*.RAW"},
  };
  for (const GlobCase& c : cases) {
    SCOPED_TRACE(c.options);
    // The shell expands the glob; `timeout` ends a window that should not have opened.
    const auto run =
        pravex::test::run_command("cd " + pravex::test::shell_quote(dir.path().string()) + " && timeout 60 " +
                                  std::string(PRAVEX_TOOL) + " --install-dir . " + c.options + " " + c.glob);
    EXPECT_EQ(run.exit_code, c.status) << run.err;
    EXPECT_NE(run.err.find(c.told), std::string::npos) << run.err;
    EXPECT_FALSE(fs::exists(dir / "r.pdf"));
    EXPECT_FALSE(fs::exists(dir / "page.png"));
  }
  // One recording after the options is the recording of that mode.
  const auto one =
      pravex::test::run_command("cd " + pravex::test::shell_quote(dir.path().string()) + " && timeout 60 " +
                                std::string(PRAVEX_TOOL) + " --report --out r.pdf 240325*.RAW");
  EXPECT_EQ(one.exit_code, 0) << one.err;
  EXPECT_TRUE(fs::exists(dir / "r.pdf"));
}

}  // namespace
}  // namespace pravex::gui
