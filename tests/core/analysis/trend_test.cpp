// Trends across sessions against SciPy 1.10's stats.linregress and stats.t.ppf (the
// reference values were computed with them and are written here).
#include "analysis/trend.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace pravex::analysis {
namespace {

// The 0.975 point leaves 2.5 % in each tail, which makes a two-sided 95 % interval.
TEST(Trend, StudentQuantilesAreScipys) {
  const struct {
    double dof, t;
  } cases[] = {{1, 12.706204736432095}, {2, 4.302652729911275}, {10, 2.2281388519649385}, {30, 2.0422724563012373}};
  for (const auto& c : cases) EXPECT_NEAR(student_t_975(c.dof), c.t, 1e-9) << c.dof;
}

TEST(Trend, SlopesAndIntervalsPerSessionAndPerWeekAreLinregresss) {
  const std::vector<double> y = {4.1, 4.3, 4.2, 4.6, 4.5, 4.9, 4.8};
  const std::vector<double> days = {0, 2, 9, 10, 20, 30, 31};
  std::vector<TrendPoint> points;
  // Moving every day by 10000 must change neither slope nor interval, only the intercept per week.
  for (std::size_t i = 0; i < y.size(); ++i) points.push_back({days[i] + 10000, y[i]});
  const auto t = fit_trend(points);
  ASSERT_TRUE(t);
  EXPECT_EQ(t->sessions, 7u);
  EXPECT_NEAR(t->per_session.slope, 0.12857142857142861, 1e-12);
  EXPECT_NEAR(t->per_session.low, 0.0649660236281365, 1e-9);
  EXPECT_NEAR(t->per_session.high, 0.19217683351472073, 1e-9);
  ASSERT_TRUE(t->per_week);
  EXPECT_NEAR(t->per_week->slope, 0.15066984221494498, 1e-12);
  EXPECT_NEAR(t->per_week->low, 0.0669230281255837, 1e-9);
  EXPECT_NEAR(t->per_week->high, 0.23441665630430625, 1e-9);
  // The whole interval per session, 0.065 to 0.192, lies above zero, hence up.
  EXPECT_EQ(trend_direction(*t), Direction::up);
  EXPECT_EQ(trend_sentence("SMR 12\u201315 Hz amplitude", "\u00b5V", *t),
            "SMR 12\u201315 Hz amplitude rose 0.13 \u00b5V per session over 7 sessions, 95 % interval 0.06\u20130.19");
}

TEST(Trend, AKnownSlopeIsRecoveredAndTooFewSessionsGiveNone) {
  std::vector<TrendPoint> exact;
  // Values 2, 1.5, 1, 0.5, 0 at exactly one week apart, so the slope per session and the slope per
  // week are the same -0.5.
  for (int i = 0; i < 5; ++i) exact.push_back({7.0 * i, 2 - 0.5 * i});
  const auto t = fit_trend(exact);
  ASSERT_TRUE(t);
  EXPECT_NEAR(t->per_session.slope, -0.5, 1e-12);
  // The points lie on the line, so there is no residual and the interval shrinks to the slope
  // itself.
  EXPECT_NEAR(t->per_session.low, -0.5, 1e-12);
  EXPECT_NEAR(t->per_week->slope, -0.5, 1e-12);
  // The line itself: 2 at the first session, and at day 0 per week.
  EXPECT_NEAR(t->per_session.intercept, 2, 1e-12);
  EXPECT_NEAR(t->per_week->intercept, 2, 1e-12);
  EXPECT_EQ(trend_direction(*t), Direction::down);

  const double nan = std::numeric_limits<double>::quiet_NaN();
  // The NaN is left out, not counted. A line through the two points left has no degrees of freedom
  // (2 - 2 = 0) for an interval.
  const std::vector<TrendPoint> few = {{0, 1}, {1, nan}, {2, 3}};
  EXPECT_FALSE(fit_trend(few));  // two usable sessions: no interval
  EXPECT_FALSE(fit_trend(std::vector<TrendPoint>{}));

  // Three sessions on one day: a slope per session, none per week.
  const std::vector<TrendPoint> one_day = {{5, 1}, {5, 1.5}, {5, 1.2}};
  // With no spread in days a slope over time would divide by zero. Over the session order it is
  // (1.2 - 1) / 2 = 0.10, but with one degree of freedom the interval is about -2.8 to 3.0; it
  // holds zero, hence unchanged.
  const auto same = fit_trend(one_day);
  ASSERT_TRUE(same);
  EXPECT_FALSE(same->per_week);
  EXPECT_EQ(trend_direction(*same), Direction::unchanged);
  EXPECT_EQ(
      trend_sentence("Theta/beta at Cz", "", *same).rfind("Theta/beta at Cz did not change measurably (0.10 per", 0),
      0u);
}

TEST(Trend, DaysOfAStartText) {
  const struct {
    std::optional<std::string> start;
    std::optional<double> days;
  } cases[] = {
      {"1970-01-01T00:00:00", 0},        {"2024-03-01T12:00:00", 19783.5},  // a leap year's 1 March
      {"2024-02-29T06:00:00", 19782.25}, {"1969-12-31T00:00:00", -1},
      {std::nullopt, std::nullopt},      {"2024-13-01T00:00:00", std::nullopt},
      {"no date", std::nullopt},
  };
  // Exact comparison works because the fractions used, a half and a quarter of a day, are exact in
  // binary.
  for (const auto& c : cases) EXPECT_EQ(days_of_start(c.start), c.days) << c.start.value_or("none");
}

}  // namespace
}  // namespace pravex::analysis
