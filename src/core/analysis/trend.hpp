#pragma once
// Whether a figure moved across a client's sessions: the least-squares line through one
// value per session, its slope with a 95 % interval (Student's t with n - 2 degrees of
// freedom), per session and per week, and a plain-words verdict.
//
//   std::vector<TrendPoint> points = {{0, 4.1}, {3.5, 4.3}, {7, 4.6}};   // days, value
//   const std::optional<Trend> t = fit_trend(points);                  // nothing below 3 sessions
//   t->per_session.slope;  t->per_session.low;  t->per_session.high;
//   trend_direction(*t);                                               // Direction::up
//
// Per session, x is the session's place in date order (0, 1, 2, ...); per week, x is its
// time in days from the first session / 7.  A trend needs at least 3 sessions (an interval
// needs a residual degree of freedom); per week it also needs the sessions on more than
// one day.

#include <optional>
#include <span>
#include <string>

namespace pravex::analysis {

struct TrendPoint {
  double days = 0;  // from any fixed day: only differences count
  double value = 0;
};

struct Slope {
  double slope = 0;  // units of the figure per session (or per week)
  double low = 0;    // 95 % interval
  double high = 0;
  double intercept = 0;  // the value at x = 0: the first session; per week, `days` 0
};

struct Trend {
  std::size_t sessions = 0;
  Slope per_session;
  std::optional<Slope> per_week;  // nothing when every session is on one day
};

// The days of a session's start text "YYYY-MM-DDTHH:MM:SS" (fractions of a day included)
// from 1970-01-01, or nothing for a session without a date.
std::optional<double> days_of_start(const std::optional<std::string>& start);

// Points with a non-finite value are left out; nothing when fewer than 3 remain.
std::optional<Trend> fit_trend(std::span<const TrendPoint> points);

enum class Direction { up, down, unchanged };
// Up when the whole per-session interval lies above 0, down when below, else unchanged.
Direction trend_direction(const Trend& trend);

// "SMR 12-15 Hz amplitude rose 0.12 uV per session over 14 sessions, 95 % interval 0.05-0.19"
// `figure` names what moved ("SMR 12–15 Hz amplitude"), `unit` its unit ("µV"; may be empty).
// Texts are UTF-8 (the command line's and the reports' output).
std::string trend_sentence(const std::string& figure, const std::string& unit, const Trend& trend);

// The two-sided 95 % quantile of Student's t with `dof` degrees of freedom (dof >= 1).
double student_t_975(double dof);

}  // namespace pravex::analysis
