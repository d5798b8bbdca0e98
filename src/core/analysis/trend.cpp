/*
 * Fits straight lines through a figure's values and puts the result in words. fit_trend runs
 * slope_of twice, over the sessions' places and over their dates in weeks; each slope's interval
 * is its standard error times student_t_975, which inverts the t distribution built on the
 * incomplete beta function. trend_direction and trend_sentence then read only the per-session
 * slope.
 */
#include "analysis/trend.hpp"

#include <cmath>
#include <cstdio>
#include <vector>

#include "common/calendar.hpp"

namespace pravex::analysis {

namespace {

// day_number of 1970-01-01.
constexpr std::int64_t kDayOf1970 = 719163;

// The regularised incomplete beta function I_x(a, b) by its continued fraction (Lentz's
// method), accurate to ~1e-14 for the arguments a t quantile needs.
double beta_fraction(double a, double b, double x) {
  // Stands in for a denominator that falls to zero, which would otherwise turn the product into
  // infinity or NaN.
  constexpr double kTiny = 1e-300;
  double c = 1, d = 1 - (a + b) * x / (a + 1);
  if (std::fabs(d) < kTiny) d = kTiny;
  d = 1 / d;
  double h = d;
  // Each pass multiplies in an even and an odd term, and stops once the odd one changes the
  // product by less than 1e-15.
  for (int m = 1; m <= 300; ++m) {
    const double m2 = 2.0 * m;
    double aa = m * (b - m) * x / ((a + m2 - 1) * (a + m2));
    d = 1 + aa * d;
    c = 1 + aa / c;
    if (std::fabs(d) < kTiny) d = kTiny;
    if (std::fabs(c) < kTiny) c = kTiny;
    d = 1 / d;
    h *= d * c;
    aa = -(a + m) * (a + b + m) * x / ((a + m2) * (a + m2 + 1));
    d = 1 + aa * d;
    c = 1 + aa / c;
    if (std::fabs(d) < kTiny) d = kTiny;
    if (std::fabs(c) < kTiny) c = kTiny;
    d = 1 / d;
    const double step = d * c;
    h *= step;
    if (std::fabs(step - 1) < 1e-15) break;
  }
  return h;
}

double incomplete_beta(double a, double b, double x) {
  if (x <= 0) return 0;
  if (x >= 1) return 1;
  const double front =
      std::exp(std::lgamma(a + b) - std::lgamma(a) - std::lgamma(b) + a * std::log(x) + b * std::log1p(-x));
  // The fraction converges quickly only below this point; above it, the symmetry I_x(a, b) = 1 -
  // I_{1-x}(b, a) swaps the arguments.
  if (x < (a + 1) / (a + b + 2)) return front * beta_fraction(a, b, x) / a;
  return 1 - front * beta_fraction(b, a, 1 - x) / b;
}

// P(T <= t) for Student's t with `dof` degrees of freedom, t >= 0.
double student_cdf(double t, double dof) { return 1 - 0.5 * incomplete_beta(dof / 2, 0.5, dof / (dof + t * t)); }

// The least-squares slope of y on x with its 95 % interval; nothing when x does not vary.
std::optional<Slope> slope_of(const std::vector<double>& x, const std::vector<double>& y) {
  // Needs at least three points, as n - 2 divides below. Values 1, 2, 4 at places 0, 1, 2 give
  // slope 1.5, standard error 0.289 and, with t = 12.71, an interval of about -2.17 to 5.17.
  const auto n = static_cast<double>(x.size());
  double mx = 0, my = 0;
  for (std::size_t i = 0; i < x.size(); ++i) mx += x[i], my += y[i];
  mx /= n;
  my /= n;
  double sxx = 0, sxy = 0;
  for (std::size_t i = 0; i < x.size(); ++i) {
    sxx += (x[i] - mx) * (x[i] - mx);
    sxy += (x[i] - mx) * (y[i] - my);
  }
  if (!(sxx > 0)) return std::nullopt;
  const double b = sxy / sxx, a = my - b * mx;
  double sse = 0;
  for (std::size_t i = 0; i < x.size(); ++i) sse += (y[i] - a - b * x[i]) * (y[i] - a - b * x[i]);
  const double se = std::sqrt(sse / (n - 2) / sxx);
  const double half = student_t_975(n - 2) * se;
  return Slope{b, b - half, b + half, a};
}

std::string number(double v) {
  char text[32];
  // Two significant decimals for figures around 1 (µV, ratios); more for small slopes.
  const double a = std::fabs(v);
  std::snprintf(text, sizeof text, a != 0 && a < 0.01 ? "%.2g" : "%.2f", v);
  std::string s = text;
  // Only negative zero gets here as "-0.00"; small negative values take the other format.
  if (s == "-0.00") s = "0.00";
  return s;
}

}  // namespace

// 0.975 on one side leaves 2.5 % in each tail, hence a 95 % interval. The bracket suffices from
// one degree of freedom up, where the answer is largest, 12.71.
double student_t_975(double dof) {
  // Bisection on the distribution function: monotone, and 200 halvings leave nothing.
  double lo = 0, hi = 1000;
  for (int i = 0; i < 200; ++i) {
    const double mid = (lo + hi) / 2;
    (student_cdf(mid, dof) < 0.975 ? lo : hi) = mid;
  }
  return (lo + hi) / 2;
}

std::optional<double> days_of_start(const std::optional<std::string>& start) {
  int y = 0, m = 0, d = 0, hh = 0, mm = 0, ss = 0;
  if (!start || std::sscanf(start->c_str(), "%d-%d-%dT%d:%d:%d", &y, &m, &d, &hh, &mm, &ss) != 6) return std::nullopt;
  if (m < 1 || m > 12 || d < 1 || d > 31) return std::nullopt;
  const auto day = common::day_number({y, static_cast<unsigned>(m), static_cast<unsigned>(d)});
  // Days since 1970 with the time as a fraction: 1970-01-02T12:00:00 gives 1.5.
  return static_cast<double>(day - kDayOf1970) + (hh * 3600 + mm * 60 + ss) / 86400.0;
}

std::optional<Trend> fit_trend(std::span<const TrendPoint> points) {
  std::vector<double> place, weeks, values;
  for (const TrendPoint& p : points) {
    if (!std::isfinite(p.value) || !std::isfinite(p.days)) continue;
    // Numbers only the points kept, so a skipped one leaves no gap.
    place.push_back(static_cast<double>(values.size()));
    weeks.push_back(p.days / 7);
    values.push_back(p.value);
  }
  if (values.size() < 3) return std::nullopt;
  Trend t;
  t.sessions = values.size();
  // Safe to dereference: three or more distinct places always vary. Dates may not, so per_week
  // stays optional.
  t.per_session = *slope_of(place, values);
  t.per_week = slope_of(weeks, values);
  return t;
}

// An interval that touches or spans zero counts as unchanged.
Direction trend_direction(const Trend& trend) {
  if (trend.per_session.low > 0) return Direction::up;
  if (trend.per_session.high < 0) return Direction::down;
  return Direction::unchanged;
}

std::string trend_sentence(const std::string& figure, const std::string& unit, const Trend& trend) {
  const Slope& s = trend.per_session;
  // "0.05–0.19" reads as a range only while both ends are positive.
  const std::string range =
      s.low >= 0 ? number(s.low) + "\u2013" + number(s.high) : "from " + number(s.low) + " to " + number(s.high);
  const std::string per = (unit.empty() ? std::string() : " " + unit) + " per session over " +
                          std::to_string(trend.sessions) + " sessions, 95 % interval " + range;
  switch (trend_direction(trend)) {
    case Direction::up:
      return figure + " rose " + number(s.slope) + per;
    case Direction::down:
      // "fell" carries the sign, so the slope is negated; the interval keeps its minus signs.
      return figure + " fell " + number(-s.slope) + per;
    case Direction::unchanged:
      break;
  }
  return figure + " did not change measurably (" + number(s.slope) + per + ")";
}

}  // namespace pravex::analysis
