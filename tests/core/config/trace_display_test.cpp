/*
 * Checks how the stored display settings become a TraceDisplay. Each test puts raw values into the
 * SETTINGS of a default edict, converts it and looks at the resulting fields. Colours are taken as
 * text, while a number that is unusable leaves its field unset instead of being clamped or
 * reported.
 */
#include "config/trace_display.hpp"

#include <gtest/gtest.h>

#include "config/literal.hpp"

namespace pravex::config {
namespace {

// Starts from the default edict, so a setting that isn't listed stays as an installation without
// it would have it.
Edict with_settings(std::initializer_list<std::pair<const char*, StreamValue>> settings) {
  Edict e = default_edict("/x");
  for (const auto& [key, value] : settings) e.SETTINGS.set(key, value);
  return e;
}

TEST(TraceDisplay, TakesTheDisplaySettingsAsStored) {
  const TraceDisplay d = trace_display(with_settings({{"Trace_color", bytes_value("navy")},
                                                      {"Background", bytes_value(" 0xF0F0E0 ")},
                                                      {"Line_width", StreamValue(2)},
                                                      {"Sweep_seconds", StreamValue(12.5)}}));
  EXPECT_EQ(d.trace_colour, "navy");
  // The spaces around the stored text are stripped, but its case and the 0x prefix stay.
  EXPECT_EQ(d.background, "0xF0F0E0");
  EXPECT_EQ(d.line_width, 2);
  EXPECT_EQ(d.sweep_seconds, 12.5);
  EXPECT_EQ(trace_display(default_edict("/x")), TraceDisplay{}) << "an installation without them";
}

TEST(TraceDisplay, NumbersOutOfRangeOrNotWholeAreLeftUnset) {
  struct Case {
    StreamValue width;
    StreamValue seconds;
    std::optional<int> want_width;
    std::optional<double> want_seconds;
  };
  // The last two rows hold both ends of each range, 1 to 10 for the width and 0.5 to 3600 for the
  // seconds; 0, 11, 0.4 and 3601 fall just outside. A width of 1.5 is dropped, not rounded, and
  // text must be a number as a whole, so "2px" and "12,5" fail.
  const Case cases[] = {
      {bytes_value("3"), bytes_value("20"), 3, 20.0},  // written as text in the value file
      {StreamValue(0), StreamValue(0.0), std::nullopt, std::nullopt},
      {StreamValue(11), StreamValue(3601.0), std::nullopt, std::nullopt},
      {StreamValue(1.5), StreamValue(0.4), std::nullopt, std::nullopt},
      {StreamValue(-2), StreamValue(-10.0), std::nullopt, std::nullopt},
      {bytes_value("2px"), bytes_value("12,5"), std::nullopt, std::nullopt},
      {bytes_value(""), bytes_value("nan"), std::nullopt, std::nullopt},
      {StreamValue(10), StreamValue(3600), 10, 3600.0},
      {StreamValue(1), StreamValue(0.5), 1, 0.5},
  };
  for (const Case& c : cases) {
    const TraceDisplay d = trace_display(with_settings({{"Line_width", c.width}, {"Sweep_seconds", c.seconds}}));
    EXPECT_EQ(d.line_width, c.want_width) << text_form(c.width);
    EXPECT_EQ(d.sweep_seconds, c.want_seconds) << text_form(c.seconds);
  }
}

}  // namespace
}  // namespace pravex::config
