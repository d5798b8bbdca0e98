#pragma once
// SciPy as the peer of the signal tests: cases go to scipy_reference.py as JSON, its
// results come back the same way (see the script for the cases it takes).
//
//   const nlohmann::json r = scipy({{{"op", "welch"}, {"x", x}, {"fs", 256}, {"nperseg", 512}}});
//   r[0]["psd"]

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <numbers>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "support/temp_dir.hpp"

namespace pravex::signal::test {

// At the top of a test that asks SciPy: the Windows build runs its tests under Wine, where
// the build machine's Python cannot be started, and skips them; elsewhere a missing SciPy fails.
#ifdef _WIN32
#define PRAVEX_NEEDS_SCIPY() GTEST_SKIP() << "SciPy runs on the build machine only"
#else
#define PRAVEX_NEEDS_SCIPY() \
  if (std::string(PRAVEX_SCIPY_PYTHON).empty()) FAIL() << "no Python with SciPy was found (install python3-scipy)"
#endif

inline nlohmann::json scipy(const nlohmann::json& cases) {
  const std::string python = PRAVEX_SCIPY_PYTHON;
  if (python.empty()) {
    ADD_FAILURE() << "no Python with SciPy was found when the build was configured (install python3-scipy)";
    return nlohmann::json::array();
  }
  pravex::test::TempDir dir;
  pravex::test::write_bytes(dir / "cases.json", cases.dump());
  const std::string script = std::string(PRAVEX_SOURCE_DIR) + "/tests/core/signal/scipy_reference.py";
  const auto r = pravex::test::run_command(python + " \"" + script + "\" \"" + (dir / "cases.json").string() + "\" \"" +
                                           (dir / "results.json").string() + "\"");
  if (r.exit_code != 0) {
    ADD_FAILURE() << "scipy_reference.py failed: " << r.err;
    return nlohmann::json::array();
  }
  return nlohmann::json::parse(pravex::test::read_bytes(dir / "results.json"));
}

// Noise with a few sinusoids and an offset, like EEG enough for the filters to have work.
inline std::vector<double> test_signal(std::size_t n, double rate, unsigned seed) {
  std::mt19937 gen(seed);
  std::normal_distribution<double> noise(0.0, 5.0);
  std::vector<double> x(n);
  for (std::size_t i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / rate;
    x[i] = 30.0 + 20.0 * std::sin(2 * std::numbers::pi * 10.0 * t) +
           8.0 * std::sin(2 * std::numbers::pi * 0.3 * t + 1.0) + 4.0 * std::sin(2 * std::numbers::pi * 50.0 * t) +
           noise(gen);
  }
  return x;
}

inline double range_of(std::span<const double> x) {
  const auto [lo, hi] = std::minmax_element(x.begin(), x.end());
  return *hi - *lo;
}

// The largest difference of two series, which must have the same length.
inline double max_difference(std::span<const double> a, const nlohmann::json& b) {
  EXPECT_EQ(a.size(), b.size());
  double worst = 0;
  for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i)
    worst = std::max(worst, std::abs(a[i] - b[i].get<double>()));
  return worst;
}

}  // namespace pravex::signal::test
