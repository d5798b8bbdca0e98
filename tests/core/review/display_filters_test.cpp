// The display filters' setting: its stored and command-line text, the words on the traces,
// the keys' steps through the presets, the band "as trained" and what cannot be run.
#include "review/display_filters.hpp"

#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

namespace pravex::review {
namespace {

DisplayFilters parsed(const std::string& text) {
  auto r = parse_filters(text);
  if (const auto* why = std::get_if<std::string>(&r)) ADD_FAILURE() << text << ": " << *why;
  return std::get_if<DisplayFilters>(&r) ? std::get<DisplayFilters>(r) : DisplayFilters{};
}

struct TextCase {
  const char* given;
  const char* stored;  // as filters_text writes it back
  const char* label;
};

TEST(DisplayFilters, TextsReadWriteAndLabelTheSetting) {
  const TextCase cases[] = {
      {"off", "off", ""},
      {"", "off", ""},
      {"hp=1,lp=40,notch=50", "hp=1,lp=40,notch=50", "HP 1 Hz \u00b7 LP 40 Hz \u00b7 N 50"},
      {"notch=60,hp=0.1", "hp=0.1,notch=60", "HP 0.1 Hz \u00b7 N 60"},
      {"lp=15,hp=off", "lp=15", "LP 15 Hz"},
      {"hp=0.5,channel=3", "hp=0.5,channel=3", "HP 0.5 Hz"},
      {"trained=1,band=12-15,notch=50", "trained=1,band=12-15,notch=50", "BP 12-15 Hz (stream 1) \u00b7 N 50"},
  };
  for (const TextCase& c : cases) {
    const DisplayFilters f = parsed(c.given);
    EXPECT_EQ(filters_text(f), c.stored) << c.given;
    EXPECT_EQ(filters_label(f), c.label) << c.given;
    EXPECT_EQ(parsed(filters_text(f)), f) << c.given;
  }
  EXPECT_EQ(parsed("channel=3").channel, 2u);  // users count channels from 1
}

TEST(DisplayFilters, AWrongPartIsNamed) {
  const std::pair<const char*, const char*> cases[] = {
      {"hp=x", "\"hp=x\": the frequency is not a number of Hz above 0"},
      {"lp=0", "\"lp=0\": the frequency"},
      {"lp=-3", "\"lp=-3\": the frequency"},
      {"hp", "\"hp\" is not NAME=VALUE"},
      {"hp=1,,lp=2", "\"\" is not NAME=VALUE"},
      {"gain=3", "\"gain=3\": unknown filter"},
      {"channel=0", "\"channel=0\": the channel is a number from 1"},
      {"trained=16,band=1-2", "\"trained=16\": the stream is a number from 0 to 15"},
      {"trained=1", "trained=S goes with band=LOW-HIGH"},
      {"trained=1,band=15-12", "\"band=15-12\": the band is LOW-HIGH in Hz"},
      {"trained=1,band=12-15,hp=1", "takes the place of hp and lp"},
  };
  for (const auto& [text, why] : cases) {
    const auto r = parse_filters(text);
    ASSERT_TRUE(std::holds_alternative<std::string>(r)) << text;
    EXPECT_NE(std::get<std::string>(r).find(why), std::string::npos) << text << ": " << std::get<std::string>(r);
  }
}

TEST(DisplayFilters, KeysStepThroughThePresets) {
  DisplayFilters f;
  std::vector<std::string> seen;
  for (int i = 0; i < 6; ++i) {
    step_highpass(f, 1);
    seen.push_back(filters_text(f));
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"hp=0.1", "hp=0.5", "hp=1", "hp=2", "hp=2", "hp=2"}));
  step_highpass(f, -4);
  EXPECT_EQ(filters_text(f), "off");

  // The low-pass goes from no cut down to the lowest cutoff, and back.
  seen.clear();
  for (int i = 0; i < 5; ++i) {
    step_lowpass(f, -1);
    seen.push_back(filters_text(f));
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"lp=70", "lp=40", "lp=30", "lp=15", "lp=15"}));
  step_lowpass(f, 2);
  EXPECT_EQ(filters_text(f), "lp=40");
  step_lowpass(f, 5);
  EXPECT_EQ(filters_text(f), "off");

  // N turns the notch off and on again at the frequency it had.
  f = parsed("notch=60");
  toggle_notch(f);
  EXPECT_EQ(filters_text(f), "off");
  toggle_notch(f);
  EXPECT_EQ(filters_text(f), "notch=60");
  EXPECT_EQ(filters_text([] {
              DisplayFilters d;
              toggle_notch(d);
              return d;
            }()),
            "notch=50");

  // A preset key leaves "as trained" for the usual filters.
  f = parsed("trained=0,band=8-12,notch=50");
  step_highpass(f, 1);
  EXPECT_EQ(filters_text(f), "hp=0.1,notch=50");
}

session::Session session_with(std::vector<session::ThresholdStep> low, std::vector<session::ThresholdStep> high,
                              double seconds) {
  session::Session s;
  s.low_edges.push_back({1, std::move(low)});
  s.high_edges.push_back({1, std::move(high)});
  s.figures.seconds = seconds;
  return s;
}

TEST(DisplayFilters, TheBandAsTrainedIsTheOneInForceLongest) {
  // 12-15 Hz for 100 s, 13-16 Hz for 500 s, 12-15 Hz again for 200 s: 13-16 held longest.
  const auto s = session_with({{0, 12}, {100, 13}, {600, 12}}, {{0, 15}, {100, 16}, {600, 15}}, 800);
  EXPECT_EQ(trained_band(s, 1), (TrainedBand{1, 13, 16}));
  // 12-15 Hz back for 500 s makes it 600 s in all, against 13-16's 500.
  EXPECT_EQ(trained_band(session_with({{0, 12}, {100, 13}, {600, 12}}, {{0, 15}, {100, 16}, {600, 15}}, 1100), 1),
            (TrainedBand{1, 12, 15}));
  // A stream without both edges, or another stream, has none.
  EXPECT_FALSE(trained_band(s, 2));
  session::Session only_low = s;
  only_low.high_edges.clear();
  EXPECT_FALSE(trained_band(only_low, 1));
}

TEST(DisplayFilters, ASettingTheRateCannotRunIsRefusedWithItsCause) {
  const auto lp = display_filter_problem(parsed("lp=70"), 128.0);
  ASSERT_TRUE(lp);
  EXPECT_NE(lp->find("low-pass cutoff 70 Hz"), std::string::npos) << *lp;
  EXPECT_TRUE(display_filter_problem(parsed("trained=0,band=50-70"), 128.0));
  EXPECT_FALSE(display_filter_problem(parsed("hp=1,lp=40,notch=50"), 256.0));
  // As trained: the band-pass and the notch, lowest at the band's low edge.
  const signal::Cascade c = display_cascade(parsed("trained=0,band=12-15,notch=50"), 256.0);
  EXPECT_EQ(c.sections.size(), signal::bandpass(12, 15, 256).sections.size() + 1);
  EXPECT_EQ(c.lowest, 12);
}

}  // namespace
}  // namespace pravex::review
