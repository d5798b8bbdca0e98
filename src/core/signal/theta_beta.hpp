#pragma once
// The theta/beta ratio as every figure of this tool reports it: the power of theta
// (4-8 Hz) over the power of beta (13-21 Hz, the usual definition for the ratio).
// Session figures take the two bands of one channel's spectrum; the review's spectrum
// panel takes the bands a protocol trains, when one of its streams trains inside theta
// and another inside beta.
//
//   theta_beta_ratio(theta_uv2, beta_uv2);          // nothing when beta holds no power
//   inside_theta(4, 7);                             // true: a 4-7 Hz inhibit is a theta band
//   inside_beta(15, 18);                            // true

#include <optional>

namespace pravex::signal {

inline constexpr double kRatioThetaLow = 4, kRatioThetaHigh = 8;
inline constexpr double kRatioBetaLow = 13, kRatioBetaHigh = 21;

inline bool inside_theta(double low, double high) {
  return low >= kRatioThetaLow && high <= kRatioThetaHigh && low < high;
}
inline bool inside_beta(double low, double high) {
  return low >= kRatioBetaLow && high <= kRatioBetaHigh && low < high;
}

// Power over power (uV^2 each); nothing without beta power.
inline std::optional<double> theta_beta_ratio(double theta_power, double beta_power) {
  if (!(beta_power > 0)) return std::nullopt;
  return theta_power / beta_power;
}

}  // namespace pravex::signal
