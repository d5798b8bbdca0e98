// A chart that cannot be shown says why in a box naming the file, the place in it and the
// cause; the boxes go through the chart's services, read here in place of the screen.
#include <gtest/gtest.h>

#include <QString>
#include <filesystem>
#include <sstream>
#include <vector>

#include "demo/demo.hpp"
#include "gui/charts/chart_commands.hpp"
#include "gui/charts/chart_services.hpp"
#include "support/temp_dir.hpp"

namespace pravex::gui::charts {
namespace {

namespace fs = std::filesystem;

struct Told {
  MessageKind kind;
  QString title;
  QString text;
};

ChartServices telling(std::vector<Told>& told) {
  ChartServices s;
  s.tell = [&told](QWidget*, MessageKind kind, const QString& title, const QString& text) {
    told.push_back({kind, title, text});
  };
  return s;
}

TEST(ChartFailure, EachWayInShowsItsBoxWithFilePlaceAndCause) {
  test::TempDir dir;
  // A header cut short: the reader names the file, the byte where the header stops and why.
  const fs::path bad = dir.path() / "bad.RAW";
  test::write_bytes(bad, "not a recording at all");
  const auto made = demo::make_demo_installation(dir / "demo", 1);
  ASSERT_TRUE(made) << made.error;
  struct Case {
    const char* name;
    std::function<void(const ChartServices&, std::ostream& err)> open;
    MessageKind kind;
    const char* title;
    std::vector<const char*> says;
  };
  const std::vector<Case> cases = {
      {"a session chart over a window",
       [&](const ChartServices& s, std::ostream&) { show_session_chart(nullptr, bad, s); },
       MessageKind::warning,
       "Session chart",
       {"The recording cannot be read", "bad.RAW", "byte"}},
      {"the session chart mode",
       [&](const ChartServices& s, std::ostream& err) { EXPECT_EQ(run_session_chart(bad, std::nullopt, err, s), 1); },
       MessageKind::error,
       "Session chart",
       {"The recording cannot be read", "bad.RAW", "byte"}},
      {"the progress chart mode on a folder that is no installation",
       [&](const ChartServices& s, std::ostream& err) {
         EXPECT_EQ(run_progress_chart(dir.path() / "nowhere", "JDOE", {}, std::nullopt, err, false, s), 1);
       },
       MessageKind::error,
       "Progress chart",
       {"The chart cannot be drawn", "nowhere", "is no installation"}},
      {"a progress chart of a client without recordings",
       [&](const ChartServices& s, std::ostream&) {
         show_progress_chart(nullptr, {dir.path() / "demo" / "CLIENTS", {}, {}}, "NOBODY", {}, s);
       },
       MessageKind::information,
       "Progress chart",
       {"NOBODY"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<Told> told;
    std::ostringstream err;
    c.open(telling(told), err);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].kind, c.kind);
    EXPECT_EQ(told[0].title, QString::fromLatin1(c.title));
    for (const char* words : c.says)
      EXPECT_TRUE(told[0].text.contains(QString::fromLatin1(words))) << words << " in: " << told[0].text.toStdString();
  }
}

}  // namespace
}  // namespace pravex::gui::charts
