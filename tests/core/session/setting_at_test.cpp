/*
 * Runs two lookups into a stream's time-ordered settings over small tables of cases. The first,
 * setting_at, passes over values that are not finite and, for a time before every usable step,
 * falls back to the first finite one. The second, drawn_step_at, gives nothing before the first
 * step and hands an infinity back as it is. When two steps share a time, both take the one later
 * in the list.
 */
#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <vector>

#include "session/session_figures.hpp"

namespace pravex::session {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

struct AtCase {
  const char* name;
  std::vector<ThresholdStep> steps;
  double time;
  std::optional<double> value;
};

TEST(SettingAt, TheLastFiniteAtOrBeforeTheTimeElseTheFirstFinite) {
  const std::vector<AtCase> cases = {
      {"before any: the first", {{10, 5}, {20, 6}}, 3, 5},
      {"at a step: that step", {{10, 5}, {20, 6}}, 20, 6},
      {"between steps: the earlier", {{10, 5}, {20, 6}}, 19.99, 5},
      {"after the last", {{10, 5}, {20, 6}}, 1000, 6},
      {"equal times: the later in file order", {{10, 5}, {10, 7}}, 10, 7},
      {"a NaN is passed over", {{10, 5}, {20, kNaN}}, 25, 5},
      {"an infinity is passed over, also as the first", {{0, kInf}, {10, 5}}, 3, 5},
      {"nothing finite", {{0, kNaN}}, 3, std::nullopt},
  };
  for (const AtCase& c : cases) EXPECT_EQ(setting_at(StreamThresholds{0, c.steps}, c.time), c.value) << c.name;
}

TEST(DrawnStepAt, TheLastStepAtOrBeforeTheTimeAndNothingBeforeTheFirst) {
  const std::vector<AtCase> cases = {
      {"before the first: no line drawn", {{10, 5}, {20, 6}}, 3, std::nullopt},
      {"at the first step", {{10, 5}, {20, 6}}, 10, 5},
      {"between steps: the earlier", {{10, 5}, {20, 6}}, 19.99, 5},
      {"after the last", {{10, 5}, {20, 6}}, 1000, 6},
      {"equal times: the later in file order", {{10, 5}, {10, 7}}, 10, 7},
      {"an infinity is drawn as it is", {{0, kInf}, {10, 5}}, 3, kInf},
  };
  // The infinity row can be compared with EXPECT_EQ because an infinity equals itself; a NaN never
  // does, so a row expecting one would fail here.
  for (const AtCase& c : cases) EXPECT_EQ(drawn_step_at(StreamThresholds{0, c.steps}, c.time), c.value) << c.name;
}

}  // namespace
}  // namespace pravex::session
